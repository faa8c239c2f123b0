#pragma once

#include <QList>
#include <cstdint>

#include "app/reports/CellRange.h"

namespace zeq {

class ReportSheet;

// How a sheet's print range falls onto pages: the page breaks of the sheet are kept, and a
// segment taller than a page breaks on its own before the row that does not fit.
class ReportPagination {
public:
    struct Page {
        int32_t firstRow;
        int32_t lastRow;
        friend bool operator==(const Page&, const Page&) = default;
    };

    // The factor that fits the print range's width into `pageWidth` points (at most 1, never
    // enlarging), or 1 when the sheet is not fitted to the width.
    static double scale(const ReportSheet& sheet, const CellRange& print, double pageWidth);
    // The pages of the print range for a page `pageHeight` points tall, rows drawn at `scale`.
    static QList<Page> pages(const ReportSheet& sheet, const CellRange& print, double pageHeight,
                             double scale);
};

}  // namespace zeq
