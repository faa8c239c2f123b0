/*
 * Puts any two corners in order and reads ranges from text.
 */
#include "app/reports/CellRange.h"

#include <algorithm>

namespace zeq {

CellRange::CellRange(CellAddress a, CellAddress b)
    : first{std::min(a.row, b.row), std::min(a.column, b.column)},
      last{std::max(a.row, b.row), std::max(a.column, b.column)} {}

std::optional<CellRange> CellRange::parse(const QString& text) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const auto a = CellAddress::parse(colon < 0 ? text : text.left(colon));
    // Without a colon both corners are the same cell. A second colon stays in this half, and
    // CellAddress::parse refuses it.
    const auto b = colon < 0 ? a : CellAddress::parse(text.mid(colon + 1));
    if (!a || !b) return std::nullopt;
    return CellRange(*a, *b);
}

}  // namespace zeq
