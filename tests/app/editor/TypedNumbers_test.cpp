// Numbers typed and pasted into the editor's boxes and table cells, key by key through the real
// widgets: a "," is the decimal point everywhere, what cannot be one number stays out, and the
// formatting while typing never changes what the text will become.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QTextEdit>

#include "app/editor/modGridRoutines.h"
#include "common/ValueText.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Grid.h"
#include "profile/cls_Linearization.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/support/TypeUntilTold.h"
#include "tests/support/QStringPrinter.h"

namespace zeq {
namespace {

using test::EditorFixture;

const QString kKeeps = QStringLiteral(
    "\"%1\" is not one number, so %2 keeps %3. A number takes one decimal point (\".\" or \",\") "
    "and no thousands separator.");

struct TypedNumbers : ::testing::Test {
    // Types over the whole box, as a technician does after clicking into it.
    QLineEdit& type(const char* name, const QString& keys) {
        QLineEdit& box = f.box(QString::fromLatin1(name));
        f.focus(box);
        box.selectAll();
        QTest::keyClicks(&box, keys);
        return box;
    }
    // Opens the cell's edit box, types over it; Enter copies it into the cell.
    QLineEdit& typeInCell(const char* grid, int row, int col, const QString& keys,
                          bool enter = true) {
        f.click(f.grid(QString::fromLatin1(grid)), row, col);
        QLineEdit& box = f.box(QStringLiteral("txt") + QString::fromLatin1(grid));
        EXPECT_TRUE(box.isVisible()) << grid;
        QTest::keyClicks(&box, keys);
        if (enter) QTest::keyClick(&box, Qt::Key_Return);
        return box;
    }
    QStringList told() const { return f.services.dialogs.prompts(); }

    EditorFixture f;
};

TEST_F(TypedNumbers, ACommaIsTheDecimalPointInEveryBox) {
    const struct {
        const char* box;
        const char* keys;
        const char* shown;
    } cases[] = {
        {"txtLowFlowCutOff", "12,5", "12.5"},
        {"txtLinAlpha", "0,25", "0.25"},
        {"txtPressCoeff", "9,5E-6", "9.5E-6"},
        {"txtPressRef", "1,5", "1.5"},
        {"txtLinRefTemp", "12,5", "12.5"},  // a box without a key filter means the same
        {"txtStandTemp", ",5", ".5"},
        {"txtRotorAMax", "16000", "16000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(type(c.box, QString::fromLatin1(c.keys)).text(), c.shown) << c.box;
    EXPECT_TRUE(told().isEmpty()) << told().join(u'\n').toStdString();
    ASSERT_TRUE(f.editor->updateZEQFromGUI());
    Profile& p = *f.editor->oProfile();
    const auto meter = p.Meters()->Item(1);
    EXPECT_DOUBLE_EQ(p.LowFlowCutOff(), 12.5);
    EXPECT_DOUBLE_EQ(meter->Linearization()->Alpha(), 0.25);
    EXPECT_DOUBLE_EQ(meter->Fluid()->PressureCoefficient(), 9.5E-6);
    EXPECT_DOUBLE_EQ(meter->Fluid()->ReferencePressure(), 1.5);
    EXPECT_DOUBLE_EQ(meter->Linearization()->ReferenceTemperature(), 12.5);
}

TEST_F(TypedNumbers, ACommaIsTheDecimalPointInEveryCell) {
    const struct {
        const char* grid;
        int col;
        const char* keys;
        const char* cell;
    } cases[] = {
        {"grdLin", 2, "12,5", "12.5"},        // Sum of Roshko/Strouhal
        {"grdVisc", 2, "15,5", "15.5"},       // viscosity
        {"grdDensity", 2, "0,9", "0.9"},      // Pounds/Gal
        {"grdAnalogCal_1", 1, "4,5", "4.5"},  // Analog Out 1's desired signal
        {"grdPressCoeff", 1, "9,5E-6", "9.5E-6"},
    };
    for (const auto& c : cases) {
        QLineEdit& box = typeInCell(c.grid, 1, c.col, QString::fromLatin1(c.keys), false);
        EXPECT_EQ(box.text(), c.cell) << c.grid;
        EXPECT_EQ(f.grid(QString::fromLatin1(c.grid)).TextMatrix(1, c.col), c.cell) << c.grid;
        QTest::keyClick(&box, Qt::Key_Return);
    }
    EXPECT_TRUE(told().isEmpty()) << told().join(u'\n').toStdString();
}

// Key by key into a box, a cell and a steam-table cell holding 7: a key that makes the text no
// number takes back the whole entry, with one message naming the field, and the keys typed while
// that message is up go to the message box. The number filter's own drops stay silent.
TEST_F(TypedNumbers, ARefusedKeyTakesBackTheWholeEntry) {
    const struct {
        const char* keys;
        const char* kept;
        const char* refused;  // the text told
    } cases[] = {
        {"1.234,5", "7", "1.234,"},    {"1,234.5", "7", "1,234."}, {"12,5,3", "7", "12,5,"},
        {"1.2.3", "7", "1.2."},        {"12,5", "12.5", nullptr},  {"2.5E-05", "2.5E-05", nullptr},
        {"-0,001", "-0.001", nullptr},
    };
    const auto check = [&](QLineEdit& box, const QString& field, const auto& c) {
        EXPECT_EQ(box.text(), c.kept) << field.toStdString() << " " << c.keys;
        const QStringList told =
            c.refused ? QStringList{kKeeps.arg(QString::fromLatin1(c.refused), field, "7")}
                      : QStringList();
        EXPECT_EQ(f.services.dialogs.prompts(), told) << field.toStdString() << " " << c.keys;
        f.services.dialogs.clear();
    };
    for (const auto& c : cases) {
        QLineEdit& ref = f.box("txtPressRef");
        ref.setText(QStringLiteral("7"));
        f.focus(f.box("txtMeterSN"));
        f.focus(ref);
        ref.selectAll();
        test::typeUntilTold(ref, QString::fromLatin1(c.keys), f.services.dialogs);
        check(ref, QStringLiteral("St Pres Ref"), c);

        for (const auto& [name, boxName] :
             {std::pair{"grdDensity", "txtgrdDensity"}, std::pair{"grdVor", "txtGrdVor"}}) {
            FlexGrid& grid = f.grid(QString::fromLatin1(name));
            grid.setTextMatrix(1, 1, QStringLiteral("7"));
            f.click(grid, 1, 1);
            QLineEdit& box = f.box(QString::fromLatin1(boxName));
            ASSERT_TRUE(box.isVisible()) << name;
            test::typeUntilTold(box, QString::fromLatin1(c.keys), f.services.dialogs);
            EXPECT_EQ(grid.TextMatrix(1, 1), c.kept) << name << " " << c.keys;
            check(box, modGridRoutines::CellName(grid, 1, 1), c);
            QTest::keyClick(&box, Qt::Key_Return);
        }
    }
    // A blank or a "+" the number filter drops, without a word.
    EXPECT_EQ(type("txtPressRef", QStringLiteral("1 2+3")).text(), "123");
    EXPECT_TRUE(told().isEmpty()) << told().join(u'\n').toStdString();
}

TEST_F(TypedNumbers, WhatIsNotOneNumberIsRefusedAndTold) {
    // Pasted: nothing changes, in a box and in a cell's box.
    const QStringList pasted = {QStringLiteral("1.234,5"), QStringLiteral("1 234,5")};
    const auto pasteEach = [&](QLineEdit& box) {
        for (const QString& text : pasted) {
            QGuiApplication::clipboard()->setText(text);
            box.selectAll();
            box.paste();
        }
    };
    // Each box entered anew holding what was typed, its entry to take back.
    QLineEdit& cutoff = type("txtLowFlowCutOff", "7");
    f.focus(f.box("txtMeterSN"));
    f.focus(cutoff);
    pasteEach(cutoff);
    EXPECT_EQ(cutoff.text(), "7");
    typeInCell("grdDensity", 1, 2, "8");
    QLineEdit& cell = typeInCell("grdDensity", 1, 2, "", false);
    pasteEach(cell);
    EXPECT_EQ(cell.text(), "8");
    QTest::keyClick(&cell, Qt::Key_Return);
    EXPECT_EQ(f.grid("grdDensity").TextMatrix(1, 2), "8");
    EXPECT_EQ(told(), (QStringList{kKeeps.arg(pasted[0], "Low Flow Cutoff", "7"),
                                   kKeeps.arg(pasted[1], "Low Flow Cutoff", "7"),
                                   kKeeps.arg(pasted[0], "Density row 1, Pounds/Gal", "8"),
                                   kKeeps.arg(pasted[1], "Density row 1, Pounds/Gal", "8")}));
    f.services.dialogs.clear();

    // A comma pasted alone is the decimal point there too.
    QGuiApplication::clipboard()->setText(QStringLiteral("12,5"));
    f.focus(cutoff);
    cutoff.selectAll();
    cutoff.paste();
    EXPECT_EQ(cutoff.text(), "12.5");
    EXPECT_TRUE(told().isEmpty());
}

TEST_F(TypedNumbers, AnExponentTypedKeyByKeyStaysAsTyped) {
    const struct {
        const char* keys;
        const char* shown;
        double value;
    } cases[] = {
        {"2.5E-05", "2.5E-05", 2.5E-05}, {"1e-05", "1E-05", 1E-05},  {"2.5e-0", "2.5E-0", 2.5},
        {"9,5E-6", "9.5E-6", 9.5E-06},   {"0.00001", "0.00001", 1E-05}, {"1.5e3", "1.5E+3", 1500},
    };
    for (const char* box : {"txtLinAlpha", "txtPressCoeff"})
        for (const auto& c : cases) {
            EXPECT_EQ(type(box, QString::fromLatin1(c.keys)).text(), c.shown) << box << " " << c.keys;
            ASSERT_TRUE(f.editor->updateZEQFromGUI());
            const auto meter = f.editor->oProfile()->Meters()->Item(1);
            const double stored = QByteArray(box) == "txtLinAlpha"
                                      ? meter->Linearization()->Alpha()
                                      : meter->Fluid()->PressureCoefficient();
            EXPECT_DOUBLE_EQ(stored, c.value) << box << " " << c.keys;
        }
    EXPECT_TRUE(told().isEmpty()) << told().join(u'\n').toStdString();
}

TEST_F(TypedNumbers, CellEditingNeverWritesTheHeaderCells) {
    FlexGrid& density = f.grid("grdDensity");
    const QStringList captions = {"IDX", "Fahrenheit", "Pounds/Gal"};
    const auto headers = [&] {
        QStringList out;
        for (int c = 0; c < density.Cols(); ++c) out << density.TextMatrix(0, c);
        return out;
    };
    ASSERT_EQ(headers(), captions);
    // Below the last row of a grid whose current cell is still its caption: no box opens there.
    f.reveal(density);
    const QRect cell = density.visualRect(density.model()->index(0, 1));
    const QPoint below(cell.center().x(), cell.bottom() + cell.height() / 2);
    QTest::mouseMove(density.viewport(), below);
    QTest::mouseClick(density.viewport(), Qt::LeftButton, {}, below);
    QLineEdit& box = f.box("txtgrdDensity");
    QTest::keyClicks(&box, "0.9");
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(headers(), captions);
    // Typing into row 1 and moving about leaves the captions too.
    typeInCell("grdDensity", 1, 2, "9.5");
    QTest::keyClicks(&box, "100");
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(headers(), captions);
    EXPECT_EQ(density.TextMatrix(1, 2), "9.5");
    ASSERT_TRUE(f.editor->LoadProfile(1, QDir(EditorFixture::dataFolder()).filePath("default.tvp")));
    EXPECT_EQ(headers(), captions);
}

TEST_F(TypedNumbers, TheCommentTakesOnlyWhatTheDeviceHolds) {
    auto& comment = f.get<QTextEdit>(QStringLiteral("txtComment"));
    f.focus(comment);
    comment.selectAll();
    QTest::keyClicks(&comment, "T");
    QTest::sendKeyEvent(QTest::Click, &comment, Qt::Key_unknown, QString::fromUtf8("\u03A9"),
                        Qt::NoModifier);
    QApplication::processEvents();
    QGuiApplication::clipboard()->setText(QString::fromUtf8("x\u03A9y"));
    comment.paste();
    QApplication::processEvents();
    EXPECT_EQ(comment.toPlainText(), "T");
    const QString refused = QStringLiteral(
        "Comment takes only characters the ZEQ can hold: \"%1\" is none of them, so nothing "
        "was put in.").arg(QString::fromUtf8("\u03A9"));
    EXPECT_EQ(told(), (QStringList{refused, refused}));
}

}  // namespace
}  // namespace zeq
