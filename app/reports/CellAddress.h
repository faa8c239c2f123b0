#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace zeq {

// One cell of a report sheet: row and column, both from 1 (row 2, column 3 is "C2").
struct CellAddress {
    int32_t row = 1;
    int32_t column = 1;

    // "C2", "AB113"; letters in either case. Nothing for any other text.
    static std::optional<CellAddress> parse(const QString& text);
    // "A" for 1, "Z" for 26, "AA" for 27; empty for a column below 1.
    static QString columnName(int32_t column);

    // The cell `rows` rows below (above for a negative count).
    CellAddress Offset(int32_t rows) const { return {row + rows, column}; }
    QString toA1() const { return columnName(column) + QString::number(row); }

    friend bool operator==(const CellAddress&, const CellAddress&) = default;
};

}  // namespace zeq
