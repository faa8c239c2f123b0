/*
 * Checks the routines that move point tables into grids and back, and the ones that shift grid
 * numbers when a scroll bar is clicked. The conversion tests set up a grid from a compact text,
 * run a writer or a reader, and compare the grid or the table as text again. Several readers also
 * trim the grid while they replace the table's points, so both sides are checked. A reader that
 * throws must leave the table as it was. The offset tests use a bar of range 0 to 2, where 1 is
 * rest, and expect it back at 1 after a step.
 */
#include "app/editor/modGridRoutines.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollBar>

#include "app/editor/GridCellEditor.h"
#include "common/VbError.h"
#include "profile/AnalogOutputs.h"
#include "profile/FreqRatio.h"
#include "profile/cls_Grid.h"
#include "tests/app/editor/GridCells.h"
#include "tests/app/support/FakeKeyboardService.h"

using namespace zeq;
using namespace zeq::modGridRoutines;
using zeq::test::cells;
using zeq::test::points;
using zeq::test::setCells;

namespace {

// X goes through a double while Y keeps the given text behind a "y", so "60" becomes the point
// (60, "y60") and a test can tell from a cell which of the two values it shows.
void addAll(cls_Grid& table, const QStringList& xs) {
    for (const QString& x : xs) table.Add(x.toDouble(), QStringLiteral("y") + x);
}

// The steam-density grid: 11 columns, no fixed row or column.
void makeSteamGrid(FlexGrid& grid) {
    // With nothing fixed, TextArray index k is row k / 11 and column k % 11 counted from 0, so
    // index 12 is the second cell of the second row.
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setCols(11);
    grid.setRows(11);
}

}  // namespace

TEST(GridConversions, ControlNamesLeaveOutTheMemberNumber) {
    QWidget widget;
    // Only an underscore followed by a number at the end is cut off. The underscore in "grd_Lin"
    // has letters after it and belongs to the name.
    for (const auto& [object, control] : {std::pair{"grdAnalogCal_3", "grdAnalogCal"},
                                          {"grdLin", "grdLin"},
                                          {"grd_Lin", "grd_Lin"}}) {
        widget.setObjectName(QString::fromLatin1(object));
        EXPECT_EQ(ControlName(widget), QString::fromLatin1(control));
    }
}

TEST(GridConversions, WritersShowEveryPointNumberedAndAnEmptyTableAsOneBlankRow) {
    FlexGrid grid;
    // Two old rows against an empty table: the writer has to remove one row and also clear the
    // value in the row it keeps.
    setCells(grid, "IDX|V/1|old/2|old");
    cls_Grid table;
    CollectionToGridX(grid, table);
    EXPECT_EQ(cells(grid), "IDX|V/1|");
    // The blank row is reused for the first point, so the numbering starts at 1 again and no empty
    // row stays in front.
    addAll(table, {"1.5", "2"});
    CollectionToGridX(grid, table);
    EXPECT_EQ(cells(grid), "IDX|V/1|1.5/2|2");

    // Three old rows shrink to one blank row and then grow to two. An old 9 left in a cell would
    // show up in either comparison.
    setCells(grid, "IDX|Fahrenheit|Viscosity/1|9|9/2|9|9/3|9|9");
    table.Clear();
    CollectionToGridXY(grid, table);
    EXPECT_EQ(cells(grid), "IDX|Fahrenheit|Viscosity/1||");
    addAll(table, {"60", "100"});
    CollectionToGridXY(grid, table);
    EXPECT_EQ(cells(grid), "IDX|Fahrenheit|Viscosity/1|60|y60/2|100|y100");
}

TEST(GridConversions, OnlyTheCalibrationGridShowsTheCalibrationList) {
    AnalogOutputs output;
    // The ordinary list and the calibration list get different values, so the rows shown tell
    // which list the writer chose. The calibration points must appear in the order they were
    // added, 20 before 10, not sorted.
    output.Add(4, 100);
    output.Add_Cal(20, 3000);
    output.Add_Cal(10, 1500);
    FlexGrid grid;
    setCells(grid, "IDX|GPM|Counts/1||");
    // The choice hangs on the grid's name without its member number, so "grdAnalogCal_2" counts as
    // "grdAnalogCal". The comparison minds case: "grdanalogcal" gets the ordinary list.
    for (const auto& [name, shown] : {std::pair{"grdAnalogCal", "1|20|3000/2|10|1500"},
                                      {"grdAnalogCal_2", "1|20|3000/2|10|1500"},
                                      {"grdanalogcal", "1|4|100"},
                                      {"grdAnalogOut_1", "1|4|100"}}) {
        grid.setName(QString::fromLatin1(name));
        CollectionToGridXY(grid, output);
        EXPECT_EQ(cells(grid), "IDX|GPM|Counts/" + QString::fromLatin1(shown)) << name;
    }
}

TEST(GridConversions, SteamGridSpreadsThePointsOverItsCellsAfterPointOne) {
    FlexGrid grid;
    makeSteamGrid(grid);
    cls_Grid table;
    // 121 points fill the 11 by 11 cells exactly. Point i has X = i * 0.5 and sits at index i - 1,
    // so point 2 is "1" at index 1 and point 121 is "60.5" at index 120. Y alternates between "1"
    // for odd and "0" for even points.
    for (int i = 1; i <= 121; ++i) table.Add(i * 0.5, QString::number(i % 2));
    CollectionToGridVor(grid, table);
    EXPECT_EQ(grid.Rows(), 11);
    // Point 1 has X 0.5, yet its cell stays blank. That is why the reader below gets 0 for it
    // while its Y survives.
    EXPECT_EQ(grid.TextArray(0), "");
    EXPECT_EQ(grid.TextArray(1), "1");  // point 2
    EXPECT_EQ(grid.TextArray(120), "60.5");

    // Point 1 comes back as 0; every point keeps its Y.
    GridToCollectionVor(grid, table);
    ASSERT_EQ(table.Count(), 121);
    EXPECT_EQ(table.Item(1), (XYPoint{"0", "1"}));
    EXPECT_EQ(table.Item(2), (XYPoint{"1", "0"}));
    EXPECT_EQ(table.Item(121), (XYPoint{"60.5", "1"}));

    // A count that is no multiple of the columns still gets a cell for every point.
    table.Clear();
    // Twelve points need a second row for the last one, at index 11. Rounding the row count down
    // to 12 / 11 = 1 would lose it.
    for (int i = 1; i <= 12; ++i) table.Add(i);
    CollectionToGridVor(grid, table);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextArray(11), "12");
    EXPECT_EQ(grid.TextArray(12), "");
    table.Clear();
    CollectionToGridVor(grid, table);
    // An empty table leaves this grid with no rows at all, unlike the other writers, which keep
    // one blank row.
    EXPECT_EQ(grid.Rows(), 0);
}

TEST(GridConversions, SteamGridReaderKeepsEveryCellAndReadsBlanksAsZero) {
    FlexGrid grid;
    makeSteamGrid(grid);
    // The tool tip is the name by which the reader's error message calls the grid.
    grid.setToolTipText("Steam Density");
    grid.setRows(1);
    grid.setTextArray(1, "1.50");
    cls_Grid table;
    GridToCollectionVor(grid, table);
    EXPECT_EQ(grid.Rows(), 1);
    // One row gives 11 points, trailing blanks included, because this reader does not trim the
    // grid. The table was empty before, so there is no earlier Y to give back and each point gets
    // 0.
    EXPECT_EQ(points(table), "0,0 1.5,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0 0,0");
    // A cell that holds no number is named, never stored as 0; the table stays as it was.
    grid.setTextArray(2, "abc");
    try {
        GridToCollectionVor(grid, table);
        ADD_FAILURE() << "stored";
    } catch (const VbError& e) {
        // This grid has no header to name the column, so the message gives its position counted
        // from 1: index 2 is column 3.
        EXPECT_EQ(e.description(),
                  "Steam Density row 1, column 3 holds \"abc\", which is not a number");
    }
    // The 11 points are those of the first, successful read.
    EXPECT_EQ(table.Count(), 11);
}

TEST(GridConversions, CompressibilityGridShowsFourTablesAsLongAsTheLongest) {
    cls_Grid a, b, c, d;
    FlexGrid grid;
    setCells(grid, "IDX|A|B|C|D/1|9|9|9|9");
    CollectionToGridCompCon(grid, a, b, c, d);
    EXPECT_EQ(cells(grid), "IDX|A|B|C|D/1||||");
    // One filled table is enough to set the row count. The other three columns stay blank beside
    // it.
    b.Add(7);
    CollectionToGridCompCon(grid, a, b, c, d);
    EXPECT_EQ(cells(grid), "IDX|A|B|C|D/1||7||");
    // The tables now hold 2, 1, 1 and 3 points, so d decides on three rows and the shorter columns
    // run out into blank cells.
    a.Add(1);
    a.Add(2);
    c.Add(3);
    d.Add(4);
    d.Add(5);
    d.Add(6);
    CollectionToGridCompCon(grid, a, b, c, d);
    EXPECT_EQ(cells(grid), "IDX|A|B|C|D/1|1|7|3|4/2|2|||5/3||||6");
}

TEST(GridConversions, ReadersDropABlankLastRowAndStoreNumberTexts) {
    // The expected points are written as "X,Y" with a space between points. The grid is compared
    // as well, since the reader may take its last row away.
    struct Case {
        const char* name;
        const char* grid;
        const char* points;
        const char* gridAfter;
    };
    // One column: the rows' X, Y empty.
    const Case oneColumn[] = {
        {"only row blank", "IDX|V/1|", "", "IDX|V/1|"},
        {"blank last row", "IDX|V/1|1.50/2|", "1.5,", "IDX|V/1|1.50"},
        {"blank rows in the middle", "IDX|V/1|1/2|/3|1E3/4|", "1, 1000,", "IDX|V/1|1/2|/3|1E3"},
    };
    // A sole blank row stays in the grid but yields no point. A blank row with a filled one below
    // it is stored as a point with empty texts, so 1, blank, 1E3, blank gives three points and
    // loses only row 4.
    for (const Case& c : oneColumn) {
        FlexGrid grid;
        setCells(grid, c.grid);
        cls_Grid table;
        // An old point that has to be gone after the read: the reader replaces the table's
        // contents and does not add to them.
        table.Add(99);
        GridToCollectionX(grid, table);
        EXPECT_EQ(points(table), c.points) << c.name;
        EXPECT_EQ(cells(grid), c.gridAfter) << c.name;
    }
    // Two columns: only rows with two numbers; both values through the number conversion.
    const Case twoColumns[] = {
        {"only row blank", "IDX|X|Y/1||", "", "IDX|X|Y/1||"},
        {"blank last row", "IDX|X|Y/1|1.50|2.0/2||", "1.5,2", "IDX|X|Y/1|1.50|2.0"},
        {"blank rows", "IDX|X|Y/1||/2|3|4/3||/4||", "3,4", "IDX|X|Y/1||/2|3|4/3||"},
        {"two blank rows at the end", "IDX|X|Y/1|1|2/2||/3||", "1,2", "IDX|X|Y/1|1|2/2||"},
    };
    // Here blank rows give no point wherever they stand. At most one blank last row leaves the
    // grid in a call: with rows 2 and 3 both blank, row 3 goes and row 2 stays.
    for (const Case& c : twoColumns) {
        for (bool generic : {true, false}) {
            FlexGrid grid;
            setCells(grid, c.grid);
            cls_Grid gridTable;
            FreqRatio ratioTable;
            // The cast makes the conditional yield the shared base type, so the reference binds to
            // the chosen table itself and the result can be read back through it.
            TablePoints& table = generic ? static_cast<TablePoints&>(gridTable) : ratioTable;
            table.Add(99, 99);
            GridToCollectionXY(grid, table);
            EXPECT_EQ(points(table), c.points) << c.name;
            EXPECT_EQ(cells(grid), c.gridAfter) << c.name;
        }
    }
    // Compressibility constants: each column down to its last filled cell, no number as 0.
    const Case fourColumns[] = {
        {"only row blank", "IDX|A|B|C|D/1||||", "", "IDX|A|B|C|D/1||||"},
        {"blank middle and last row", "IDX|A|B|C|D/1|1.50||3|4/2||||/3||||",
         "1.5,0//3,0/4,0", "IDX|A|B|C|D/1|1.50||3|4/2||||"},
        {"columns of their own lengths", "IDX|A|B|C|D/1|1|2||4/2|1.1|||/3|||3.3|",
         "1,0 1.1,0/2,0/0,0 0,0 3.3,0/4,0", "IDX|A|B|C|D/1|1|2||4/2|1.1|||/3|||3.3|"},
    };
    // A blank cell above a column's last filled one counts as 0, so that the later values keep
    // their row. Column C with only 3.3 in row 3 gives 0, 0, 3.3, while a column with no filled
    // cell gives an empty table.
    for (const Case& c : fourColumns) {
        FlexGrid grid;
        setCells(grid, c.grid);
        cls_Grid a, b, cc, d;
        GridToCollectionCompCon(grid, a, b, cc, d);
        const QString all = QStringList{points(a), points(b), points(cc), points(d)}.join('/');
        // Four empty tables still join with three slashes, so the empty expected text is turned
        // into "///".
        EXPECT_EQ(all, *c.points ? QString::fromLatin1(c.points) : QStringLiteral("///")) << c.name;
        EXPECT_EQ(cells(grid), c.gridAfter) << c.name;
    }
}

// No row the grid shows is stored short: a cell holding no number the profile keeps, or a point
// with one number of two, stops the reader, naming the cell, and the table keeps its points.
TEST(GridConversions, ReadersNameTheCellTheyCannotStoreAndLeaveTheTable) {
    // 1e999 is well formed but overflows a double, so it gets a message of its own. A row with one
    // of its two numbers is refused at its empty cell, whereas a wholly blank row is skipped.
    const struct {
        int columns;  // 1: X alone, 2: X and Y, 4: the compressibility constants
        const char* grid;
        const char* told;
    } cases[] = {
        {1, "IDX|V/1|1/2|x", "Table row 2, V holds \"x\", which is not a number"},
        {1, "IDX|V/1|1e999", "Table row 1, V holds \"1e999\", which is beyond any number the ZEQ holds"},
        {2, "IDX|X|Y/1|32|-0.001/2|40|1e999/3|50|7",
         "Table row 2, Y holds \"1e999\", which is beyond any number the ZEQ holds"},
        {2, "IDX|X|Y/1|-|7", "Table row 1, X holds \"-\", which is not a number"},
        {2, "IDX|X|Y/1|.|7", "Table row 1, X holds \".\", which is not a number"},
        {2, "IDX|X|Y/1|32|1/2|40|/3|50|7", "Table row 2, Y holds \"\", which is not a number"},
        {2, "IDX|X|Y/1||1", "Table row 1, X holds \"\", which is not a number"},
        {4, "IDX|A|B|C|D/1|1|x||", "Table row 1, B holds \"x\", which is not a number"},
    };
    for (const auto& c : cases) {
        FlexGrid grid;
        grid.setToolTipText("Table");
        setCells(grid, c.grid);
        cls_Grid a, b, cc, d;
        // All four tables get a marker point. In the last case column A holds a good 1 beside the
        // bad cell in B, and even so table a must keep its marker.
        for (cls_Grid* table : {&a, &b, &cc, &d}) table->Add(99, "9");
        try {
            // Each case runs one reader, chosen by its column count. Coming past these lines
            // without an exception is itself the failure.
            if (c.columns == 1) GridToCollectionX(grid, a);
            if (c.columns == 2) GridToCollectionXY(grid, a);
            if (c.columns == 4) GridToCollectionCompCon(grid, a, b, cc, d);
            ADD_FAILURE() << c.grid << ": stored";
        } catch (const VbError& e) {
            EXPECT_EQ(e.description(), c.told) << c.grid;
        }
        for (cls_Grid* table : {&a, &b, &cc, &d}) EXPECT_EQ(points(*table), "99,9") << c.grid;
    }
}

// The grids that show X alone give back each point's Y, after a removed row with the X it
// belongs to; a point typed anew takes the reader's own Y.
TEST(GridConversions, OneValueGridsGiveBackTheYTheyDoNotShow) {
    {
        cls_Grid table;
        table.Add(1.5, "0.25");
        table.Add(2, "");
        table.Add(3, "7");
        FlexGrid grid;
        setCells(grid, "IDX|V/1|");
        CollectionToGridX(grid, table);
        // The later points move up one row. Matching by row number alone would now give X 2 the
        // "0.25" of the removed point.
        grid.RemoveItem(1);
        // A new row with X 4, which no stored point has. This reader gives such a point an empty
        // Y.
        grid.AddItem("3\t4");
        GridToCollectionX(grid, table);
        EXPECT_EQ(points(table), "2, 3,7 4,");
    }
    {
        cls_Grid a, b, c, d;
        a.Add(1, "a1");
        a.Add(2, "a2");
        b.Add(5, "b1");
        b.Add(6, "b2");
        b.Add(7, "b3");
        c.Add(0.5, "");
        FlexGrid grid;
        setCells(grid, "IDX|A|B|C|D/1||||");
        CollectionToGridCompCon(grid, a, b, c, d);
        // The removed row holds the first point of a, b and c at once, so each column has to find
        // its remaining Y values by itself. Table c loses its only point and ends up empty.
        grid.RemoveItem(1);
        // Column D had no points, so the 9 is new. This reader gives a new point the Y "0", not an
        // empty text.
        grid.setTextMatrix(1, 4, "9");
        GridToCollectionCompCon(grid, a, b, c, d);
        EXPECT_EQ(QStringList({points(a), points(b), points(c), points(d)}).join('/'),
                  "2,a2/6,b2 7,b3//9,0");
    }
    {
        cls_Grid table;
        for (int i = 1; i <= 12; ++i) table.Add(i, QStringLiteral("s%1").arg(i));
        FlexGrid grid;
        makeSteamGrid(grid);
        CollectionToGridVor(grid, table);
        // Index 12 is the place of a 13th point, one past the table's end, so it counts as newly
        // typed and gets Y "0".
        grid.setTextArray(12, "13");
        GridToCollectionVor(grid, table);
        // The grid has two rows of 11 and this reader keeps each cell, so 12 points plus one typed
        // value come back as 22.
        ASSERT_EQ(table.Count(), 22);
        EXPECT_EQ(table.Item(1), (XYPoint{"0", "s1"}));
        EXPECT_EQ(table.Item(12), (XYPoint{"12", "s12"}));
        EXPECT_EQ(table.Item(13), (XYPoint{"13", "0"}));
        EXPECT_EQ(table.Item(22), (XYPoint{"0", "0"}));
    }
}

TEST(GridConversions, StoredNumbersComeBackInTheirNumberForm) {
    FlexGrid grid;
    // Four ways to type a number: with a closing zero, with an exponent, negative, and with a bare
    // point. After a trip through the table each shows in its plain form, so 1E3 turns into 1000.
    setCells(grid, "IDX|X|Y/1|1.50|1E3/2|-0.250|2.");
    FreqRatio table;
    GridToCollectionXY(grid, table);
    CollectionToGridXY(grid, table);
    EXPECT_EQ(cells(grid), "IDX|X|Y/1|1.5|1000/2|-0.25|2");
}

TEST(GridConversions, DroppingABlankLastRowHidesTheEditBox) {
    QWidget form;
    auto* grid = new FlexGrid(&form);
    auto* box = new QLineEdit(&form);
    new GridCellEditor(*grid, *box);
    setCells(*grid, "IDX|X|Y/1|1|2");
    // The form itself is not shown, so isVisible would be false throughout. isHidden tells whether
    // the box was hidden by a call of its own.
    box->show();
    FreqRatio table;
    GridToCollectionXY(*grid, table);
    EXPECT_FALSE(box->isHidden());  // nothing removed
    // This adds a blank row 2, which the next read drops. The removal is what hides the box, since
    // the same read without one left it showing.
    grid->setRows(3);
    GridToCollectionXY(*grid, table);
    EXPECT_TRUE(box->isHidden());
}

TEST(GridOffsets, ColumnNudgeAddsTheSingleStepToEveryNumericValue) {
    struct Case {
        int bar;
        Qt::KeyboardModifiers held;
        double step, shiftStep, ctrlStep;
        const char* before;
        const char* after;
        const char* status;
    };
    // Bar 0 subtracts and bar 2 adds. Only the Fahrenheit column moves, and cells with "abc" or
    // nothing stay as they are. With Shift and Control both held the Control step wins: 1E3 +
    // 100000 gives 101000.
    const Case cases[] = {
        {0, Qt::NoModifier, 0.1, 1, 10, "1|300|70/2|400|abc", "1|300|69.9/2|400|abc",
         "Offset Temperature by -0.1"},
        {2, Qt::NoModifier, 0.1, 1, 10, "1|0|25.15/2|0|20.5/3|0|", "1|0|25.25/2|0|20.6/3|0|",
         "Offset Temperature by 0.1"},
        {0, Qt::ShiftModifier, 0.1, 1, 10, "1|0|5", "1|0|4", "Offset Temperature by -1"},
        {2, Qt::ShiftModifier | Qt::ControlModifier, 1000, 10000, 100000, "1|0|1E3", "1|0|101000",
         "Offset Temperature by 100000"},
        {2, Qt::NoModifier, 0.3, 1, 10, "1|0|0", "1|0|0.3", "Offset Temperature by 0.3"},
    };
    for (const Case& c : cases) {
        FlexGrid grid;
        grid.setToolTipText("Temperature");
        setCells(grid, QStringLiteral("IDX|Counts|Fahrenheit/") + c.before);
        QScrollBar bar(Qt::Horizontal);
        bar.setRange(0, 2);
        bar.setValue(c.bar);
        QStringList status;
        FakeKeyboardService keyboard;
        keyboard.setModifiers(c.held);
        GridOffsetColumn(bar, grid, c.step, c.shiftStep, c.ctrlStep, keyboard,
                         [&](const QString& text) { status << text; });
        EXPECT_EQ(cells(grid), QStringLiteral("IDX|Counts|Fahrenheit/") + c.after) << c.before;
        EXPECT_EQ(status, QStringList{c.status});
        // The bar has to return to rest, or it would have no room to move the same way for the
        // next step.
        EXPECT_EQ(bar.value(), 1);
    }
}

TEST(GridOffsets, BarAtRestChangesNothing) {
    FlexGrid grid;
    setCells(grid, "IDX|Counts|Hertz/1|0|5");
    QScrollBar bar(Qt::Horizontal);
    bar.setRange(0, 2);
    bar.setValue(1);
    bool spoke = false;
    const FakeKeyboardService keyboard;
    // At rest neither routine may touch a cell, and the column nudge may not report an offset
    // either.
    GridOffsetColumn(bar, grid, 1000, 10000, 100000, keyboard,
                     [&](const QString&) { spoke = true; });
    GridOffsetSelectedRow(bar, grid, 1, 10, 100, keyboard);
    EXPECT_FALSE(spoke);
    EXPECT_EQ(cells(grid), "IDX|Counts|Hertz/1|0|5");
}

TEST(GridOffsets, SelectedRowStepsInWholeNumbersAndStopsAtZero) {
    struct Case {
        int bar;
        Qt::KeyboardModifiers held;
        double step;
        const char* value;
        const char* after;
    };
    // The step in the table applies with no key held. Shift takes the 10 and Control the 100
    // passed in the call below, so 7 becomes 107.
    const Case cases[] = {
        {0, Qt::ShiftModifier, 1, "3", "0"},  // 3 - 10, kept at 0
        {2, Qt::NoModifier, 1, "2.5", "4"},   // 3.5 to the even 4
        {2, Qt::NoModifier, 1, "1.5", "2"},   // 2.5 to the even 2
        {2, Qt::ControlModifier, 1, "7", "107"},
        {2, Qt::NoModifier, 2.5, "10", "12"},  // the step itself is a whole number: 2
        {0, Qt::NoModifier, 1, "abc", "abc"},
    };
    for (const Case& c : cases) {
        FlexGrid grid;
        setCells(grid, QStringLiteral("IDX|GPM|Counts/1|1|50/2|2|") + c.value + "/3|3|60");
        // Row 2 is selected but column 1 is current, so the test also shows that the routine moves
        // to the Counts column and leaves the neighbouring rows alone.
        grid.setRow(2);
        grid.setCol(1);
        QScrollBar bar(Qt::Horizontal);
        bar.setRange(0, 2);
        bar.setValue(c.bar);
        FakeKeyboardService keyboard;
        keyboard.setModifiers(c.held);
        GridOffsetSelectedRow(bar, grid, c.step, 10, 100, keyboard);
        EXPECT_EQ(cells(grid), QStringLiteral("IDX|GPM|Counts/1|1|50/2|2|") + c.after + "/3|3|60")
            << c.value;
        EXPECT_EQ(bar.value(), 1);
        EXPECT_EQ(grid.Col(), 2);
        EXPECT_EQ(grid.ColSel(), 2);
        EXPECT_EQ(grid.Row(), 2);
    }
    FlexGrid grid;
    setCells(grid, "IDX|GPM|Counts/1|1|50");
    grid.setRow(1);
    QScrollBar bar(Qt::Horizontal);
    bar.setRange(0, 2);
    bar.setValue(2);
    // A step of 40000 ends in a VbError here, although the column nudge accepts 100000. A caller
    // of this routine has to reckon with the exception.
    EXPECT_THROW(GridOffsetSelectedRow(bar, grid, 40000, 10, 100, FakeKeyboardService()), VbError);
}
