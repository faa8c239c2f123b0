#pragma once

#include <QList>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/reports/CellAddress.h"
#include "app/reports/CellFormat.h"
#include "app/reports/CellFormatTable.h"
#include "app/reports/CellRange.h"
#include "app/reports/CellValue.h"
#include "app/reports/ReportPageSetup.h"
#include "common/VbError.h"

namespace zeq {

// One sheet of a report workbook: typed cell values, cell formats, merged areas, column widths
// and row heights in points, horizontal page breaks and the print range.
//
// The sheet refuses an operation it cannot carry out (a cell outside the sheet, a page break
// that does not exist) with error number 1004, the refusal a report passes over; it never
// refuses a value.
class ReportSheet {
public:
    static constexpr int32_t MaxRows = 1048576;
    static constexpr int32_t MaxColumns = 16384;
    static constexpr int Refused = 1004;
    static VbError refusal(const QString& description);

    const QString& Name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    // Cells(row, column): the value as put, unchanged; nothing for a cell never written.
    void setValue(const CellAddress& cell, const CellValue& value);
    CellValue value(const CellAddress& cell) const;

    // The format of a cell; the sheet's default for a cell never formatted.
    const CellFormat& format(const CellAddress& cell) const;
    const CellFormat& defaultFormat() const { return m_defaultFormat; }
    void setDefaultFormat(const CellFormat& format) { m_defaultFormat = format; }
    // Applies `change` to the format of every cell of `range`; the result of `change` depends on
    // the format alone, so it runs once for each distinct format of the range.
    template <class Change>
    void changeFormat(const CellRange& range, Change&& change);
    // Interior.ColorIndex of a range (15: grey).
    void setInteriorColorIndex(const CellRange& range, int32_t index);

    // Merged areas show as one cell, the top-left one; they may not overlap.
    void Merge(const CellRange& range);
    std::optional<CellRange> mergeAt(const CellAddress& cell) const;
    const QList<CellRange>& merges() const { return m_merges; }

    // Copy and paste of everything: values, formats, borders, fills and the merged areas that
    // lie wholly in `source`, with `destination` as the new top-left corner. What the pasted
    // area held before is replaced; overlapping source and destination are allowed.
    void Copy(const CellRange& source, const CellAddress& destination);

    // Sizes in points; rows and columns not set have the standard size.
    double ColumnWidth(int32_t column) const;
    void setColumnWidth(int32_t column, double points);
    double RowHeight(int32_t row) const;
    void setRowHeight(int32_t row, double points);
    double StandardWidth() const { return m_standardWidth; }
    void setStandardWidth(double points) { m_standardWidth = points; }
    double StandardHeight() const { return m_standardHeight; }
    void setStandardHeight(double points) { m_standardHeight = points; }

    // HPageBreaks: counted from 1 in sheet order; a break's Location is the first cell (column
    // A) of the row it stands before. Adding a break where one stands changes nothing.
    int32_t HPageBreaksCount() const { return int32_t(m_breakRows.size()); }
    CellAddress HPageBreakLocation(int32_t j) const;
    void addHPageBreak(const CellAddress& before);
    const QList<int32_t>& hPageBreakRows() const { return m_breakRows; }

    std::optional<CellRange> PrintRange() const { return m_printRange; }
    void setPrintRange(const CellRange& range);
    const ReportPageSetup& PageSetup() const { return m_pageSetup; }
    void setPageSetup(const ReportPageSetup& setup) { m_pageSetup = setup; }

    // Refuses a cell or range outside the sheet.
    static void check(const CellAddress& cell);
    static void check(const CellRange& range);

private:
    struct Cell {
        CellValue value;
        CellFormatTable::Index format = CellFormatTable::None;
    };
    // The cells of one row, from column 1 to the last one touched.
    using Row = std::vector<Cell>;
    // Nothing for a row below the last one touched.
    const Row* rowAt(int32_t row) const;
    const Cell* cellAt(const CellAddress& cell) const;
    // Cells firstColumn to lastColumn of a row, empty ones for cells never written.
    Row rowSlice(int32_t row, int32_t firstColumn, int32_t lastColumn) const;
    Cell& cellFor(const CellAddress& cell);
    // Cells firstColumn to lastColumn of sourceRow put in from `destination` on, in another row.
    void pasteRow(int32_t sourceRow, int32_t firstColumn, int32_t lastColumn,
                  const CellAddress& destination);
    // The row, holding at least columns 1 to lastColumn.
    Row& rowFor(int32_t row, int32_t lastColumn);
    const CellFormat& formatAt(CellFormatTable::Index index) const {
        return index == CellFormatTable::None ? m_defaultFormat : m_formats.at(index);
    }

    QString m_name;
    // Row r at r - 1, up to the last row touched: a report fills its rows from the top.
    std::vector<Row> m_rows;
    CellFormatTable m_formats;
    CellFormat m_defaultFormat;
    QList<CellRange> m_merges;
    std::unordered_map<int32_t, double> m_columnWidths;
    std::unordered_map<int32_t, double> m_rowHeights;
    double m_standardWidth = 48;
    double m_standardHeight = 12.75;
    QList<int32_t> m_breakRows;
    std::optional<CellRange> m_printRange;
    ReportPageSetup m_pageSetup;
};

template <class Change>
void ReportSheet::changeFormat(const CellRange& range, Change&& change) {
    check(range);
    using Index = CellFormatTable::Index;
    std::vector<std::pair<Index, Index>> changed;  // format before, format after
    for (int32_t r = range.first.row; r <= range.last.row; ++r) {
        Row& row = rowFor(r, range.last.column);
        for (int32_t c = range.first.column; c <= range.last.column; ++c) {
            Index& index = row[size_t(c - 1)].format;
            const auto done =
                std::find_if(changed.begin(), changed.end(),
                             [index](const auto& pair) { return pair.first == index; });
            if (done == changed.end()) {
                CellFormat format = formatAt(index);
                change(format);
                changed.emplace_back(index, m_formats.intern(format));
                index = changed.back().second;
            } else {
                index = done->second;
            }
        }
    }
}

}  // namespace zeq
