/*
 * Fills the editor's table grids from the profile's point tables, reads them back, and shifts a
 * grid's value column by a step. Filling drops the old rows, adds one row of texts per point and,
 * in grids that show X alone, parks each point's Y in the cell data of its X. Reading runs the
 * other way: the cells are first gathered into a list of number pairs, and only a complete list
 * replaces the table's points. A cell that raises on the way therefore leaves the table untouched,
 * though a blank last row may already be gone from the grid.
 */
#include "app/editor/modGridRoutines.h"

#include <QAbstractSlider>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "app/base/NumberEntry.h"
#include "app/base/modCommonRoutines.h"
#include "app/editor/GridCellEditor.h"
#include "app/services/modKeyboard.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "profile/AnalogChannel.h"
#include "profile/TablePoints.h"
#include "profile/cls_Grid.h"
#include "widgets/FlexGrid.h"

namespace zeq::modGridRoutines {

namespace {

// The two nudge routines test for these two positions only; any other value counts as up.
constexpr int kBarAtRest = 1;
constexpr int kBarDown = 0;
constexpr int32_t kValueCol = 2;

QString number(int32_t i) {
    return QString::number(i);
}

// Point i's X, or "" past the table's end.
QString CollectionItemX(int16_t i, const TablePoints& table) {
    // Points are numbered from 1, so an index equal to Count() is still the last point.
    return i > table.Count() ? QString() : table.Item(i).X;
}

// A cell the table cannot keep as it stands, named with its text and why.
VbError unstorableCell(const FlexGrid& grid, int32_t row, int32_t col, const QString& why) {
    return VbError::service(
        cCrypto::NotStored(CellName(grid, row, col), grid.TextMatrix(row, col), why));
}

// The number a cell holds; nothing when it is blank. A cell holding anything else raises,
// naming it: the table would otherwise be stored short of what the grid shows.
std::optional<double> storedNumber(const FlexGrid& grid, int32_t row, int32_t col) {
    // Cells of nothing but spaces count as blank here, while cellsEmpty compares the untrimmed
    // text: a last row holding only spaces is not dropped, but still yields no number.
    const QString text = grid.TextMatrix(row, col);
    if (text.trimmed().isEmpty()) return std::nullopt;
    if (const auto value = modCommonRoutines::NumericValue(text)) return value;
    const QString why = cCrypto::NumberFault(text, false);
    // NumberFault may find nothing to object to in a text NumericValue refused; the general reason
    // then keeps the message from ending without one.
    throw unstorableCell(grid, row, col, why.isEmpty() ? QStringLiteral("is not a number") : why);
}

// The table's points replaced with `points`, each read from the grid before the table changes.
template <typename Table, typename Y>
void replacePoints(Table& table, const QList<std::pair<double, Y>>& points) {
    table.Clear();
    for (const auto& [x, y] : points) table.Add(x, y);
}

// The cell showing point i's X keeps the point's Y.
void keepY(FlexGrid& grid, int32_t row, int32_t col, const TablePoints& table, int32_t i) {
    grid.setCellData(row, col, table.Item(int16_t(i)).Y);
}
// The Y the cell kept for its point; `typed` for a point typed anew.
QString keptY(const FlexGrid& grid, int32_t row, int32_t col, const QString& typed) {
    // The fallback applies only where the cell carries no data at all; a kept Y that is an empty
    // text is returned as it is.
    return grid.CellData(row, col).value_or(typed);
}

bool cellsEmpty(const FlexGrid& grid, int32_t row, int32_t firstCol, int32_t lastCol) {
    for (int32_t c = firstCol; c <= lastCol; ++c)
        if (!grid.TextMatrix(row, c).isEmpty()) return false;
    return true;
}

// A blank last data row is dropped; false when it is the only data row (nothing to read).
bool dropBlankLastRow(FlexGrid& grid, int32_t lastCol) {
    // Two rows mean the header and one data row. That row stays in the grid even when blank, and
    // the false tells the reader to empty the table instead.
    const int32_t last = grid.Rows() - 1;
    if (!cellsEmpty(grid, last, 1, lastCol)) return true;
    if (grid.Rows() == 2) return false;
    grid.RemoveItem(last);
    return true;
}

// Cutting the grid to one row removes the old data rows and keeps the header. The point callback
// gets numbers from 1 to count, which lets the plain points and the calibration list share this
// code.
template <typename Point>
void showPoints(FlexGrid& grid, int32_t count, const Point& point) {
    grid.setRows(1);
    if (count == 0) {
        grid.AddItem(QStringLiteral("1\t\t"));
        return;
    }
    QList<QStringList> rows;
    rows.reserve(count);
    for (int32_t i = 1; i <= count; ++i) {
        const XYPoint p = point(int16_t(i));
        rows.append({number(i), p.X, p.Y});
    }
    grid.AddRows(rows);
}

// The step as the single-precision number it is held in, read back at its seven digits.
double singleStep(double step) {
    // A plain cast back to double would carry the float's error into the cells: 0.1 would become
    // 0.100000001490116. Printed at seven digits it reads "0.1", which converts back to the double
    // 0.1.
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<float>(step),
                                   std::chars_format::general, 7)
                         .ptr;
    return ValueText::toDouble(QString::fromLatin1(buf, end - buf));
}

// Ctrl is asked first, so it wins when both keys are held.
double chosenStep(double step, double shiftStep, double ctrlStep, const KeyboardService& keyboard) {
    if (modKeyboard::CtrlDown(keyboard)) return ctrlStep;
    if (modKeyboard::ShiftDown(keyboard)) return shiftStep;
    return step;
}

}  // namespace

QString ControlName(const QWidget& control) {
    static const QRegularExpression memberSuffix(QStringLiteral("_\\d+$"));
    return control.objectName().remove(memberSuffix);
}

QString CellName(const FlexGrid& grid, int32_t row, int32_t col) {
    // Without a caption row the column is counted from the first one that is not fixed: with no
    // fixed columns, col 0 is "column 1". The row below is counted likewise, so row 1 under one
    // header row is "row 1".
    const QString column = grid.FixedRows() > 0
                               ? grid.TextMatrix(0, col).trimmed()
                               : QStringLiteral("column ") +
                                     QString::number(col - grid.FixedCols() + 1);
    return grid.ToolTipText() + QStringLiteral(" row ") +
           QString::number(row - grid.FixedRows() + 1) + QStringLiteral(", ") + column;
}

void CollectionToGridX(FlexGrid& grid, const TablePoints& table) {
    grid.setRows(1);
    if (table.Count() == 0) {
        grid.AddItem(QStringLiteral("1\t"));
        return;
    }
    QList<QStringList> rows;
    rows.reserve(table.Count());
    for (int32_t i = 1; i <= table.Count(); ++i) rows.append({number(i), table.Item(int16_t(i)).X});
    grid.AddRows(rows);
    // The Y values go in after AddRows, since the cells that carry them must exist first.
    for (int32_t i = 1; i <= table.Count(); ++i) keepY(grid, i, 1, table, i);
}

void CollectionToGridXY(FlexGrid& grid, const TablePoints& table) {
    showPoints(grid, table.Count(), [&](int16_t i) { return table.Item(i); });
}

void CollectionToGridXY(FlexGrid& grid, const AnalogChannel& table) {
    if (ControlName(grid) != u"grdAnalogCal") {
        // The cast picks the TablePoints overload; without it the call would come back to this
        // function and never end.
        CollectionToGridXY(grid, static_cast<const TablePoints&>(table));
        return;
    }
    showPoints(grid, table.Count_Cal(), [&](int16_t i) { return table.Item_Cal(i); });
}

void CollectionToGridVor(FlexGrid& grid, const TablePoints& table) {
    const int32_t count = table.Count();
    const int32_t cols = grid.Cols();
    grid.setRows(0);
    // Rounds up to whole rows: 10 points in 4 columns give (10 + 3) / 4 = 3 rows. The test keeps a
    // grid without columns from dividing by zero.
    grid.setRows(cols > 0 ? (count + cols - 1) / cols : 0);
    for (int32_t i = 0; i < count; ++i) {
        // The cell number i counts from 0 and the points from 1. Cell 0 stays blank but still
        // keeps the Y of point 1, so only that point's X is lost on the way back.
        grid.setTextArray(i, i == 0 ? QString() : table.Item(int16_t(i + 1)).X);
        keepY(grid, i / cols, i % cols, table, i + 1);
    }
}

void CollectionToGridCompCon(FlexGrid& grid, const TablePoints& A, const TablePoints& B,
                             const TablePoints& C, const TablePoints& D) {
    const TablePoints* const tables[] = {&A, &B, &C, &D};
    int32_t longest = 0;
    for (const TablePoints* table : tables) longest = std::max(longest, table->Count());
    grid.setRows(1);
    QList<QStringList> rows;
    rows.reserve(longest);
    for (int32_t n = 1; n <= longest; ++n) {
        const auto i = int16_t(n);
        rows.append({number(i), CollectionItemX(i, A), CollectionItemX(i, B), CollectionItemX(i, C),
                     CollectionItemX(i, D)});
    }
    grid.AddRows(rows);
    // Each column stops at its own table's count, because the padding cells below a shorter table
    // have no point to take a Y from.
    for (int32_t c = 1; c <= 4; ++c)
        for (int32_t i = 1; i <= tables[c - 1]->Count(); ++i) keepY(grid, i, c, *tables[c - 1], i);
    // Only the header is left when all four tables are empty; a blank row gives the user somewhere
    // to type.
    if (grid.Rows() == 1) {
        grid.setRows(2);
        grid.setTextMatrix(1, 0, QStringLiteral("1"));
    }
}

void GridToCollectionX(FlexGrid& grid, cls_Grid& table) {
    if (!dropBlankLastRow(grid, 1)) {
        table.Clear();
        return;
    }
    QList<std::pair<double, QString>> points;
    for (int32_t i = 1; i < grid.Rows(); ++i)
        if (const auto x = storedNumber(grid, i, 1))
            points.append({*x, keptY(grid, i, 1, QString())});
    replacePoints(table, points);
}

void GridToCollectionXY(FlexGrid& grid, TablePoints& table) {
    const int32_t rows = grid.Rows();
    if (!dropBlankLastRow(grid, 2)) {
        table.Clear();
        return;
    }
    // Fewer rows than before means the blank last row was removed, and the edit box could
    // otherwise stay open over a row that no longer exists.
    if (grid.Rows() < rows)
        if (GridCellEditor* editor = GridCellEditor::of(grid)) editor->box().hide();
    QList<std::pair<double, double>> points;
    for (int32_t i = 1; i < grid.Rows(); ++i) {
        const auto x = storedNumber(grid, i, 1);
        const auto y = storedNumber(grid, i, 2);
        // These test whether a number was found, not its value, so a point of 0 and 0 is stored.
        if (x && y) points.append({*x, *y});
        // A point takes both of its numbers; a row of neither holds nothing to keep.
        else if (x || y)
            throw unstorableCell(grid, i, x ? 2 : 1, QStringLiteral("is not a number"));
    }
    replacePoints(table, points);
}

void GridToCollectionVor(FlexGrid& grid, cls_Grid& table) {
    const int32_t cols = grid.Cols();
    // Spare cells in the last row count too: 10 points shown in 3 rows of 4 columns come back as
    // 12, the last two with X 0 and Y 0. With no columns the count is 0 and the divisions below
    // are never reached.
    const int32_t cells = grid.Rows() * cols;
    QList<std::pair<double, QString>> points;
    for (int32_t k = 0; k < cells; ++k) {
        const int32_t row = k / cols;
        const int32_t col = k % cols;
        points.append({storedNumber(grid, row, col).value_or(0.0),
                       keptY(grid, row, col, QStringLiteral("0"))});
    }
    replacePoints(table, points);
}

void GridToCollectionCompCon(FlexGrid& grid, cls_Grid& A, cls_Grid& B, cls_Grid& C, cls_Grid& D) {
    cls_Grid* const tables[] = {&A, &B, &C, &D};
    std::array<QList<std::pair<double, QString>>, 4> points;
    // When the only data row is blank, the four lists stay empty and the replacement at the end
    // clears all four tables.
    if (dropBlankLastRow(grid, 4)) {
        for (int32_t c = 1; c <= 4; ++c) {
            int32_t last = grid.Rows() - 1;
            while (last > 0 && grid.TextMatrix(last, c).isEmpty()) --last;
            // A column reading 5, blank, 7, blank has its last filled cell in row 3 and gives the
            // points 5, 0 and 7. A wholly blank column ends the search at row 0 and gives none.
            for (int32_t i = 1; i <= last; ++i)
                points[c - 1].append({storedNumber(grid, i, c).value_or(0.0),
                                      keptY(grid, i, c, QStringLiteral("0"))});
        }
    }
    // Runs after all four columns were read, so a bad cell in the last one leaves the first three
    // tables unchanged as well.
    for (int32_t c = 0; c < 4; ++c) replacePoints(*tables[c], points[c]);
}

void GridOffsetColumn(QAbstractSlider& bar, FlexGrid& grid, double step, double shiftStep,
                      double ctrlStep, const KeyboardService& keyboard, const StatusLine& status) {
    // Putting the bar back to rest further down changes its value again; this test makes that
    // second call of the handler end at once.
    if (bar.value() == kBarAtRest) return;
    double offset = singleStep(chosenStep(step, shiftStep, ctrlStep, keyboard));
    if (bar.value() == kBarDown) offset = -offset;
    status(QStringLiteral("Offset ") + grid.ToolTipText() + QStringLiteral(" by ") +
           ValueText::fromDouble(offset));
    for (int32_t i = 1; i < grid.Rows(); ++i) {
        if (const auto value = modCommonRoutines::NumericValue(grid.TextMatrix(i, kValueCol)))
            grid.setTextMatrix(i, kValueCol, ValueText::fromDouble(*value + offset));
    }
    bar.setValue(kBarAtRest);
    grid.SetFocus();
}

void GridOffsetSelectedRow(QAbstractSlider& bar, FlexGrid& grid, double step, double shiftStep,
                           double ctrlStep, const KeyboardService& keyboard) {
    if (bar.value() == kBarAtRest) return;
    const int32_t row = grid.RowSel();
    if (const auto value = modCommonRoutines::NumericValue(grid.TextMatrix(row, kValueCol))) {
        // The step is made whole before it is added, and the sum is rounded again because the cell
        // may hold a fraction. With 3 in the cell and a step of 5 downwards, the sum is -2 and 0
        // is written.
        int32_t offset = ValueText::roundToInt16(chosenStep(step, shiftStep, ctrlStep, keyboard));
        if (bar.value() == kBarDown) offset = -offset;
        const int32_t sum = ValueText::roundToInt32(*value + offset);
        grid.setTextMatrix(row, kValueCol, ValueText::fromInt(std::max(sum, 0)));
    }
    // Reached for a cell without a number too, so the bar is ready for the next nudge either way.
    bar.setValue(kBarAtRest);
    grid.setCol(kValueCol);
    grid.setColSel(kValueCol);
    grid.SetFocus();
}

}  // namespace zeq::modGridRoutines
