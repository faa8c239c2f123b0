// What a technician types reaches the file, the history and the device unchanged, in whatever
// locale the program runs (these tests run in C, and again under LC_ALL=de_DE.UTF-8); what the
// device cannot hold is never written.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QTextEdit>

#include "common/ValueText.h"
#include "profile/AnalogOutputs.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Grid.h"
#include "profile/cls_Linearization.h"
#include "tests/app/connection/TransferRig.h"
#include "tests/support/HeldProfiles.h"

namespace zeq {
namespace {

using test::TransferRig;

constexpr int kWrite = 1, kRead = 2;

void type(TransferRig& rig, const char* name, const QString& keys) {
    QLineEdit& box = rig.control<QLineEdit>(name);
    box.setFocus();
    box.selectAll();
    QTest::keyClicks(&box, keys);
}

// The first point of a table grid, X then Y, each entered with Enter.
void typePoint(TransferRig& rig, const char* grid, const QString& x, const QString& y) {
    FlexGrid& g = rig.grid(grid);
    const QModelIndex cell = g.model()->index(0, 0);
    g.scrollTo(cell);
    const QPoint at = g.visualRect(cell).center();
    QTest::mouseMove(g.viewport(), at);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, at);
    QLineEdit& box = rig.control<QLineEdit>((QByteArray("txt") + grid).constData());
    for (const QString& keys : {x, y}) {
        QTest::keyClicks(&box, keys);
        QTest::keyClick(&box, Qt::Key_Return);
    }
}

// The values the edits below reach, read from a profile.
QStringList typedValues(Profile& p) {
    const auto meter = p.Meters()->Item(1);
    const auto point = [](const TablePoints& table) {
        return table.Count() ? table.Item(1).X + u'/' + table.Item(1).Y : QString();
    };
    const XYPoint cal = p.AnalogOutputs(1)->Count_Cal() ? p.AnalogOutputs(1)->Item_Cal(1) : XYPoint{};
    return {ValueText::fromDouble(p.LowFlowCutOff()),
            ValueText::fromDouble(meter->Linearization()->Alpha()),
            point(*meter->Linearization()->RotorSum()), point(*meter->Fluid()->Viscosity()),
            cal.X + u'/' + cal.Y};
}

TEST(TypedEntries, CommasAndExponentsAreSavedStoredAndWrittenAsTyped) {
    TransferRig rig;
    // Logged out while typing: a calibration cell typed into drives the output live otherwise.
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    type(rig, "txtLowFlowCutOff", "12,5");
    type(rig, "txtLinAlpha", "0,25");
    typePoint(rig, "grdLin", "100", "9,5E-6");
    typePoint(rig, "grdVisc", "60", "0,25");
    typePoint(rig, "grdAnalogCal_1", "4,5", "12,5");
    const QStringList expected = {"12.5", "0.25", "100/9.5E-06", "60/0.25", "4.5/12.5"};

    const QString path = QDir(rig.fixture.home).filePath("typed.tvp");
    ASSERT_TRUE(rig.editor().SaveProfile(1, path));
    rig.state().bLoggedIn = true;
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete")) << rig.main->statusText().toStdString();

    Profile saved, stored;
    ASSERT_TRUE(saved.LoadProfileFromXMLFile(path, false));
    ASSERT_TRUE(stored.LoadProfileFromDb_GUID(rig.database, rig.profile().GUID()));
    EXPECT_EQ(typedValues(saved), expected) << "the file";
    EXPECT_EQ(typedValues(stored), expected) << "the history";
    EXPECT_EQ(typedValues(*rig.device->profile()), expected) << "the device";
    EXPECT_TRUE(rig.fixture.services.dialogs.prompts().isEmpty())
        << rig.fixture.services.dialogs.prompts().join(u'\n').toStdString();
}

TEST(TypedEntries, ACommentTheDeviceCannotHoldIsNeverWritten) {
    TransferRig rig;
    rig.state().bLoggedIn = true;
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    const QString omega = QString::fromUtf8("\u03A9");
    auto& comment = rig.control<QTextEdit>("txtComment");
    comment.setFocus();
    QTest::keyClicks(&comment, "T ");
    QTest::sendKeyEvent(QTest::Click, &comment, Qt::Key_unknown, omega, Qt::NoModifier);
    QApplication::processEvents();
    QGuiApplication::clipboard()->setText(omega + QStringLiteral("5"));
    comment.paste();
    QApplication::processEvents();
    EXPECT_EQ(comment.toPlainText(), "T ") << "refused where typed and where pasted";
    ASSERT_EQ(rig.fixture.services.dialogs.prompts().size(), 2);
    EXPECT_TRUE(rig.fixture.services.dialogs.prompts()[0].startsWith("Comment takes only"));

    // A comment from a file holds what it holds; the write names it and writes nothing.
    comment.setPlainText(QStringLiteral("from a file ") + omega);
    const QString deviceGuid = rig.device->profile()->GUID();
    ASSERT_TRUE(rig.press(kWrite, "Profile synch stopped"));
    EXPECT_EQ(rig.main->statusText().toStdString(),
              ("Profile synch stopped: the Meter 01 Comment holds \"" + omega +
               "\", which the ZEQ cannot hold; nothing was written to the ZEQ. "
               "The edits are still in the editor, not saved.")
                  .toStdString());
    EXPECT_EQ(rig.device->profile()->GUID(), deviceGuid);
    EXPECT_EQ(rig.received("P0=Erase All"), 0);
    EXPECT_EQ(test::storedProfileRows(rig.database), 1)
        << "the device's backup alone: no text the device lacks";

    // Mended, the write goes through, and device and history hold the same comment.
    comment.setPlainText(QStringLiteral("from a file"));
    ASSERT_TRUE(rig.press(kWrite, "Profile synch complete")) << rig.main->statusText().toStdString();
    Profile stored;
    ASSERT_TRUE(stored.LoadProfileFromDb_GUID(rig.database, rig.profile().GUID()));
    EXPECT_EQ(rig.device->profile()->Meters()->Item(1)->Comment_All(),
              stored.Meters()->Item(1)->Comment_All());
    EXPECT_TRUE(stored.Meters()->Item(1)->Comment_All().startsWith("from a file"));
}

}  // namespace
}  // namespace zeq
