#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/reports/ReportSheet.h"

namespace zeq {

// A workbook of report sheets, made from a report template; it is never saved, only printed.
class ReportWorkbook {
public:
    // Workbooks.Add: a new workbook holding the template's sheets. A template that is missing
    // or unreadable is refused (1004).
    static ReportWorkbook Add(const QString& templatePath);

    // Sheets(index), from 1; outside the workbook: Subscript out of range.
    ReportSheet& Sheets(int32_t index);
    int32_t Count() const { return int32_t(m_sheets.size()); }
    // Worksheets.Add: a new empty sheet at the end.
    ReportSheet& addSheet();

private:
    std::vector<std::unique_ptr<ReportSheet>> m_sheets;
};

}  // namespace zeq
