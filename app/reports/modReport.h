#pragma once

#include <QPageSize>
#include <QString>
#include <functional>

#include "app/reports/ReportLists.h"
#include "common/DbPathRecord.h"

namespace zeq {

class Profile;
class ReportSheet;
class ReportSteps;
struct Services;

// The profile report: a sheet made from the report template, filled with one profile, drawn
// into the PDF the user names and opened.
namespace modReport {

// The report template's file name in the program's data folder.
inline const QString TemplateFileName = QStringLiteral("zeq report template.xml");

// What a report needs of the program around it.
struct ReportContext {
    Services& services;  // the PDF file question, the message box, the PDF viewer
    // The main window's status line and its error report (LogError).
    std::function<void(const QString&)> setStatusText;
    std::function<void(const QString&)> logError;
    ReportLists lists;   // the editor's lists, read when the report starts
    QString dataFolder;  // holds the report template
    QPageSize pageSize;  // ReportPdfWriter::localePageSize() in the program
};

// Asks for the PDF ("Save Report As"), fills the sheet, writes and opens the PDF. Errors end the
// report (NotCreated), a template that cannot be read among them; steps the sheet refuses are
// passed over.
void CreateReport(Profile& profile, const ReportContext& context);

// The sheet's sections in report order (device, outputs, further meter blocks, meters); used by
// CreateReport, and alone where no PDF is wanted.
void FillSheet(ReportSteps& steps, Profile& profile, const ReportLists& lists);

// The name proposed for the PDF: the text without path separators, control characters, ".."
// and leading dots.
QString SafeFileName(const QString& name);

// The path chosen in the PDF question, with ".pdf" added when it has no such extension, split.
DbPathRecord PdfPath(const QString& chosen);
// The end of the PDF step: the status line, then the PDF opened (or why it could not be).
void OpenPdf(Services& services, const std::function<void(const QString&)>& setStatusText,
             const QString& pdfPath);
// A report that ends without its PDF: the description logged under the report's error text, and
// the status line says the report was not made.
void NotCreated(const std::function<void(const QString&)>& setStatusText,
                const std::function<void(const QString&)>& logError, const QString& description);
// A PDF that could not be written: not created, and shown.
void PdfNotWritten(Services& services, const std::function<void(const QString&)>& setStatusText,
                   const std::function<void(const QString&)>& logError,
                   const QString& description);

}  // namespace modReport

}  // namespace zeq
