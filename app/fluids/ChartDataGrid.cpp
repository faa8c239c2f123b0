/*
 * Keeps a table of optional numbers column by column, each column with its own label and cell
 * list. Both resizing methods keep each list exactly m_rows long, so the row checks can test
 * against m_rows alone before indexing. Callers count from 1, the lists from 0.
 */
#include "app/fluids/ChartDataGrid.h"

#include "common/VbError.h"

namespace zeq {

void ChartDataGrid::setColumnCount(int columns) {
    if (columns < 0) throw VbError::subscriptOutOfRange();
    m_columns.resize(columns);
    // Columns just added have no cells yet; without this a valid row number would index past their
    // end.
    for (Column& c : m_columns) c.cells.resize(m_rows);
}

void ChartDataGrid::setRowCount(int rows) {
    if (rows < 0) throw VbError::subscriptOutOfRange();
    // Remembered even without columns, so that columns added later get this many rows.
    m_rows = rows;
    for (Column& c : m_columns) c.cells.resize(rows);
}

ChartDataGrid::Column& ChartDataGrid::column(int c) {
    if (c < 1 || c > ColumnCount()) throw VbError::subscriptOutOfRange();
    return m_columns[c - 1];
}

const ChartDataGrid::Column& ChartDataGrid::column(int c) const {
    if (c < 1 || c > ColumnCount()) throw VbError::subscriptOutOfRange();
    return m_columns[c - 1];
}

std::optional<double>& ChartDataGrid::cell(int row, int c) {
    Column& col = column(c);
    if (row < 1 || row > m_rows) throw VbError::subscriptOutOfRange();
    return col.cells[row - 1];
}

void ChartDataGrid::setData(int row, int c, double value) {
    cell(row, c) = value;
}

void ChartDataGrid::setNoData(int row, int c) {
    cell(row, c).reset();
}

std::optional<double> ChartDataGrid::Data(int row, int c) const {
    const Column& col = column(c);
    if (row < 1 || row > m_rows) throw VbError::subscriptOutOfRange();
    return col.cells[row - 1];
}

QString ChartDataGrid::ColumnLabel(int c) const {
    return column(c).label;
}

void ChartDataGrid::setColumnLabel(int c, const QString& label) {
    column(c).label = label;
}

void ChartDataGrid::Clear() {
    m_columns.clear();
    m_rows = 0;
}

}  // namespace zeq
