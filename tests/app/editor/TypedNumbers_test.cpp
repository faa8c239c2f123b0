// Numbers typed and pasted into the editor's boxes and table cells, key by key through the real
// widgets: a "," is the decimal point everywhere, what cannot be one number stays out, and the
// formatting while typing never changes what the text will become.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTextEdit>

#include "app/editor/EditorTransfer.h"
#include "app/editor/GridCellEditor.h"
#include "app/editor/GridClipboard.h"
#include "app/editor/modGridRoutines.h"
#include "common/ValueText.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Grid.h"
#include "profile/cls_Linearization.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/editor/GridCells.h"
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

// Every column of every table of the editor, through the cell's box: what no cell can hold is
// refused where it is typed, at Enter at the latest, with one message naming the table, the row
// and the column; the cell keeps what it held.
TEST_F(TypedNumbers, EveryTableRefusesInEveryColumnWhatItCannotStore) {
    const struct {
        const char* keys;
        bool pasted;   // from the box's menu; Ctrl+V the cells' keys drop
        QString told;  // %1 the cell
    } refused[] = {
        {"1e999", false, "\"1e999\" is beyond any number the ZEQ holds, so %1 keeps 7."},
        {"-", false, "\"-\" is not a number, so %1 keeps 7."},
        {",", false, "\",\" is not a number, so %1 keeps 7."},
        {"1.2.3", false, kKeeps.arg("1.2.", "%1", "7")},  // at the second point
        {"1e999", true, "\"1e999\" is beyond any number the ZEQ holds, so %1 keeps 7."},
        {"1.234,5", true, kKeeps.arg("1.234,5", "%1", "7")},
    };
    constexpr int row = 1;
    for (const GridClipboard::Entry& entry : GridClipboard::Grids()) {
        FlexGrid& grid = *GridClipboard::find(*f.editor, entry);
        if (grid.Rows() <= row) grid.setRows(row + 1);
        QLineEdit& box = GridCellEditor::of(grid)->box();
        for (int col = grid.FixedCols(); col < grid.Cols(); ++col) {
            const QString cell = modGridRoutines::CellName(grid, row, col);
            grid.setTextMatrix(row, col, QStringLiteral("7"));
            for (const auto& r : refused) {
                f.click(grid, row, col);
                ASSERT_TRUE(box.isVisible()) << cell.toStdString();
                if (r.pasted) {
                    QGuiApplication::clipboard()->setText(QString::fromLatin1(r.keys));
                    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
                    EXPECT_EQ(box.text(), "7") << cell.toStdString() << ": Ctrl+V is dropped";
                    box.paste();
                } else {
                    test::typeUntilTold(box, QString::fromLatin1(r.keys), f.services.dialogs);
                }
                if (told().isEmpty()) QTest::keyClick(&box, Qt::Key_Return);
                QApplication::processEvents();
                EXPECT_EQ(told(), QStringList{r.told.arg(cell)}) << cell.toStdString();
                EXPECT_EQ(grid.TextMatrix(row, col), "7") << cell.toStdString() << " " << r.keys;
                EXPECT_TRUE(box.isVisible()) << cell.toStdString();
                EXPECT_EQ(box.selectedText(), "7") << cell.toStdString() << " " << r.keys;
                f.services.dialogs.clear();
            }
        }
    }
}

// The rows a technician types into a table are saved every one, or the Save stops naming the
// row it cannot store; never is a row left out without a word.
TEST_F(TypedNumbers, SaveKeepsEveryRowTheTableShows) {
    const char* grids[] = {"grdFreqOut_1", "grdLin", "grdAnalogOut_1"};
    for (const char* name : grids) {
        FlexGrid& grid = f.grid(QString::fromLatin1(name));
        f.click(grid, 1, 1);
        QLineEdit& box = GridCellEditor::of(grid)->box();
        for (const char* keys : {"32", "-0,001", "40", "1e999", "", "50", "7"}) {
            test::typeUntilTold(box, QString::fromLatin1(keys), f.services.dialogs);
            QTest::keyClick(&box, Qt::Key_Return);
        }
        ASSERT_EQ(told().size(), 1) << name;
        EXPECT_TRUE(told()[0].startsWith("\"1e999\" is beyond any number the ZEQ holds, so " +
                                         modGridRoutines::CellName(grid, 2, 2) + " stays empty"))
            << told()[0].toStdString();
        f.services.dialogs.clear();
        EXPECT_EQ(grid.TextMatrix(2, 2), "") << name;
        EXPECT_TRUE(test::cells(grid).endsWith("/1|32|-0.001/2|40|/3|50|7/4||"))
            << test::cells(grid).toStdString();
    }
    const QString path = QDir(f.home).filePath("rows.tvp");
    EXPECT_FALSE(f.editor->SaveProfile(1, path));
    ASSERT_EQ(told().size(), 1);
    EXPECT_TRUE(told()[0].contains(modGridRoutines::CellName(f.grid(grids[0]), 2, 2) +
                                   " holds \"\", which is not a number"))
        << told()[0].toStdString();
    EXPECT_FALSE(QFile::exists(path));
    f.services.dialogs.clear();

    for (const char* name : grids) {
        FlexGrid& grid = f.grid(QString::fromLatin1(name));
        f.click(grid, 2, 2);
        QTest::keyClicks(&GridCellEditor::of(grid)->box(), "45");
        QTest::keyClick(&GridCellEditor::of(grid)->box(), Qt::Key_Return);
    }
    ASSERT_TRUE(f.editor->SaveProfile(1, path)) << told().join(u'\n').toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    for (const char* point : {"x='32' y='-0.001'", "x='40' y='45'", "x='50' y='7'"})
        EXPECT_EQ(saved.count(point), 3) << point;
}

// A paste reaches a number box by its menu, Shift+Insert, the Edit menu, or Ctrl+V where no key
// filter drops it: it is judged as the keys are, all of it or none; refused, the box goes back
// to what it held, never left empty, with one message quoting what was pasted. The number key
// filter drops Ctrl+V and Ctrl+A in every box it is installed in.
TEST_F(TypedNumbers, APasteIsTypingInEveryNumberBox) {
    const QString notWhole = QStringLiteral(
        "\"%1\" is not a whole number, so %2 keeps %3. It takes digits only: no decimal point, "
        "exponent or thousands separator.");
    struct Box {
        const char* name;
        const char* held;
        const char* refused;  // pasted
        const char* taken;    // pasted, then shown as
        const char* shown;
        bool filtered;  // the number key filter drops Ctrl+V
        const char* why = nullptr;  // why the refused paste is told, when not its form
    };
    QList<Box> boxes = {
        {"txtClockFrequency", "12", "7,5", "39000001", "39000001", false},
        {"txtCarrierFrequency", "38400", "3.25", "30000", "30000", true},
        {"txtOutputAverage", "12", "3.25", "250", "250", true},
        {"txtInputAverage", "12", "1.000", "250", "250", true},
        {"txtInactivity", "12", "70000", "120", "120", true, "is not between 0 and 9999"},
    };
    for (const char* name :
         {"txtLowFlowCutOff", "txtFreqRatioErrRange", "txtErrorTimer",
          "txtFreqRatioErrDisplayPercentage", "txtFreqRatioErrOutputFreq", "txtDiaThroat",
          "txtDiaUpstream", "txtLinAlpha", "txtRotorAMin", "txtRotorBMin", "txtRotorAMax",
          "txtRotorBMax", "txtPressRef", "txtPressCoeff"})
        boxes.append({name, "7", "1.234,5", "12,5", "12.5", true});
    for (const char* name :
         {"txtLinRefTemp", "txtUnivGasCon", "txtStandPress", "txtStandTemp", "txtStAdjMeasured",
          "txtStAdjGoal", "txtViscCalcT1", "txtViscCalcV1", "txtViscCalcT2", "txtViscCalcV2",
          "txtViscCalcTmin", "txtViscCalcTmax", "txtFOtst_1", "txtFOtst_2", "txtLogSampleRate",
          "txtLogSampleMax"})
        boxes.append({name, "7", "1.234,5", "12,5", "12.5", false});
    QAction& editPaste = *f.main->findChild<QAction*>(QStringLiteral("mnuEditPaste"));
    const std::function<void(QLineEdit&)> paths[] = {
        [](QLineEdit& box) { box.paste(); },  // the box's own menu
        [](QLineEdit& box) { QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier); },
        [&editPaste](QLineEdit&) { editPaste.trigger(); },
    };
    // What each box holds to begin with is one it can store: leaving one never tells.
    for (const Box& b : boxes) f.box(QString::fromLatin1(b.name)).setText(QString::fromLatin1(b.held));
    for (const Box& b : boxes) {
        QLineEdit& box = f.box(QString::fromLatin1(b.name));
        const QString field = EditorTransfer::fieldName(box);
        const bool whole = QByteArray(b.refused) != "1.234,5";
        const QString refusal =
            b.why    ? QStringLiteral("\"%1\" %2, so %3 keeps %4.").arg(b.refused, b.why, field, b.held)
            : whole ? notWhole.arg(b.refused, field, b.held)
                    : kKeeps.arg(b.refused, field, b.held);
        std::vector<std::function<void(QLineEdit&)>> ways(std::begin(paths), std::end(paths));
        if (!b.filtered)
            ways.push_back([](QLineEdit& box) { QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier); });
        for (std::size_t way = 0; way < ways.size(); ++way) {
            const std::string what = std::string(b.name) + " way " + std::to_string(way);
            box.setText(QString::fromLatin1(b.held));
            f.focus(f.box("txtMeterSN"));
            f.focus(box);
            box.selectAll();
            QTest::keyClick(&box, Qt::Key_Delete);
            QGuiApplication::clipboard()->setText(QString::fromLatin1(b.refused));
            ways[way](box);
            QApplication::processEvents();
            EXPECT_EQ(box.text(), b.held) << what;
            EXPECT_EQ(told(), QStringList{refusal}) << what;
            f.services.dialogs.clear();
            QGuiApplication::clipboard()->setText(QString::fromLatin1(b.taken));
            box.selectAll();
            ways[way](box);
            QTest::keyClick(&box, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(box.text(), b.shown) << what;
            EXPECT_NE(QApplication::focusWidget(), &box) << what;
            EXPECT_TRUE(told().isEmpty()) << what << ": " << told().join(u'\n').toStdString();
            f.services.dialogs.clear();
        }
        if (!b.filtered) continue;
        f.focus(box);
        box.setCursorPosition(1);
        for (const Qt::Key key : {Qt::Key_V, Qt::Key_A})
            QTest::keyClick(&box, key, Qt::ControlModifier);
        EXPECT_EQ(box.text(), b.shown) << b.name;
        EXPECT_EQ(box.selectedText(), "") << b.name << ": Ctrl+A is dropped too";
        EXPECT_TRUE(told().isEmpty()) << b.name;
    }
}

// A refusal quotes what the technician typed, not the box's own form of it.
TEST_F(TypedNumbers, ARefusalQuotesWhatWasTyped) {
    const struct {
        const char* box;
        const char* keys;
        const char* why;
    } cases[] = {
        {"txtLinRefTemp", "1e999", "is beyond any number the ZEQ holds"},
        {"txtLinAlpha", "1e999", "is beyond any number the ZEQ holds"},  // shown as 1E+999
        {"txtPressCoeff", "-1,5e999", "is beyond any number the ZEQ holds"},
        {"txtLowFlowCutOff", ",", "is not a number"},  // shown as .
    };
    for (const auto& c : cases) {
        QLineEdit& box = f.box(QString::fromLatin1(c.box));
        box.setText(QStringLiteral("7"));
        type(c.box, QString::fromLatin1(c.keys));
        QTest::keyClick(&box, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(box.text(), "7") << c.box;
        EXPECT_EQ(told(), QStringList{QStringLiteral("\"%1\" %2, so %3 keeps 7.")
                                          .arg(c.keys, c.why, EditorTransfer::fieldName(box))})
            << c.box;
        f.services.dialogs.clear();
    }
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
