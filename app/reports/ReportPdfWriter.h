#pragma once

#include <QPageSize>
#include <QString>
#include <cstdint>

namespace zeq {

class ReportSheet;

// Draws a report sheet's print range straight into a PDF file (no printer, no PostScript):
// cell fills, texts in their fonts and number formats, borders and merged areas, fitted to the
// page width, on the pages ReportPagination gives. The file is written whole or not at all.
class ReportPdfWriter {
public:
    // A4, or Letter where the system's locale measures in US units.
    static QPageSize localePageSize();

    // Returns the number of pages written. A sheet without a print range, a file that cannot be
    // written ("PDF <path>: <why>", a named pipe or a device in its place included) or a drawing
    // that fails raises (VbError::service) with the reason; what stands at `path` is then left
    // as it was.
    static int32_t write(const ReportSheet& sheet, const QString& path, const QPageSize& pageSize);
};

}  // namespace zeq
