// A table value entered in a grid keeps its value through the point table, the profile document
// and the device: written out, read back and shown again, every stage holds the same number.
#include <gtest/gtest.h>

#include <QDir>

#include "common/ValueText.h"
#include "profile/FrequencyOutputs.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Grid.h"
#include "profile/cls_Linearization.h"
#include "tests/app/connection/TransferRig.h"

namespace zeq {
namespace {

using test::TransferRig;

constexpr int kWrite = 1, kRead = 2;

struct Cell {
    const char* grid;
    int row;
    int col;
    const char* typed;
    // The same cell's point in a profile.
    std::function<QString(Profile&)> point;
};

TEST(TableValueJourney, AValueSurvivesGridDocumentAndDevice) {
    const auto lin = [](int i, bool y) {
        return [i, y](Profile& p) {
            const XYPoint point =
                p.Meters()->Item(1)->Linearization()->RotorSum()->Item(int16_t(i));
            return y ? point.Y : point.X;
        };
    };
    const auto visc = [](int i) {
        return [i](Profile& p) {
            return p.Meters()->Item(1)->Fluid()->ViscosityCoEfficient()->Item(int16_t(i)).X;
        };
    };
    const auto freq = [](int i, bool y) {
        return [i, y](Profile& p) {
            const XYPoint point = p.FrequencyOutputs(1)->Item(int16_t(i));
            return y ? point.Y : point.X;
        };
    };
    // Small numbers (shown in exponent form), fifteen digits, signs, trailing zeros.
    const Cell cells[] = {
        {"grdLin", 1, 1, "0.000012345", lin(1, false)},
        {"grdLin", 1, 2, "123456789.012345", lin(1, true)},
        {"grdLin", 2, 1, "-2.50", lin(2, false)},
        {"grdLin", 2, 2, "1E-07", lin(2, true)},
        {"grdViscCoEff", 1, 1, "0.00000625", visc(1)},
        {"grdViscCoEff", 2, 1, "-1234.5678", visc(2)},
        {"grdFreqOut_1", 1, 1, "0.125", freq(1, false)},
        {"grdFreqOut_1", 1, 2, "32767", freq(1, true)},
    };

    TransferRig rig;
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    for (const Cell& c : cells) {
        FlexGrid& grid = rig.grid(c.grid);
        if (grid.Rows() <= c.row) grid.setRows(c.row + 1);
        grid.setTextMatrix(c.row, 0, QString::number(c.row));
        grid.setTextMatrix(c.row, c.col, QString::fromLatin1(c.typed));
    }
    // Through the document: saved and opened again.
    const QString path = QDir(rig.fixture.home).filePath(QStringLiteral("journey.tvp"));
    ASSERT_TRUE(rig.editor().SaveProfile(1, path));
    ASSERT_TRUE(rig.editor().LoadProfile(1, path));
    QStringList shownFromDocument;
    for (const Cell& c : cells) shownFromDocument << rig.grid(c.grid).TextMatrix(c.row, c.col);
    Profile document;
    ASSERT_TRUE(document.LoadProfileFromXMLFile(path, false));

    // Through the device: written, then read back into the editor.
    rig.loginAtPrompt();
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete"))
        << rig.main->statusText().toStdString();
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    for (qsizetype i = 0; i < qsizetype(std::size(cells)); ++i) {
        const Cell& c = cells[i];
        SCOPED_TRACE(std::string(c.grid) + " " + c.typed);
        const double typed = ValueText::toDouble(QString::fromLatin1(c.typed));
        EXPECT_EQ(ValueText::toDouble(c.point(document)), typed);
        EXPECT_EQ(ValueText::toDouble(c.point(*rig.device->profile())), typed);
        EXPECT_EQ(ValueText::toDouble(c.point(rig.profile())), typed);
        EXPECT_EQ(ValueText::toDouble(shownFromDocument[i]), typed);
        EXPECT_EQ(rig.grid(c.grid).TextMatrix(c.row, c.col), shownFromDocument[i]);
    }
    EXPECT_EQ(rig.errorRows(), 0);
}

}  // namespace
}  // namespace zeq
