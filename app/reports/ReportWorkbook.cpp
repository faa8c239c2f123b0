/*
 * Builds a workbook through the template loader and hands out its sheets by an index that starts
 * at 1.
 */
#include "app/reports/ReportWorkbook.h"

#include "app/reports/ReportTemplate.h"

namespace zeq {

ReportWorkbook ReportWorkbook::Add(const QString& templatePath) {
    ReportWorkbook book;
    ReportTemplate::load(templatePath, book);
    return book;
}

ReportSheet& ReportWorkbook::Sheets(int32_t index) {
    if (index < 1 || index > Count()) throw VbError::subscriptOutOfRange();
    return *m_sheets[size_t(index - 1)];
}

ReportSheet& ReportWorkbook::addSheet() {
    // Sheets are held by pointer, so references already handed out survive the vector's growth.
    m_sheets.push_back(std::make_unique<ReportSheet>());
    m_sheets.back()->setName(QStringLiteral("Sheet%1").arg(Count()));
    return *m_sheets.back();
}

}  // namespace zeq
