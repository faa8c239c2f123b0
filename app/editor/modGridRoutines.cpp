#include "app/editor/modGridRoutines.h"

#include <QAbstractSlider>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/base/modCommonRoutines.h"
#include "app/editor/GridCellEditor.h"
#include "app/services/modKeyboard.h"
#include "common/ValueText.h"
#include "profile/AnalogChannel.h"
#include "profile/TablePoints.h"
#include "profile/cls_Grid.h"
#include "widgets/FlexGrid.h"

namespace zeq::modGridRoutines {

namespace {

constexpr int kBarAtRest = 1;
constexpr int kBarDown = 0;
constexpr int32_t kValueCol = 2;

QString number(int32_t i) {
    return QString::number(i);
}

// Point i's X, or "" past the table's end.
QString CollectionItemX(int16_t i, const TablePoints& table) {
    return i > table.Count() ? QString() : table.Item(i).X;
}

// The cell's text when numeric, else "0".
QString GridCellNumeric(int32_t row, int32_t col, const FlexGrid& grid) {
    const QString text = grid.TextMatrix(row, col);
    return modCommonRoutines::NumericValue(text) ? text : QStringLiteral("0");
}

// The cell showing point i's X keeps the point's Y.
void keepY(FlexGrid& grid, int32_t row, int32_t col, const TablePoints& table, int32_t i) {
    grid.setCellData(row, col, table.Item(int16_t(i)).Y);
}
// The Y the cell kept for its point; `typed` for a point typed anew.
QString keptY(const FlexGrid& grid, int32_t row, int32_t col, const QString& typed) {
    return grid.CellData(row, col).value_or(typed);
}

bool cellsEmpty(const FlexGrid& grid, int32_t row, int32_t firstCol, int32_t lastCol) {
    for (int32_t c = firstCol; c <= lastCol; ++c)
        if (!grid.TextMatrix(row, c).isEmpty()) return false;
    return true;
}

// A blank last data row is dropped; false when it is the only data row (nothing to read).
bool dropBlankLastRow(FlexGrid& grid, int32_t lastCol) {
    const int32_t last = grid.Rows() - 1;
    if (!cellsEmpty(grid, last, 1, lastCol)) return true;
    if (grid.Rows() == 2) return false;
    grid.RemoveItem(last);
    return true;
}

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
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<float>(step),
                                   std::chars_format::general, 7)
                         .ptr;
    return ValueText::toDouble(QString::fromLatin1(buf, end - buf));
}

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
    for (int32_t i = 1; i <= table.Count(); ++i) keepY(grid, i, 1, table, i);
}

void CollectionToGridXY(FlexGrid& grid, const TablePoints& table) {
    showPoints(grid, table.Count(), [&](int16_t i) { return table.Item(i); });
}

void CollectionToGridXY(FlexGrid& grid, const AnalogChannel& table) {
    if (ControlName(grid) != u"grdAnalogCal") {
        CollectionToGridXY(grid, static_cast<const TablePoints&>(table));
        return;
    }
    showPoints(grid, table.Count_Cal(), [&](int16_t i) { return table.Item_Cal(i); });
}

void CollectionToGridVor(FlexGrid& grid, const TablePoints& table) {
    const int32_t count = table.Count();
    const int32_t cols = grid.Cols();
    grid.setRows(0);
    grid.setRows(cols > 0 ? (count + cols - 1) / cols : 0);
    for (int32_t i = 0; i < count; ++i) {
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
    for (int32_t c = 1; c <= 4; ++c)
        for (int32_t i = 1; i <= tables[c - 1]->Count(); ++i) keepY(grid, i, c, *tables[c - 1], i);
    if (grid.Rows() == 1) {
        grid.setRows(2);
        grid.setTextMatrix(1, 0, QStringLiteral("1"));
    }
}

void GridToCollectionX(FlexGrid& grid, cls_Grid& table) {
    table.Clear();
    if (!dropBlankLastRow(grid, 1)) return;
    for (int32_t i = 1; i < grid.Rows(); ++i) {
        if (const auto x = modCommonRoutines::NumericValue(grid.TextMatrix(i, 1)))
            table.Add(*x, keptY(grid, i, 1, QString()));
    }
}

void GridToCollectionXY(FlexGrid& grid, TablePoints& table) {
    table.Clear();
    const int32_t rows = grid.Rows();
    if (!dropBlankLastRow(grid, 2)) return;
    if (grid.Rows() < rows)
        if (GridCellEditor* editor = GridCellEditor::of(grid)) editor->box().hide();
    for (int32_t i = 1; i < grid.Rows(); ++i) {
        const auto x = modCommonRoutines::NumericValue(grid.TextMatrix(i, 1));
        const auto y = modCommonRoutines::NumericValue(grid.TextMatrix(i, 2));
        if (x && y) table.Add(*x, *y);
    }
}

void GridToCollectionVor(FlexGrid& grid, cls_Grid& table) {
    table.Clear();
    const int32_t cols = grid.Cols();
    const int32_t cells = grid.Rows() * cols;
    for (int32_t k = 0; k < cells; ++k) {
        table.Add(modCommonRoutines::NumericValue(grid.TextArray(k)).value_or(0.0),
                  keptY(grid, k / cols, k % cols, QStringLiteral("0")));
    }
}

void GridToCollectionCompCon(FlexGrid& grid, cls_Grid& A, cls_Grid& B, cls_Grid& C, cls_Grid& D) {
    cls_Grid* const tables[] = {&A, &B, &C, &D};
    for (cls_Grid* table : tables) table->Clear();
    if (!dropBlankLastRow(grid, 4)) return;
    for (int32_t c = 1; c <= 4; ++c) {
        int32_t last = grid.Rows() - 1;
        while (last > 0 && grid.TextMatrix(last, c).isEmpty()) --last;
        for (int32_t i = 1; i <= last; ++i)
            tables[c - 1]->Add(ValueText::toDouble(GridCellNumeric(i, c, grid)),
                               keptY(grid, i, c, QStringLiteral("0")));
    }
}

void GridOffsetColumn(QAbstractSlider& bar, FlexGrid& grid, double step, double shiftStep,
                      double ctrlStep, const KeyboardService& keyboard, const StatusLine& status) {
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
        int32_t offset = ValueText::roundToInt16(chosenStep(step, shiftStep, ctrlStep, keyboard));
        if (bar.value() == kBarDown) offset = -offset;
        const int32_t sum = ValueText::roundToInt32(*value + offset);
        grid.setTextMatrix(row, kValueCol, ValueText::fromInt(std::max(sum, 0)));
    }
    bar.setValue(kBarAtRest);
    grid.setCol(kValueCol);
    grid.setColSel(kValueCol);
    grid.SetFocus();
}

}  // namespace zeq::modGridRoutines
