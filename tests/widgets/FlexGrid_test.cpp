/*
 * Drives a FlexGrid through its texts, shape, selection, clip, headers, mouse and keys, and mostly
 * compares the outcome as one string from cells(), with '|' between columns and '/' between rows.
 * Grid row and column numbers include the fixed header row and number column, while Qt's items,
 * header sections and model indexes count data cells only, so a test that reaches into Qt has to
 * subtract the fixed counts. Tests that click or scroll must show the grid first, because item
 * positions depend on a real layout.
 */
#include "widgets/FlexGrid.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include "common/VbError.h"
#include "tests/support/GridText.h"

using namespace zeq;
using zeq::test::cells;

namespace {

// A grid with a header row and a number column, `rows` x `cols`, each cell "r,c".
void fill(FlexGrid& grid, int rows, int cols) {
    // The shape comes first, since a text set outside the current rows and columns raises 381.
    grid.setRows(rows);
    grid.setCols(cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid.setTextMatrix(r, c, QString("%1,%2").arg(r).arg(c));
}

// A filled grid on screen, so positions and scrolling are real.
bool showFilled(FlexGrid& grid, int rows, int cols, QSize size) {
    fill(grid, rows, cols);
    grid.resize(size);
    grid.show();
    // False if the window does not appear in time, so callers assert the result before they use
    // positions.
    return QTest::qWaitForWindowExposed(&grid);
}

// The order matters: setRow and setCol each collapse the selection to the current cell, so the
// opposite corner can only be set after both.
void select(FlexGrid& grid, int row, int col, int rowSel, int colSel) {
    grid.setRow(row);
    grid.setCol(col);
    grid.setRowSel(rowSel);
    grid.setColSel(colSel);
}

// The error number that `action` raises, or 0 when it runs through. Exceptions of other types are
// not caught here and fail the test.
int errorNumber(const std::function<void()>& action) {
    try {
        action();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

// Centre of a data cell in viewport coordinates.
QPoint cellCentre(const FlexGrid& grid, int row, int col) {
    // With one fixed row and one fixed column, grid cell 4,2 is Qt's item 3,1.
    return grid.visualItemRect(grid.item(row - grid.FixedRows(), col - grid.FixedCols())).center();
}

}  // namespace

TEST(FlexGrid, StartsWithOneFixedRowAndColumnAndEmptyCells) {
    FlexGrid grid;
    // The counts include the fixed row and column, so a new grid has a single data cell, 1,1,
    // which is also the current cell.
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Cols(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    // Header cells hold no numbers of their own.
    EXPECT_EQ(cells(grid), "|/|");
}

TEST(FlexGrid, CellTextsFixedOnesIncluded) {
    FlexGrid grid;
    fill(grid, 3, 3);
    EXPECT_EQ(cells(grid), "0,0|0,1|0,2/1,0|1,1|1,2/2,0|2,1|2,2");
    // Header items count from the first data column or row: item 1 across is grid column 2, and
    // item 0 down is grid row 1.
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "0,2");
    EXPECT_EQ(grid.verticalHeaderItem(0)->text(), "1,0");
    EXPECT_EQ(grid.TextArray(5), "1,2");  // row 1 x 3 columns + column 2
    // The flat index runs row by row: 8 = row 2 x 3 columns + column 2.
    grid.setTextArray(8, "last");
    EXPECT_EQ(grid.TextMatrix(2, 2), "last");
    grid.setRow(2);
    grid.setCol(1);
    EXPECT_EQ(grid.Text(), "2,1");
    grid.setText("current");
    EXPECT_EQ(grid.TextMatrix(2, 1), "current");
}

TEST(FlexGrid, BadIndexesAndValuesRaise) {
    FlexGrid grid;
    fill(grid, 3, 3);
    // In this 3 x 3 grid rows and columns run from 0 to 2 and flat indexes from 0 to 8. A bad
    // cell, row or column index raises 381, while a property set outside its range, such as
    // setRow(3), raises 380. The fixed row can neither be removed nor be pushed down by a row
    // added at 0.
    const std::vector<std::pair<std::function<void()>, int>> cases = {
        {[&] { grid.TextArray(9); }, 381},
        {[&] { grid.TextArray(-1); }, 381},
        {[&] { grid.TextMatrix(3, 0); }, 381},
        {[&] { grid.setTextMatrix(0, 3, "x"); }, 381},
        {[&] { grid.RemoveItem(0); }, 381},
        {[&] { grid.RemoveItem(3); }, 381},
        {[&] { grid.AddItem("x", 0); }, 381},
        {[&] { grid.AddItem("x", 4); }, 381},
        {[&] { grid.ColWidth(3); }, 381},
        {[&] { grid.setRow(3); }, 380},
        {[&] { grid.setColSel(-1); }, 380},
        {[&] { grid.setRows(0); }, 380},  // below the fixed row
        {[&] { grid.setFixedRows(2); }, 380},
        {[&] { grid.setColWidth(1, -5); }, 380},
        {[&] { grid.setCellData(0, 1, "y"); }, 381},  // a fixed cell keeps nothing
        {[&] { grid.CellData(3, 1); }, 381},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(errorNumber(cases[i].first), cases[i].second) << "case " << i;
    // Compares the whole grid afterwards, so a call that raised its error only after changing a
    // text would show here.
    EXPECT_EQ(cells(grid), "0,0|0,1|0,2/1,0|1,1|1,2/2,0|2,1|2,2");
}

TEST(FlexGrid, RowCounts) {
    FlexGrid grid;
    fill(grid, 3, 2);
    grid.setRows(5);
    EXPECT_EQ(cells(grid), "0,0|0,1/1,0|1,1/2,0|2,1/|/|");
    grid.setRows(1);  // only the header row stays
    EXPECT_EQ(cells(grid), "0,0|0,1");
    // The current row was 1, which is gone, so it falls back to the header row, the only one left.
    EXPECT_EQ(grid.Row(), 0);
    // The row that comes back is a new, empty one; the texts cut off by setRows(1) are not
    // restored.
    grid.setRows(2);
    EXPECT_EQ(cells(grid), "0,0|0,1/|");
}

TEST(FlexGrid, GridWithoutFixedRowsEmptiesToNoRows) {
    FlexGrid grid;
    // The fixed row has to go before the rows do: with one fixed row, setRows(0) raises 380.
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setRows(0);
    EXPECT_EQ(grid.Rows(), 0);
    grid.setClip("ignored");  // no cells: nothing to fill
    // Without an index the row is appended. Each TAB moves on one column, starting at column 0, so
    // "a\tb" fills both columns.
    grid.AddItem("a\tb");
    grid.AddItem("c\td");
    EXPECT_EQ(cells(grid), "a|b/c|d");
    EXPECT_FALSE(grid.horizontalHeader()->isVisible());
}

TEST(FlexGrid, FixingAndUnfixingKeepsTexts) {
    FlexGrid grid;
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    fill(grid, 3, 3);
    // Fixing turns the first row and column into Qt headers, so their texts have to move with
    // them: "0,1", until now the text of a data cell, becomes header item 0. Unfixing takes the
    // same way back.
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    EXPECT_EQ(cells(grid), "0,0|0,1|0,2/1,0|1,1|1,2/2,0|2,1|2,2");
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "0,1");
    EXPECT_EQ(grid.verticalHeaderItem(1)->text(), "2,0");
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    EXPECT_EQ(cells(grid), "0,0|0,1|0,2/1,0|1,1|1,2/2,0|2,1|2,2");
    EXPECT_EQ(grid.item(0, 0)->text(), "0,0");
}

TEST(FlexGrid, FixedRowNeedsADataRowBelowIt) {
    FlexGrid grid;
    grid.setFixedRows(0);
    grid.setRows(1);
    // With a single row nothing would remain below the fixed one. The rule binds setFixedRows, not
    // setRows: a grid whose row is already fixed may shrink to that row alone, as RowCounts shows.
    EXPECT_EQ(errorNumber([&] { grid.setFixedRows(1); }), 380);
    grid.setRows(2);
    grid.setFixedRows(1);
    EXPECT_EQ(grid.FixedRows(), 1);
}

TEST(FlexGrid, SettingRowOrColCollapsesTheSelection) {
    FlexGrid grid;
    fill(grid, 6, 4);
    select(grid, 2, 1, 4, 3);
    EXPECT_EQ(grid.RowSel(), 4);
    EXPECT_EQ(grid.ColSel(), 3);
    // A new row drops the selection in both directions: RowSel follows to 3 and ColSel returns to
    // the current column, 1.
    grid.setRow(3);
    EXPECT_EQ(grid.RowSel(), 3);
    EXPECT_EQ(grid.ColSel(), 1);
    grid.setColSel(3);
    grid.setCol(2);
    EXPECT_EQ(grid.ColSel(), 2);
    // The view shows the selection.
    select(grid, 2, 1, 4, 3);
    // Rows 2 to 4 by columns 1 to 3 make 3 x 3 = 9 cells.
    EXPECT_EQ(grid.selectedItems().size(), 9);
}

TEST(FlexGrid, ClipSpreadsOverTheSelection) {
    struct Case {
        const char* name;
        int row, col, rowSel, colSel;
        QString clip;
        QString expected;  // data rows 1 to 3, columns 1 to 3
    };
    // In a clip, TAB parts columns and CR parts rows. Filling starts at the top left cell of the
    // selection, whichever corner is the current one. Selected cells the text does not reach are
    // emptied, and text beyond the selection is dropped: "p" over 1,1 to 2,2 leaves "p" in 1,1 and
    // empties the other three, while the cells around them keep their "a".
    const std::vector<Case> cases = {
        {"one cell", 2, 2, 2, 2, "x", "a|a|a/a|x|a/a|a|a"},
        {"empty text empties the selection", 1, 1, 2, 3, "", "||/||/a|a|a"},
        {"one TAB empties the whole row", 1, 1, 1, 3, "\t", "||/a|a|a/a|a|a"},
        {"rows and columns", 1, 1, 2, 2, "p\tq\rr\ts", "p|q|a/r|s|a/a|a|a"},
        {"short text empties the rest", 1, 1, 2, 2, "p", "p||a/||a/a|a|a"},
        {"long text is cut at the selection", 3, 2, 3, 2, "p\tq\rr", "a|a|a/a|a|a/a|p|a"},
        {"upward selection fills from its top", 3, 3, 2, 2, "p\tq\rr\ts", "a|a|a/a|p|q/a|r|s"},
    };
    for (const Case& c : cases) {
        FlexGrid grid;
        grid.setRows(4);
        grid.setCols(4);
        for (int r = 1; r < 4; ++r)
            for (int col = 1; col < 4; ++col) grid.setTextMatrix(r, col, "a");
        select(grid, c.row, c.col, c.rowSel, c.colSel);
        grid.setClip(c.clip);
        QStringList rows;
        for (int r = 1; r < 4; ++r)
            rows << QStringList{grid.TextMatrix(r, 1), grid.TextMatrix(r, 2), grid.TextMatrix(r, 3)}
                        .join('|');
        EXPECT_EQ(rows.join('/'), c.expected) << c.name;
    }
}

TEST(FlexGrid, AddAndRemoveRows) {
    FlexGrid grid;
    grid.setCols(3);
    // Only the header row stays, so the first AddItem makes row 1. Its text starts at the number
    // column, which takes the "1".
    grid.setRows(1);
    grid.AddItem("1\ta\tb");
    grid.AddItem("2\tc\td\textra");  // parts beyond the last column are dropped
    // The new row takes index 1 and moves the rows from there on down by one. A text with one part
    // leaves the other columns empty.
    grid.AddItem("x", 1);
    EXPECT_EQ(cells(grid), "||/x||/1|a|b/2|c|d");
    grid.RemoveItem(1);
    EXPECT_EQ(cells(grid), "||/1|a|b/2|c|d");
    // From the bottom up, because removing row 1 first would turn row 2 into row 1.
    grid.RemoveItem(2);
    grid.RemoveItem(1);  // the last data row may go too
    EXPECT_EQ(grid.Rows(), 1);
}

// AddRows appends as AddItem does row by row; the new row header sections show the fixed
// column's texts, not numbers.
TEST(FlexGrid, AddRowsAppendsAfterTheLastRow) {
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(2);
    grid.setTextMatrix(1, 1, "kept");
    // A short list leaves the remaining columns empty and a long one loses its surplus. The empty
    // call after it adds no row.
    grid.AddRows({{"1", "a", "b"}, {"2", "c", "d", "extra"}, {"7"}});
    grid.AddRows({});
    EXPECT_EQ(cells(grid), "||/|kept|/1|a|b/2|c|d/7||");
    // Section 3 is grid row 4, since the header row has no section of its own.
    EXPECT_EQ(grid.model()->headerData(3, Qt::Vertical).toString(), "7");
}

TEST(FlexGrid, ANewTextOfAShownCellReachesTheView) {
    FlexGrid grid;
    grid.setFixedCols(0);
    fill(grid, 3, 2);
    // The spy starts after the fill, so it counts only the changes made below.
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    grid.setTextMatrix(1, 1, "new");
    grid.setTextMatrix(1, 1, "new");  // the same text again tells nothing
    ASSERT_EQ(changed.size(), 1);
    // Grid row 1 is model row 0 because of the header row. The column stays 1, as no column is
    // fixed.
    const QModelIndex cell = grid.model()->index(0, 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex(), cell);
    EXPECT_EQ(grid.model()->data(cell).toString(), "new");
    grid.Clear();  // no number column, so no row header texts to empty
    EXPECT_EQ(cells(grid), "|/|/|");
}

// What a cell keeps beside its text: through new texts, with its row when rows come and go; a
// cell made anew keeps nothing, and an empty text is something kept.
TEST(FlexGrid, CellDataStaysWithItsCell) {
    FlexGrid grid;
    grid.setCols(2);
    grid.setRows(1);
    grid.AddRows({{"1", "a"}, {"2", "b"}, {"3", "c"}});
    grid.setCellData(1, 1, "ya");
    grid.setCellData(2, 1, "");
    grid.setCellData(3, 1, "yc");
    grid.setTextMatrix(3, 1, "typed");
    // Removing row 1 moves "b" and "typed" up to rows 1 and 2, and the insertion at 1 moves them
    // back to 2 and 3. Their data must make both moves with them, and "ya" must not turn up in the
    // new row.
    grid.RemoveItem(1);
    grid.AddItem("new\tn", 1);
    // Writes "none" for a cell that keeps nothing, which sets it apart from one that keeps an
    // empty text, shown as "b=".
    const auto kept = [&] {
        QStringList all;
        for (int r = 1; r < grid.Rows(); ++r)
            all << grid.TextMatrix(r, 1) + '=' + grid.CellData(r, 1).value_or("none");
        return all.join(' ');
    };
    EXPECT_EQ(kept(), "n=none b= typed=yc");
    EXPECT_EQ(grid.CellData(0, 1), std::nullopt);  // the header row
    EXPECT_EQ(grid.CellData(1, 0), std::nullopt);  // the number column
    grid.setCellData(2, 1, "yb");
    grid.Clear();
    EXPECT_EQ(kept(), "=none =none =none");
    grid.setCellData(2, 1, "yb");
    // Cuts off row 2 with its "yb"; the rows made by growing again start without data.
    grid.setRows(2);
    grid.setRows(4);
    EXPECT_EQ(kept(), "=none =none =none");
}

TEST(FlexGrid, ClearEmptiesEveryCellAndKeepsTheShape) {
    FlexGrid grid;
    fill(grid, 3, 3);
    grid.Clear();
    EXPECT_EQ(grid.Rows(), 3);
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(cells(grid), "||/||/||");
}

TEST(FlexGrid, FormatStringSetsHeadersAlignmentAndWidths) {
    FlexGrid grid;
    grid.setRows(3);
    grid.setCols(4);
    grid.setTextMatrix(1, 1, "data");
    grid.setTextMatrix(2, 2, "data");
    // '|' parts the columns, and a leading '<', '^' or '>' aligns a column left, centred or right
    // without becoming part of its text. Trailing spaces stay in the text and count towards the
    // width.
    grid.setFormatString("IDX|<Fahrenheit        |^Mid|>Right");
    EXPECT_EQ(grid.Cols(), 4);
    EXPECT_EQ(grid.TextMatrix(0, 0), "IDX");
    EXPECT_EQ(grid.TextMatrix(0, 1), "Fahrenheit        ");
    EXPECT_EQ(grid.TextMatrix(0, 2), "Mid");
    EXPECT_EQ(grid.TextMatrix(0, 3), "Right");
    EXPECT_GT(grid.ColWidth(1), grid.ColWidth(2));
    const auto alignment = [&](int row, int col) {
        // Only the horizontal part is compared; an item's alignment may hold a vertical part too.
        return Qt::Alignment(grid.item(row - 1, col - 1)->textAlignment()) & Qt::AlignHorizontal_Mask;
    };
    // This cell gets its text after the format was set and must still follow the column's
    // alignment.
    grid.setTextMatrix(2, 3, "new cell");
    EXPECT_EQ(alignment(1, 1), Qt::AlignLeft);  // existing cells take the alignment too
    EXPECT_EQ(alignment(2, 2), Qt::AlignHCenter);
    EXPECT_EQ(alignment(2, 3), Qt::AlignRight);
    EXPECT_EQ(Qt::Alignment(grid.horizontalHeaderItem(2)->textAlignment()) & Qt::AlignRight,
              Qt::AlignRight);

    FlexGrid wider;
    wider.setFormatString("Item           |Value");
    FlexGrid narrow;
    narrow.setFormatString("Item|Value");
    // The two formats differ only in the spaces after "Item", so those alone must widen column 0
    // and leave column 1 as it was.
    EXPECT_GT(wider.ColWidth(0), narrow.ColWidth(0));
    EXPECT_EQ(wider.ColWidth(1), narrow.ColWidth(1));
}

TEST(FlexGrid, ColumnWidthsAndData) {
    FlexGrid grid;
    grid.setCols(3);
    grid.setColWidth(1, 1500);
    EXPECT_EQ(grid.ColWidth(1), 1500);  // 100 pixels at 96 dots per inch
    // Width 0 hides the column and any other width shows it again. Qt's column 1 is grid column 2;
    // grid column 0 is the vertical header, which is hidden as a whole.
    grid.setColWidth(2, 0);
    EXPECT_EQ(grid.ColWidth(2), 0);
    EXPECT_TRUE(grid.isColumnHidden(1));
    grid.setColWidth(2, 750);
    EXPECT_FALSE(grid.isColumnHidden(1));
    grid.setColWidth(0, 0);
    EXPECT_EQ(grid.ColWidth(0), 0);
    // The grid itself is not shown, so isVisible would be false in any case. isVisibleTo asks
    // whether the header would appear together with the grid.
    EXPECT_FALSE(grid.verticalHeader()->isVisibleTo(&grid));
    grid.setColData(2, -7);
    EXPECT_EQ(grid.ColData(2), -7);
    EXPECT_EQ(grid.ColData(1), 0);
}

TEST(FlexGrid, CellRectangleOfTheCurrentCell) {
    FlexGrid grid;
    ASSERT_TRUE(showFilled(grid, 4, 3, QSize(400, 300)));
    grid.setColWidth(1, 1500);
    grid.setColWidth(2, 900);
    grid.setRow(2);
    grid.setCol(2);
    EXPECT_EQ(grid.CellWidth(), 900);
    EXPECT_EQ(grid.CellLeft(), grid.ColWidth(0) + 1500 + 15);  // one pixel of frame
    grid.setRow(1);
    const int32_t firstTop = grid.CellTop();
    grid.setRow(2);
    // Row 2 starts where row 1 ends. Comparing the difference of the tops keeps the header's
    // height out of the sum.
    EXPECT_EQ(grid.CellTop() - firstTop, grid.CellHeight());
}

TEST(FlexGrid, UserSelectionReadsAsCurrentCellAndOtherCorner) {
    FlexGrid grid;
    ASSERT_TRUE(showFilled(grid, 8, 4, QSize(500, 400)));
    QSignalSpy clicks(&grid, &FlexGrid::Click);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 4, 2));
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.MouseRow(), 4);
    EXPECT_EQ(grid.MouseCol(), 2);
    EXPECT_EQ(clicks.count(), 1);

    // Extending upwards keeps the start as the current cell.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(grid, 2, 3));
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.RowSel(), 2);
    EXPECT_EQ(grid.ColSel(), 3);

    // A click on the number column selects the whole row, from column 1 to the last.
    const QHeaderView* numbers = grid.verticalHeader();
    // Section 2 is grid row 3; the click lands halfway down it.
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                      QPoint(5, numbers->sectionViewportPosition(2) + numbers->sectionSize(2) / 2));
    EXPECT_EQ(grid.MouseRow(), 3);
    EXPECT_EQ(grid.MouseCol(), 0);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.RowSel(), 3);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.ColSel(), 3);

    // The point lies in the header's first section, which is grid column 1 because the number
    // column is not part of this header.
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(grid.MouseRow(), 0);
    EXPECT_EQ(grid.MouseCol(), 1);
}

TEST(FlexGrid, OtherButtonsLeaveTheSelectionAndReachTheForm) {
    FlexGrid grid;
    ASSERT_TRUE(showFilled(grid, 8, 4, QSize(500, 400)));
    grid.setRow(2);
    QSignalSpy downs(&grid, &FlexGrid::MouseDown);
    QSignalSpy ups(&grid, &FlexGrid::MouseUp);
    QSignalSpy clicks(&grid, &FlexGrid::Click);
    const QPoint at = cellCentre(grid, 5, 3);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, at);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.MouseRow(), 5);
    ASSERT_EQ(downs.count(), 1);
    EXPECT_EQ(downs[0][0].value<int16_t>(), 2);  // right button
    EXPECT_EQ(downs[0][1].value<int16_t>(), 3);  // Shift + Ctrl
    // MouseDown reports its position from the grid's own corner, not the viewport's, and in twips,
    // 15 to a pixel.
    const QPoint inGrid = grid.viewport()->mapTo(&grid, at);
    EXPECT_FLOAT_EQ(downs[0][2].toFloat(), inGrid.x() * 15.0f);
    EXPECT_FLOAT_EQ(downs[0][3].toFloat(), inGrid.y() * 15.0f);
    EXPECT_EQ(ups.count(), 1);
    EXPECT_EQ(clicks.count(), 0);
}

TEST(FlexGrid, KeysAndScrolling) {
    FlexGrid grid;
    ASSERT_TRUE(showFilled(grid, 200, 3, QSize(300, 200)));
    QSignalSpy keys(&grid, &FlexGrid::KeyDown);
    QSignalSpy scrolls(&grid, &FlexGrid::Scroll);
    grid.setRow(150);  // out of view: the grid scrolls
    EXPECT_GE(scrolls.count(), 1);
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(keys.count(), 2);  // Shift itself comes first
    EXPECT_EQ(keys[0][0].value<int16_t>(), 16);
    // 46 is the code of Delete, and the 1 beside it is the shift state while Shift is held.
    EXPECT_EQ(keys[1][0].value<int16_t>(), 46);
    EXPECT_EQ(keys[1][1].value<int16_t>(), 1);
    QTest::keyClick(&grid, Qt::Key_Down);  // the grid's own cursor keys still move
    EXPECT_EQ(grid.Row(), 151);
}

TEST(FlexGrid, ExtenderMembers) {
    QWidget form;
    FlexGrid grid(&form);
    grid.setName("grdAnalogCal");
    grid.setIndex(3);
    grid.setLeft(150);
    grid.setTop(300);
    grid.setWidth(3000);
    grid.setHeight(1500);
    grid.setToolTipText("Analog Output 3");
    EXPECT_EQ(grid.Name(), "grdAnalogCal");
    EXPECT_EQ(grid.Index(), 3);
    // Positions and sizes are set in twips and land in pixels at 15 to 1: 150 becomes 10, 300
    // becomes 20, 3000 becomes 200 and 1500 becomes 100.
    EXPECT_EQ(grid.geometry(), QRect(10, 20, 200, 100));
    EXPECT_EQ(grid.Left(), 150);
    EXPECT_EQ(grid.Height(), 1500);
    EXPECT_EQ(grid.ToolTipText(), "Analog Output 3");
}
