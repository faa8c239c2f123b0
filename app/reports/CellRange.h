#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "app/reports/CellAddress.h"

namespace zeq {

// The rectangle between two corner cells, held with `first` top-left and `last` bottom-right
// whichever corners it was given.
struct CellRange {
    CellAddress first;
    CellAddress last;

    CellRange() = default;
    CellRange(CellAddress a, CellAddress b);
    CellRange(int32_t row1, int32_t column1, int32_t row2, int32_t column2)
        : CellRange(CellAddress{row1, column1}, CellAddress{row2, column2}) {}

    // "A113:P336" or a single cell "A337". Nothing for any other text.
    static std::optional<CellRange> parse(const QString& text);

    int32_t rows() const { return last.row - first.row + 1; }
    int32_t columns() const { return last.column - first.column + 1; }
    qint64 cellCount() const { return qint64(rows()) * columns(); }
    bool contains(const CellAddress& cell) const {
        return cell.row >= first.row && cell.row <= last.row && cell.column >= first.column &&
               cell.column <= last.column;
    }
    bool intersects(const CellRange& other) const {
        return first.row <= other.last.row && other.first.row <= last.row &&
               first.column <= other.last.column && other.first.column <= last.column;
    }
    CellRange offsetBy(int32_t rows, int32_t columns) const {
        return {first.row + rows, first.column + columns, last.row + rows, last.column + columns};
    }
    QString toA1() const { return first.toA1() + QLatin1Char(':') + last.toA1(); }

    friend bool operator==(const CellRange&, const CellRange&) = default;
};

}  // namespace zeq
