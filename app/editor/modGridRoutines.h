#pragma once

#include <QString>
#include <functional>

class QAbstractSlider;
class QWidget;

namespace zeq {

class AnalogChannel;
class FlexGrid;
class KeyboardService;
class TablePoints;
class cls_Grid;

// Moving point tables between the editor's table grids and the profile, and the nudges of a
// grid's value column. A cell is numeric when modCommonRoutines::NumericValue reads it. A table
// grid has a header row 0, a number column 0 and data rows 1 to Rows - 1; the steam-density grid
// has no fixed cells and numbers its cells row x Cols + column. Nothing here traps errors: a
// failing grid or table raises to the caller.
namespace modGridRoutines {

// The name a grid's handlers know it by: the object name without the "_<n>" that tells the
// members of a control array apart ("grdAnalogCal_3" is "grdAnalogCal").
QString ControlName(const QWidget& control);

// A cell as a message names it: the table, the data row counted from 1, and the column's
// caption, or its number in a grid without a caption row ("Density row 1, Pounds/Gal").
QString CellName(const FlexGrid& grid, int32_t row, int32_t col);

// The grids that show a table's X alone keep each point's Y in the cell of its X (FlexGrid's
// CellData), so a store gives back the Y the table held, and it follows its X when rows are
// removed; a point typed anew takes the reader's own Y.

// Column 1 of the data rows shows the X of every point; an empty table one row "1" and a
// blank cell.
void CollectionToGridX(FlexGrid& grid, const TablePoints& table);
// Columns 1 and 2 show X and Y of every point; an empty table one row "1" and two blank cells.
void CollectionToGridXY(FlexGrid& grid, const TablePoints& table);
// A grid whose control name is exactly "grdAnalogCal" (case counts) shows the channel's
// calibration list.
void CollectionToGridXY(FlexGrid& grid, const AnalogChannel& table);
// Point k + 1 in cell k, with as many rows as every point needs; cell 0 is shown blank, so
// point 1 is not shown (it comes back as 0).
void CollectionToGridVor(FlexGrid& grid, const TablePoints& table);
// The X of tables A to D in columns 1 to 4, as many rows as the longest has points; a shorter
// table leaves its cells below blank; four empty tables one row "1" with four blank cells.
void CollectionToGridCompCon(FlexGrid& grid, const TablePoints& A, const TablePoints& B,
                             const TablePoints& C, const TablePoints& D);

// The readers drop a blank last row from the grid (a grid whose only data row is blank adds
// nothing), then replace the table's points with the rows, each through the table's number
// conversion, so "1.50" is stored as "1.5". No row the grid shows is left out without a word:
// a cell that holds no number the profile keeps ("-", "1e999") raises, naming the cell, and
// the table stays as it was.
// Blank rows hold nothing and add nothing; a point typed anew has an empty Y.
void GridToCollectionX(FlexGrid& grid, cls_Grid& table);
// A row with one of its two cells blank raises, naming that cell; a blank row adds nothing.
// Removing a blank last row also hides the grid's edit box.
void GridToCollectionXY(FlexGrid& grid, TablePoints& table);
// Every cell, blank or not, becomes a point (X the number or 0, Y 0 when typed anew); nothing
// is removed.
void GridToCollectionVor(FlexGrid& grid, cls_Grid& table);
// Each column is a table of its own, as long as its last filled cell: a blank cell below it
// adds no point, one above it stores X 0; a point typed anew has Y 0.
void GridToCollectionCompCon(FlexGrid& grid, cls_Grid& A, cls_Grid& B, cls_Grid& C, cls_Grid& D);

using StatusLine = std::function<void(const QString&)>;

// The change handler of a nudge bar (0 down, 1 at rest, 2 up): adds the step (Ctrl step while
// Ctrl is held, else the Shift step while Shift is, else the step; held in single precision)
// to every numeric cell of column 2, writes "Offset <tool tip> by <step>" to the status line,
// puts the bar back to 1 and gives the grid the focus. Does nothing at rest.
void GridOffsetColumn(QAbstractSlider& bar, FlexGrid& grid, double step, double shiftStep,
                      double ctrlStep, const KeyboardService& keyboard, const StatusLine& status);
// The same for the selection's end row alone, in whole 16-bit steps: the sum is rounded half
// to even and kept at 0 or above. Then column 2 of the current row is selected.
void GridOffsetSelectedRow(QAbstractSlider& bar, FlexGrid& grid, double step, double shiftStep,
                           double ctrlStep, const KeyboardService& keyboard);

}  // namespace modGridRoutines
}  // namespace zeq
