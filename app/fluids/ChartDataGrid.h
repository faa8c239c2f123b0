#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace zeq {

// The data of an XY chart: series as column pairs (series s in columns 2s - 1, the X, and 2s,
// the Y), point r - 1 in row r, rows and columns counted from 1. A cell holds a value or no
// data; cells that rows or columns add hold no data until they are set.
class ChartDataGrid {
public:
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    // Adds columns without data, or drops the last ones.
    void setColumnCount(int columns);
    int RowCount() const { return m_rows; }
    void setRowCount(int rows);

    // Out-of-range rows and columns raise Subscript out of range.
    void setData(int row, int column, double value);
    void setNoData(int row, int column);
    std::optional<double> Data(int row, int column) const;

    // The legend text of a pair is the label of its first column.
    QString ColumnLabel(int column) const;
    void setColumnLabel(int column, const QString& label);

    // Every column and row deleted.
    void Clear();

private:
    struct Column {
        QString label;
        QList<std::optional<double>> cells;
    };
    Column& column(int column);
    const Column& column(int column) const;
    std::optional<double>& cell(int row, int column);

    QList<Column> m_columns;
    int m_rows = 0;
};

}  // namespace zeq
