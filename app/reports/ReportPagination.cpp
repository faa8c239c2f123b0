/*
 * Works out how a print range falls on paper: one factor for the width, then a single walk down
 * the rows that closes a page at a sheet break or before a row that would pass the page height.
 * The factor also shrinks the row heights, so pages needs the one the sheet is drawn with.
 */
#include "app/reports/ReportPagination.h"

#include <algorithm>

#include "app/reports/ReportSheet.h"

namespace zeq {

double ReportPagination::scale(const ReportSheet& sheet, const CellRange& print, double pageWidth) {
    if (!sheet.PageSetup().fitToWidth) return 1;
    double width = 0;
    for (int32_t c = print.first.column; c <= print.last.column; ++c) width += sheet.ColumnWidth(c);
    // A range 720 points wide on a 540 point page gives 0.75.
    return width > pageWidth && width > 0 ? pageWidth / width : 1;
}

QList<ReportPagination::Page> ReportPagination::pages(const ReportSheet& sheet,
                                                      const CellRange& print, double pageHeight,
                                                      double scale) {
    const QList<int32_t>& breaks = sheet.hPageBreakRows();
    // Breaks name the row that starts a new page and must ascend without repeats, as the walk
    // moves past each just once. One at or above the first printed row would split nothing and is
    // skipped.
    auto nextBreak = std::upper_bound(breaks.begin(), breaks.end(), print.first.row);
    QList<Page> pages;
    int32_t first = print.first.row;
    double used = 0;
    for (int32_t row = print.first.row; row <= print.last.row; ++row) {
        const double height = sheet.RowHeight(row) * scale;
        const bool manual = nextBreak != breaks.end() && *nextBreak == row;
        if (manual) ++nextBreak;
        // Rows 1 to 10 of 20 points on a 100 point page with a break at 4 give pages 1-3, 4-8 and
        // 9-10. A row taller than the page gets a page of its own, since the test on first
        // prevents an empty page before it.
        if (row > first && (manual || used + height > pageHeight)) {
            pages.append({first, row - 1});
            first = row;
            used = 0;
        }
        used += height;
    }
    pages.append({first, print.last.row});
    return pages;
}

}  // namespace zeq
