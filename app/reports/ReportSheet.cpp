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

const ReportSheet::Cell* ReportSheet::cellAt(const CellAddress& cell) const {
    const auto row = m_rows.find(cell.row);
    if (row == m_rows.end() || cell.column > int32_t(row->second.size())) return nullptr;
    return &row->second[size_t(cell.column - 1)];
}

ReportSheet::Cell& ReportSheet::cellFor(const CellAddress& cell) {
    Row& row = m_rows[cell.row];
    if (int32_t(row.size()) < cell.column) row.resize(size_t(cell.column));
    return row[size_t(cell.column - 1)];
}

void ReportSheet::setValue(const CellAddress& cell, const CellValue& value) {
    check(cell);
    cellFor(cell).value = value;
}

CellValue ReportSheet::value(const CellAddress& cell) const {
    check(cell);
    const Cell* found = cellAt(cell);
    return found ? found->value : CellValue{};
}

const CellFormat& ReportSheet::format(const CellAddress& cell) const {
    const Cell* found = cellAt(cell);
    return found && found->format ? *found->format : m_defaultFormat;
}

CellFormat& ReportSheet::formatFor(const CellAddress& cell) {
    std::optional<CellFormat>& format = cellFor(cell).format;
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

    // Row by row, so an overlapping destination reads the source as it was.
    std::vector<Row> copied(size_t(source.rows()), Row(size_t(source.columns())));
    for (int32_t r = source.first.row; r <= source.last.row; ++r)
        for (int32_t c = source.first.column; c <= source.last.column; ++c)
            if (const Cell* found = cellAt({r, c}))
                copied[size_t(r - source.first.row)][size_t(c - source.first.column)] = *found;
    for (int32_t r = target.first.row; r <= target.last.row; ++r) {
        Row& row = m_rows[r];
        if (int32_t(row.size()) < target.last.column) row.resize(size_t(target.last.column));
        std::move(copied[size_t(r - target.first.row)].begin(),
                  copied[size_t(r - target.first.row)].end(),
                  row.begin() + (target.first.column - 1));
    }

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
