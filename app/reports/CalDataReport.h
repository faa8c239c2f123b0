#pragma once

#include <QList>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>

#include "profile/udtCalData.h"

namespace zeq {

class CalDataDocument;
class Profile;
struct Services;

// The calibration-record report: one record filled into the document made from its template,
// drawn into the PDF the user names and opened.
namespace modReport {

// The template's file name in the program's data folder.
inline const QString CalDataTemplateFileName = QStringLiteral("cal data template.xml");

struct CalDataReportContext {
    Services& services;  // the PDF file question, the message boxes, the PDF viewer
    // The main window's status line and its error report (LogError).
    std::function<void(const QString&)> setStatusText;
    std::function<void(const QString&)> logError;
    QString dataFolder;  // holds the template
    QPageSize pageSize;  // ReportPdfWriter::localePageSize() in the program
    // The editor's profile: its first meter's serial number names a record without a file name.
    std::shared_ptr<Profile> profile;
    // Per data column: shown in the window's data grid (a column past the list is shown).
    QList<bool> visibleColumns;
};

// Asks for the PDF ("Save Cal Data Report As"), fills the document and writes and opens the
// PDF. Errors end the report with "Error in modReport : CreateReport" + CR LF + the description
// sent to logError; a named place or the table that cannot be filled is shown by its
// description alone and the report goes on.
void CreateCalDataReport(const udtCalData& uData, const CalDataReportContext& context);

// The fields of the record at their named places, then the data table; what the template
// refuses is shown through `showError` and passed over.
void FillCalDataDocument(CalDataDocument& document, const udtCalData& uData,
                         const QString& reportNumber, const QList<bool>& visibleColumns,
                         const std::function<void(const QString&)>& showError);

// The name proposed for the PDF: the record's file name, or the first meter's serial number.
QString CalDataDefaultName(const udtCalData& uData, const Profile* profile);

}  // namespace modReport

}  // namespace zeq
