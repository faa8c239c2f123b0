#include "app/reports/ReportSheet.h"

#include <algorithm>
#include <vector>

namespace zeq {

VbError ReportSheet::refusal(const QString& description) {
    return {Refused, description};
}

void ReportSheet::check(const CellAddress& cell) {
    if (cell.row < 1 || cell.row > MaxRows || cell.column < 1 || cell.column > MaxColumns)
        throw refusal(QStringLiteral("The cell lies outside the sheet."));
}

void ReportSheet::check(const CellRange& range) {
    check(range.first);
    check(range.last);
}

void ReportSheet::setValue(const CellAddress& cell, const CellValue& value) {
    check(cell);
    m_cells[key(cell)].value = value;
}

CellValue ReportSheet::value(const CellAddress& cell) const {
    check(cell);
    const auto found = m_cells.find(key(cell));
    return found == m_cells.end() ? CellValue{} : found->second.value;
}

const CellFormat& ReportSheet::format(const CellAddress& cell) const {
    const auto found = m_cells.find(key(cell));
    if (found == m_cells.end() || !found->second.format) return m_defaultFormat;
    return *found->second.format;
}

CellFormat& ReportSheet::formatFor(const CellAddress& cell) {
    std::optional<CellFormat>& format = m_cells[key(cell)].format;
    if (!format) format = m_defaultFormat;
    return *format;
}

void ReportSheet::setInteriorColorIndex(const CellRange& range, int32_t index) {
    changeFormat(range, [index](CellFormat& format) { format.interiorColorIndex = index; });
}

void ReportSheet::Merge(const CellRange& range) {
    check(range);
    for (const CellRange& merged : m_merges)
        if (merged.intersects(range))
            throw refusal(QStringLiteral("Merged areas may not overlap."));
    if (range.cellCount() > 1) m_merges.append(range);
}

std::optional<CellRange> ReportSheet::mergeAt(const CellAddress& cell) const {
    for (const CellRange& merged : m_merges)
        if (merged.contains(cell)) return merged;
    return std::nullopt;
}

void ReportSheet::Copy(const CellRange& source, const CellAddress& destination) {
    check(source);
    const CellRange target(destination, CellAddress{destination.row + source.rows() - 1,
                                                    destination.column + source.columns() - 1});
    check(target);
    const int32_t dRows = target.first.row - source.first.row;
    const int32_t dColumns = target.first.column - source.first.column;

    std::vector<std::pair<uint64_t, Cell>> copied;
    for (int32_t r = source.first.row; r <= source.last.row; ++r)
        for (int32_t c = source.first.column; c <= source.last.column; ++c)
            if (const auto found = m_cells.find(key({r, c})); found != m_cells.end())
                copied.emplace_back(key({r + dRows, c + dColumns}), found->second);
    for (int32_t r = target.first.row; r <= target.last.row; ++r)
        for (int32_t c = target.first.column; c <= target.last.column; ++c)
            m_cells.erase(key({r, c}));
    for (auto& [cellKey, cell] : copied) m_cells[cellKey] = std::move(cell);

    QList<CellRange> pasted;
    for (const CellRange& merged : m_merges)
        if (source.contains(merged.first) && source.contains(merged.last))
            pasted.append(merged.offsetBy(dRows, dColumns));
    m_merges.removeIf([&](const CellRange& merged) { return merged.intersects(target); });
    m_merges.append(pasted);
}

double ReportSheet::ColumnWidth(int32_t column) const {
    const auto found = m_columnWidths.find(column);
    return found == m_columnWidths.end() ? m_standardWidth : found->second;
}

void ReportSheet::setColumnWidth(int32_t column, double points) {
    check(CellAddress{1, column});
    m_columnWidths[column] = points;
}

double ReportSheet::RowHeight(int32_t row) const {
    const auto found = m_rowHeights.find(row);
    return found == m_rowHeights.end() ? m_standardHeight : found->second;
}

void ReportSheet::setRowHeight(int32_t row, double points) {
    check(CellAddress{row, 1});
    m_rowHeights[row] = points;
}

CellAddress ReportSheet::HPageBreakLocation(int32_t j) const {
    if (j < 1 || j > m_breakRows.size())
        throw refusal(QStringLiteral("The sheet has no page break %1.").arg(j));
    return {m_breakRows[j - 1], 1};
}

void ReportSheet::addHPageBreak(const CellAddress& before) {
    check(before);
    if (before.row < 2) throw refusal(QStringLiteral("No page break can stand before row 1."));
    const auto at = std::lower_bound(m_breakRows.begin(), m_breakRows.end(), before.row);
    if (at == m_breakRows.end() || *at != before.row) m_breakRows.insert(at, before.row);
}

void ReportSheet::setPrintRange(const CellRange& range) {
    check(range);
    m_printRange = range;
}

}  // namespace zeq
