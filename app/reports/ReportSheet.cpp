/*
 * Keeps one report sheet's cells in a vector of row vectors that grows only as far as cells are
 * touched, and guards each write with a bounds check. Public positions count from 1 and storage
 * from 0, so lookups subtract 1. Readers go through rowAt and cellAt, which create nothing;
 * writers go through rowFor, which may move the rows, so a row reference or pointer must be taken
 * after the last growth. Merged areas are kept free of overlaps and page breaks sorted without
 * duplicates.
 */
#include "app/reports/ReportSheet.h"

#include <algorithm>
#include <vector>

namespace zeq {

// The number 1004 is what makes ReportSteps::run pass over the error; with another number it would
// end the report.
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

// The row must be at least 1, since only the upper end is tested here.
const ReportSheet::Row* ReportSheet::rowAt(int32_t row) const {
    return row <= int32_t(m_rows.size()) ? &m_rows[size_t(row - 1)] : nullptr;
}

const ReportSheet::Cell* ReportSheet::cellAt(const CellAddress& cell) const {
    const Row* row = rowAt(cell.row);
    if (!row || cell.column > int32_t(row->size())) return nullptr;
    return &(*row)[size_t(cell.column - 1)];
}

// The slice has the full width asked for even when the row is shorter. Columns 2 to 5 of a row
// holding 3 cells give four cells: columns 2 and 3 copied, then two empty ones.
ReportSheet::Row ReportSheet::rowSlice(int32_t row, int32_t firstColumn, int32_t lastColumn) const {
    Row slice(size_t(lastColumn - firstColumn + 1));
    const Row* found = rowAt(row);
    if (!found) return slice;
    const Row& cells = *found;
    const int32_t last = std::min(lastColumn, int32_t(cells.size()));
    // When the row ends before firstColumn, the copy's end would lie before its start, so it is
    // skipped.
    if (last >= firstColumn)
        std::copy(cells.begin() + (firstColumn - 1), cells.begin() + last, slice.begin());
    return slice;
}

// Grows the sheet and the row but never shrinks either. Growing m_rows can move every row, which
// invalidates Row references and pointers obtained earlier.
ReportSheet::Row& ReportSheet::rowFor(int32_t row, int32_t lastColumn) {
    if (int32_t(m_rows.size()) < row) m_rows.resize(size_t(row));
    Row& cells = m_rows[size_t(row - 1)];
    if (int32_t(cells.size()) < lastColumn) cells.resize(size_t(lastColumn));
    return cells;
}

ReportSheet::Cell& ReportSheet::cellFor(const CellAddress& cell) {
    return rowFor(cell.row, cell.column)[size_t(cell.column - 1)];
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
    // An unformatted cell follows the default format as it stands when read, so a later
    // setDefaultFormat changes it too.
    return formatAt(found ? found->format : CellFormatTable::None);
}

void ReportSheet::setInteriorColorIndex(const CellRange& range, int32_t index) {
    changeFormat(range, [index](CellFormat& format) { format.interiorColorIndex = index; });
}

void ReportSheet::Merge(const CellRange& range) {
    check(range);
    for (const CellRange& merged : m_merges)
        if (merged.intersects(range))
            throw refusal(QStringLiteral("Merged areas may not overlap."));
    // A single cell is not recorded as a merge, yet it is still refused above when it lies in a
    // merged area.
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

    // Copying A1:A3 to A2 row by row would overwrite A2 before it was read, and A2 to A4 would all
    // repeat A1.
    if (source.intersects(target)) {
        // An overlapping destination reads the source as it was, from a copy taken first.
        std::vector<Row> copied;
        for (int32_t r = source.first.row; r <= source.last.row; ++r)
            copied.push_back(rowSlice(r, source.first.column, source.last.column));
        for (int32_t r = 0; r < source.rows(); ++r) {
            Row& row = rowFor(target.first.row + r, target.last.column);
            std::move(copied[size_t(r)].begin(), copied[size_t(r)].end(),
                      row.begin() + (target.first.column - 1));
        }
    } else {
        // Filled straight from the source rows: a report copies its meter block so.
        for (int32_t r = 0; r < source.rows(); ++r)
            pasteRow(source.first.row + r, source.first.column, source.last.column,
                     {target.first.row + r, target.first.column});
    }

    // Collected before the removal below, because a merge in the source may itself intersect the
    // target. Its shifted copy then survives although the original goes.
    QList<CellRange> pasted;
    for (const CellRange& merged : m_merges)
        if (source.contains(merged.first) && source.contains(merged.last))
            pasted.append(merged.offsetBy(dRows, dColumns));
    // A merge that only partly reaches into the target is removed whole, which keeps the merged
    // areas from overlapping.
    m_merges.removeIf([&](const CellRange& merged) { return merged.intersects(target); });
    m_merges.append(pasted);
}

void ReportSheet::pasteRow(int32_t sourceRow, int32_t firstColumn, int32_t lastColumn,
                           const CellAddress& destination) {
    // The destination row is grown before the source row is looked up, since growing m_rows could
    // leave `from` dangling.
    Row& row = rowFor(destination.row, destination.column - 1);
    // With the final length reserved, push_back does not reallocate, so `cell` stays valid even
    // where source and destination share a row.
    row.reserve(size_t(destination.column + lastColumn - firstColumn));
    const Row* from = rowAt(sourceRow);
    const Cell empty;
    // Cells past the row's end are constructed as copies, not made empty and then assigned:
    // a report pastes its meter block into rows nothing was written to yet.
    size_t into = size_t(destination.column - 1);
    for (int32_t c = firstColumn; c <= lastColumn; ++c, ++into) {
        const Cell& cell = from && c <= int32_t(from->size()) ? (*from)[size_t(c - 1)] : empty;
        if (into < row.size())
            row[into] = cell;
        else
            row.push_back(cell);
    }
}

double ReportSheet::ColumnWidth(int32_t column) const {
    const auto found = m_columnWidths.find(column);
    return found == m_columnWidths.end() ? m_standardWidth : found->second;
}

void ReportSheet::setColumnWidth(int32_t column, double points) {
    // Row 1 only completes an address, so that the column can be checked by the common test.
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
    // The search keeps the rows ascending: with breaks at 50 and 120, adding 80 inserts it between
    // them, and adding 120 again finds it and inserts nothing.
    const auto at = std::lower_bound(m_breakRows.begin(), m_breakRows.end(), before.row);
    if (at == m_breakRows.end() || *at != before.row) m_breakRows.insert(at, before.row);
}

void ReportSheet::setPrintRange(const CellRange& range) {
    check(range);
    m_printRange = range;
}

}  // namespace zeq
