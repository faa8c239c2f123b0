/*
 * Drives the editor's table grids with real clicks, keys, focus changes and scroll-bar steps, then
 * compares cell text, the edit box over a cell, the toolbar and the emitted signals. Each test
 * starts a program of its own through the local fixture, which logs the signals into lists. Tables
 * are written as one line, with / between rows, | between cells and the header first. Accepted
 * keys reach the cell at once, while text put in by setText or insert stays in the box until
 * something copies it; many checks rest on that difference.
 */
#include "app/editor/EditorGrids.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include "app/editor/frmSimpleView.h"
#include "app/shell/MainStatusBar.h"
#include "app/shell/ProfileTransfer.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/editor/GridCells.h"
#include "widgets/FlexGrid.h"

namespace zeq {
namespace {

using test::cells;
using test::setCells;

// Connects in its constructor, when the base has already started the program, so signals emitted
// during start-up are not in the lists.
struct Grids : test::EditorFixture {
    Grids() {
        QObject::connect(&editor->grids(), &EditorGrids::PlotGrid,
                         [this](FlexGrid& grid) { plotted << grid.objectName(); });
        QObject::connect(&editor->grids(), &EditorGrids::SendAnalCal,
                         [this](int i) { sent << QStringLiteral("cal %1").arg(i); });
        QObject::connect(&editor->grids(), &EditorGrids::SendAnalCalTest,
                         [this](int i) { sent << QStringLiteral("test %1").arg(i); });
    }
    bool openAt(FlexGrid& g, QLineEdit& b, int row, int col) {
        return b.isVisible() && b.hasFocus() && g.Row() == row && g.Col() == col;
    }
    bool toolbarShows(const QList<int>& buttons) {
        if (!main->tbFiles().isVisible()) return false;
        // Button 4 is left out, as a test checks it by itself. The other five must match exactly,
        // so {5, 6} also demands that 1, 2 and 3 are hidden.
        for (int i : {1, 2, 3, 5, 6})
            if (main->tbFilesButton(i)->isVisible() != buttons.contains(i)) return false;
        return true;
    }

    QStringList plotted, sent;
};

TEST(EditorGrids, TypingIntoAGridCellThroughItsBox) {
    Grids f;
    FlexGrid& lin = f.grid("grdLin");
    QLineEdit& box = f.box("txtgrdLin");
    setCells(lin, "IDX|GPM|Hz/1|10|100");
    f.click(lin, 1, 1);
    ASSERT_TRUE(f.openAt(lin, box, 1, 1));
    // The letter and the space are refused, and each accepted key is copied to the cell at once,
    // replacing the 10 it held.
    QTest::keyClicks(&box, "12a ");
    EXPECT_EQ(box.text(), "12");
    EXPECT_EQ(lin.TextMatrix(1, 1), "12");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(lin.TextMatrix(1, 1), "1");
    QTest::keyClick(&box, Qt::Key_Return);
    ASSERT_TRUE(f.openAt(lin, box, 1, 2));
    QTest::keyClicks(&box, "7");
    QTest::keyClick(&box, Qt::Key_Return);  // out of the last column: a numbered row appended
    ASSERT_TRUE(f.openAt(lin, box, 2, 1));
    EXPECT_EQ(cells(lin), "IDX|GPM|Hz/1|1|7/2||");
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_TRUE(f.openAt(lin, box, 1, 1));
    QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(f.openAt(lin, box, 1, 2));

    // Scrolling closes the box without copying and gives the grid the focus.
    box.insert(QStringLiteral("9"));  // as if pasted
    for (int r = 3; r <= 30; ++r) lin.AddItem(QString::number(r) + "\t1\t1");
    // The scroll bar gets its new range while events are handled; before that setValue could be
    // clamped and nothing would scroll.
    QApplication::processEvents();
    lin.verticalScrollBar()->setValue(3);
    QApplication::processEvents();
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(lin.hasFocus());
    EXPECT_EQ(lin.TextMatrix(1, 2), "7");

    // Delete on the grid removes the selected whole rows and renumbers.
    lin.setRow(2);
    // The selection runs from (2, 1) to (30, 2). It covers both value columns, so it counts as
    // whole rows, and only row 1 is left.
    lin.setCol(1);
    lin.setRowSel(30);
    lin.setColSel(2);
    QTest::keyClick(&lin, Qt::Key_Delete);
    EXPECT_EQ(cells(lin), "IDX|GPM|Hz/1|1|7");
}

TEST(EditorGrids, CalibrationGridsSendTheirPoint) {
    Grids f;
    FlexGrid& cal2 = f.grid("grdAnalogCal_2");
    setCells(cal2, "IDX|GPM|Counts/1|10|100/2|20|200");
    // Column 0 is clicked on the row header. That picks the whole point, which is sent with the
    // grid's index, and no box opens.
    f.click(cal2, 2, 0);
    EXPECT_EQ(f.sent, QStringList{"cal 2"});
    EXPECT_FALSE(f.box("txtgrdAnalogCal_2").isVisible());
    f.sent.clear();
    f.click(cal2, 1, 1);
    EXPECT_TRUE(f.box("txtgrdAnalogCal_2").isVisible());
    EXPECT_TRUE(f.sent.isEmpty());

    FlexGrid& cal3 = f.grid("grdAnalogCal_3");
    f.reveal(cal3);
    for (int r = 1; r <= 30; ++r) cal3.AddItem(QString::number(r) + "\t1\t1");
    QApplication::processEvents();
    f.click(cal3, 1, 1);
    cal3.verticalScrollBar()->setValue(4);
    QApplication::processEvents();
    EXPECT_FALSE(f.box("txtgrdAnalogCal_3").isVisible());
    EXPECT_EQ(f.sent.last(), "cal 3");

    FlexGrid& test1 = f.grid("grdAnalogCalTest_1");
    setCells(test1, "IDX|GPM|Counts/1|10|100/2|20|200");
    f.sent.clear();
    f.click(test1, 1, 0);
    EXPECT_EQ(f.sent, QStringList{"test 1"});
    // The test grids' selection is no edit; the calibration grids' is.
    f.main->state().DisableSave();
    test1.setRow(2);
    EXPECT_FALSE(f.main->state().saveEnabled());
    f.grid("grdAnalogCal_1").setRows(3);
    f.grid("grdAnalogCal_1").setRow(2);
    EXPECT_TRUE(f.main->state().saveEnabled());

    // Delete on one calibration grid leaves its output grid alone.
    FlexGrid& cal1 = f.grid("grdAnalogCal_1");
    // Both grids have index 1 and the same values, so a delete that went by the index alone would
    // show in the output grid.
    FlexGrid& out1 = f.grid("grdAnalogOut_1");
    setCells(cal1, "IDX|GPM|Counts/1|10|100/2|20|200");
    setCells(out1, "IDX|GPM|Hz/1|10|100/2|20|200");
    f.focus(cal1);
    cal1.setRow(1);
    cal1.setCol(1);
    cal1.setColSel(2);
    QTest::keyClick(&cal1, Qt::Key_Delete);
    EXPECT_EQ(cells(cal1), "IDX|GPM|Counts/1|20|200");
    EXPECT_EQ(cells(out1), "IDX|GPM|Hz/1|10|100/2|20|200");
}

// There are two sets of buttons: 5 and 6 for grdLin and grdFreqVer, 1 to 3 for txtPressRef and
// grdDensity. These controls hide their set when the focus goes on to a grid without one, so the
// path the focus takes decides what is shown.
TEST(EditorGrids, ContextToolbarFollowsTheFocusedGrid) {
    Grids f;
    FlexGrid& lin = f.grid("grdLin");
    setCells(lin, "IDX|GPM|Hz/1|10|100");
    f.focus(lin);
    EXPECT_TRUE(f.toolbarShows({5, 6}));
    f.click(lin, 1, 1);  // into its own box: the rotor set stays
    EXPECT_TRUE(f.box("txtgrdLin").hasFocus());
    EXPECT_TRUE(f.toolbarShows({5, 6}));
    f.focus(f.grid("grdAnalogOut_1"));  // the box hides nothing on leaving
    EXPECT_TRUE(f.toolbarShows({5, 6}));
    f.focus(lin);
    f.focus(f.grid("grdAnalogOut_1"));
    EXPECT_FALSE(f.main->tbFiles().isVisible());

    f.focus(f.get("txtPressRef"));
    EXPECT_TRUE(f.toolbarShows({1, 2, 3}));
    EXPECT_FALSE(f.main->tbFilesButton(4)->isVisible());  // hidden by the rotor set
    f.focus(f.grid("grdAnalogOut_1"));
    EXPECT_FALSE(f.main->tbFiles().isVisible());

    f.focus(f.grid("grdDensity"));
    EXPECT_TRUE(f.toolbarShows({1, 2, 3}));
    f.focus(f.grid("grdCompCon"));
    EXPECT_FALSE(f.main->tbFiles().isVisible());  // the density grid hid it on leaving
    f.focus(f.grid("grdFreqVer"));
    EXPECT_TRUE(f.toolbarShows({5, 6}));
    // The toolbar is already hidden when these three get the focus, by the grid just left, and
    // must stay hidden after them. Both grids that show buttons 5 and 6 are tried as the one
    // before.
    for (const char* keeps : {"grdCompCon", "grdViscCoEff", "grdVor"}) {
        f.focus(f.grid("grdFreqVer"));
        f.focus(f.grid(keeps));
        f.focus(f.get("txtBusID"));  // leaving these leaves the toolbar as it was
        EXPECT_FALSE(f.main->tbFiles().isVisible()) << keeps;
        f.focus(f.grid("grdLin"));
        f.focus(f.grid(keeps));
        f.focus(f.get("txtBusID"));
        EXPECT_FALSE(f.main->tbFiles().isVisible()) << keeps;
    }
}

// Of the four grids focused, grdPress has only its header, and grdPressCoeff has a data row but is
// not plotted either. The list must hold grdTemp once and nothing else.
TEST(EditorGrids, GridsWithADataRowArePlottedOnFocus) {
    Grids f;
    f.grid("grdPress").setRows(1);
    setCells(f.grid("grdTemp"), "IDX|Counts|Fahrenheit/1|1|2");
    setCells(f.grid("grdPressCoeff"), "IDX|Coefficient/1|1");
    for (const char* name : {"grdPress", "grdTemp", "grdPressCoeff", "grdCompCon"})
        f.focus(f.grid(name));
    EXPECT_EQ(f.plotted, QStringList{"grdTemp"});

    // The viscosity table follows the typing: the cell tested is the one before the key.
    FlexGrid& visc = f.grid("grdVisc");
    setCells(visc, "IDX|Fahrenheit|Viscosity/1|60|");
    f.click(visc, 1, 2);  // opening on a blank cell plots nothing
    f.plotted.clear();
    // The cell is blank before the 3, so nothing is plotted; before the 4 it holds 3, so that key
    // plots once.
    QTest::keyClicks(&f.box("txtgrdVisc"), "3");
    EXPECT_TRUE(f.plotted.isEmpty());
    QTest::keyClicks(&f.box("txtgrdVisc"), "4");
    EXPECT_EQ(f.plotted, QStringList{"grdVisc"});
}

// Two behaviours are set side by side while a transfer runs: grdCompCon closes its box without
// copying, grdPCBOsc copies all the same.
TEST(EditorGrids, LeavingABoxDuringADeviceTransfer) {
    Grids f;
    // The transfer's watchdog runs from the start of a read or write to its end.
    f.main->transfer().beginBusy("01", [] { return true; });
    setCells(f.grid("grdCompCon"), "IDX|A|B|C|D/1|1|2|3|4");
    f.click(f.grid("grdCompCon"), 1, 1);
    // The typed 5 replaces the 1 in the cell straight away. Had leaving copied the box, the
    // inserted 6 would show up as well.
    QTest::keyClicks(&f.box("txtgrdCompCon"), "5");
    f.box("txtgrdCompCon").insert(QStringLiteral("6"));  // not typed: not in the cell
    f.focus(f.get("txtBusID"));
    EXPECT_FALSE(f.box("txtgrdCompCon").isVisible());
    EXPECT_EQ(f.grid("grdCompCon").TextMatrix(1, 1), "5");

    setCells(f.grid("grdPCBOsc"), "IDX|Counts|Hertz/1|1|2");
    f.click(f.grid("grdPCBOsc"), 1, 1);
    f.box("txtgrdPCBOsc").setText(QStringLiteral("77"));
    f.focus(f.get("txtBusID"));
    EXPECT_FALSE(f.box("txtgrdPCBOsc").isVisible());
    EXPECT_EQ(f.grid("grdPCBOsc").TextMatrix(1, 1), "77");

    // Once the transfer has ended, leaving copies the box again.
    f.main->transfer().endBusy();
    f.click(f.grid("grdCompCon"), 1, 2);
    f.box("txtgrdCompCon").setText(QStringLiteral("8"));
    f.focus(f.get("txtBusID"));
    EXPECT_EQ(f.grid("grdCompCon").TextMatrix(1, 2), "8");
}

TEST(EditorGrids, CommitPendingCopiesEveryOpenBox) {
    Grids f;
    FlexGrid& density = f.grid("grdDensity");
    setCells(density, "IDX|Fahrenheit|Density/1|60|7");
    f.click(density, 1, 2);
    f.box("txtgrdDensity").setText(QStringLiteral("7.25"));  // pasted
    EXPECT_EQ(density.TextMatrix(1, 2), "7");
    // The focus is still in the box, so the copy comes from this call and not from leaving.
    f.editor->grids().CommitPending();
    EXPECT_EQ(density.TextMatrix(1, 2), "7.25");
}

// This grid has 11 rows and 11 columns to edit, row 0 and column 0 included, so moves run from
// index 0 to 10.
TEST(EditorGrids, SteamGridMovesOverAllItsCells) {
    struct Case {
        int row, col;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int toRow, toCol;
    };
    // Return and Shift with Right go along a row and on to the next: (4, 10) leads to (5, 0). At
    // the last cell they differ, as Return wraps to (0, 0) while Shift with Right stays. Shift
    // with Left at (3, 0) goes back to (2, 10), and Up or Down stops at the edge.
    const Case cases[] = {
        {10, 10, Qt::Key_Return, {}, 0, 0},
        {4, 10, Qt::Key_Return, {}, 5, 0},
        {4, 3, Qt::Key_Return, {}, 4, 4},
        {10, 10, Qt::Key_Right, Qt::ShiftModifier, 10, 10},
        {3, 0, Qt::Key_Left, Qt::ShiftModifier, 2, 10},
        {3, 10, Qt::Key_Right, Qt::ShiftModifier, 4, 0},
        {0, 5, Qt::Key_Up, {}, 0, 5},
        {10, 5, Qt::Key_Down, Qt::ControlModifier, 10, 5},
        {3, 3, Qt::Key_Left, {}, 3, 3},  // plain Left moves the caret only
    };
    Grids f;
    FlexGrid& vor = f.grid("grdVor");
    QLineEdit& box = f.box("txtGrdVor");
    for (const Case& c : cases) {
        f.click(vor, c.row, c.col);
        ASSERT_TRUE(f.openAt(vor, box, c.row, c.col)) << c.row << "," << c.col;
        // The x is refused, so the start cell must hold 8 wherever the key leads.
        QTest::keyClicks(&box, "8x");
        QTest::keyClick(&box, c.key, c.mods);
        EXPECT_TRUE(f.openAt(vor, box, c.toRow, c.toCol)) << c.row << "," << c.col << " " << c.key;
        EXPECT_EQ(vor.TextMatrix(c.row, c.col), "8");
    }
    // Return in the last cell wrapped round, where grdLin would have appended a row.
    EXPECT_EQ(vor.Rows(), 11);
    EXPECT_EQ(vor.TextMatrix(0, 0), "");  // no row number is written

    // The corner opens nothing by the mouse; leaving the box copies it.
    f.focus(f.get("txtBusID"));
    f.click(vor, 0, 0);
    EXPECT_FALSE(box.isVisible());
    f.click(vor, 1, 1);
    box.setText(QStringLiteral("3.5"));
    // Replaces the check for a running transfer with one that says yes; this grid copies its box
    // on leaving even so.
    f.editor->grids().setTransferActive([] { return true; });
    f.focus(f.get("txtBusID"));
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(vor.TextMatrix(1, 1), "3.5");
}

TEST(EditorGrids, NudgeBarsShiftTheValueColumn) {
    struct Case {
        const char* bar;
        const char* grid;
        QAbstractSlider::SliderAction arrow;
        Qt::KeyboardModifiers held;
        const char* before;
        const char* after;
        const char* status;
    };
    // One plain step is 0.1 in grdTemp and 1000 in grdPCBOsc. In the latter Shift makes it 10000
    // and Ctrl 100000, and Ctrl wins when both are held: 5 goes up to 100005, or down to -9995
    // with Shift alone. Text that is no number, such as abc, stays, and the status line is set
    // even for a table with only its header.
    const Case cases[] = {
        {"scrlTemp",
         "grdTemp",
         QAbstractSlider::SliderSingleStepSub,
         {},
         "IDX|Counts|Fahrenheit/1|300|70/2|400|abc",
         "IDX|Counts|Fahrenheit/1|300|69.9/2|400|abc",
         "Offset Temperature by -0.1"},
        {"scrlPCBTemp", "grdPCBTemp", QAbstractSlider::SliderSingleStepAdd, Qt::ShiftModifier,
         "IDX|Counts|Fahrenheit/1|300|70", "IDX|Counts|Fahrenheit/1|300|71",
         "Offset PCB Temperature by 1"},
        {"scrlPCBOsc", "grdPCBOsc", QAbstractSlider::SliderSingleStepAdd, Qt::ControlModifier,
         "IDX|Counts|Hertz/1|1|5", "IDX|Counts|Hertz/1|1|100005",
         "Offset PCB Oscillation by 100000"},
        {"scrlPCBOsc", "grdPCBOsc", QAbstractSlider::SliderSingleStepAdd,
         Qt::ShiftModifier | Qt::ControlModifier, "IDX|Counts|Hertz/1|1|5",
         "IDX|Counts|Hertz/1|1|100005", "Offset PCB Oscillation by 100000"},
        {"scrlPCBOsc", "grdPCBOsc", QAbstractSlider::SliderSingleStepSub, Qt::ShiftModifier,
         "IDX|Counts|Hertz/1|1|5", "IDX|Counts|Hertz/1|1|-9995",
         "Offset PCB Oscillation by -10000"},
        {"scrlPCBOsc",
         "grdPCBOsc",
         QAbstractSlider::SliderSingleStepSub,
         {},
         "IDX|Counts|Hertz",
         "IDX|Counts|Hertz",
         "Offset PCB Oscillation by -1000"},
    };
    for (const Case& c : cases) {
        Grids f;
        FlexGrid& grid = f.grid(c.grid);
        setCells(grid, c.before);
        // The modifiers are set in the fixture's keyboard service, since triggerAction carries no
        // key state.
        f.services.keyboard.setModifiers(c.held);
        auto& bar = f.get<QScrollBar>(c.bar);
        f.reveal(bar);
        f.focus(grid);
        f.main->state().DisableSave();
        bar.triggerAction(c.arrow);
        QApplication::processEvents();
        EXPECT_EQ(cells(grid), c.after) << c.bar;
        EXPECT_EQ(f.main->sbStatusBar().statusText(), c.status);
        // The bar is back at 1 after a step either way, so it keeps no running total; the offset
        // shows only in the cells.
        EXPECT_EQ(bar.value(), 1);
        EXPECT_TRUE(grid.hasFocus());
        // A value moved is an edit of the profile; a table without values changes nothing.
        EXPECT_EQ(f.main->state().saveEnabled(), c.after != c.before) << c.bar;
    }
}

TEST(EditorGrids, ANudgeClosesTheOpenBoxWithoutCopying) {
    Grids f;
    FlexGrid& temp = f.grid("grdTemp");
    setCells(temp, "IDX|Counts|Fahrenheit/1|300|70");
    f.click(temp, 1, 1);
    // The box is open over column 1 while the bar moves column 2: 70 becomes 70.1, and the 300
    // that remains shows that 999 was dropped.
    f.box("txtgrdTemp").setText(QStringLiteral("999"));
    f.get<QScrollBar>("scrlTemp").triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QApplication::processEvents();
    EXPECT_FALSE(f.box("txtgrdTemp").isVisible());
    EXPECT_EQ(cells(temp), "IDX|Counts|Fahrenheit/1|300|70.1");
}

}  // namespace
}  // namespace zeq
