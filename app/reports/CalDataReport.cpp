/*
 * Turns one calibration record into a PDF: it asks for the target file, loads the template, fills
 * the named places and the data table, then writes and opens the result. CreateCalDataReport runs
 * these steps in that order and hands the chosen file's name to FillCalDataDocument as the report
 * number. Errors are met at three levels: a refused filling step is shown and skipped, a VbError
 * from writing goes to PdfNotWritten, and other exceptions end the report in NotCreated.
 */
#include "app/reports/CalDataReport.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <optional>

#include "app/base/FilePickers.h"
#include "app/base/WaitCursor.h"
#include "app/reports/CalDataDocument.h"
#include "app/reports/CalDataTexts.h"
#include "app/reports/ReportSteps.h"
#include "app/reports/modReport.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "common/VbError.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"

namespace zeq::modReport {

namespace {

// Runs one filling step; a refusal is shown and the report goes on.
template <class Step>
void trapped(const std::function<void(const QString&)>& showError, Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        // Without a showError handler the description is dropped, and the next step still runs.
        if (showError) showError(errorDescription(e));
    }
}

// The column count and the text must come from the same `visible` list, because the text is one
// cell per line with no row marks. With 3 columns, one of them hidden, and 4 rows, the count is 2
// and the text has 2 * (4 + 1) = 10 lines.
void InsertDataTable(CalDataDocument& document, const udtCalDataTable& table,
                     const QList<bool>& visible) {
    const QString text = CalDataTexts::dataTableText(table, visible);
    // The table's text stays on the clipboard after the report, as it always has.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    document.InsertDataTable(table, CalDataTexts::visibleCount(table, visible), text);
}

}  // namespace

// Underscores go before the test, so "AB_12" proposes "AB12" and a tag of underscores alone falls
// back to the meter. Only that fallback needs a profile, and a null one then raises objectNotSet.
QString CalDataDefaultName(const udtCalData& uData, const Profile* profile) {
    const QString file = QString(uData.FieldTags.File).remove(u'_');
    if (!file.isEmpty()) return file;
    if (!profile) throw VbError::objectNotSet();
    const Meters& meters = ReportSteps::need(profile->mvarMeters());
    return ReportSteps::need(meters.Item(1)).SerialNumber();
}

void FillCalDataDocument(CalDataDocument& document, const udtCalData& uData,
                         const QString& reportNumber, const QList<bool>& visibleColumns,
                         const std::function<void(const QString&)>& showError) {
    const udtCalDataFieldTags& tags = uData.FieldTags;
    const std::pair<const char*, QString> places[] = {
        {"Custname", tags.Customer},
        {"Model", tags.Model},
        {"SN", tags.SerialNumber},
        {"CalDate", tags.DateModified},
        {"Tech", tags.tech},
        {"Notes", tags.Comment1 + QStringLiteral("\r\n") + tags.Comment2},
        {"Report", reportNumber},
        {"FooterReportNumber", reportNumber},
    };
    // Each place is trapped by itself, so one that the template refuses does not keep the later
    // ones or the table from being filled.
    for (const auto& place : places)
        trapped(showError,
                [&] { document.SetBookmarkText(QString::fromLatin1(place.first), place.second); });
    trapped(showError, [&] { InsertDataTable(document, uData.DataPoints, visibleColumns); });
}

void CreateCalDataReport(const udtCalData& uData, const CalDataReportContext& context) {
    const auto status = [&](const QString& text) {
        if (context.setStatusText) context.setStatusText(text);
    };
    try {
        const QString chosen = modCommonRoutines::GetPdfFileName(
            context.services.fileDialog, QStringLiteral("Save Cal Data Report As"),
            SafeFileName(CalDataDefaultName(uData, context.profile.get())));
        // An empty name ends the call before the status line or the cursor has been touched.
        if (chosen.isEmpty()) return;
        const DbPathRecord pdf = PdfPath(chosen);

        // Held in an optional so that the failure path below can end the wait cursor early;
        // otherwise it lasts to the end of the try block, or until an exception unwinds it before
        // NotCreated runs.
        std::optional<WaitCursor> hourglass(std::in_place);
        status(QStringLiteral("Starting Report Creation"));
        CalDataDocument document = CalDataDocument::fromTemplate(
            QDir(context.dataFolder).filePath(CalDataTemplateFileName));
        FillCalDataDocument(
            document, uData, pdf.FileName, context.visibleColumns, [&](const QString& description) {
                context.services.dialogs.MsgBox(description, MessageStyle::vbOKOnly, QString());
            });
        status(QStringLiteral("Report - Creating PDF"));
        try {
            document.writePdf(pdf.FullPath, context.pageSize);
        } catch (const VbError& e) {
            // The normal cursor must be back before PdfNotWritten reports the failure.
            hourglass.reset();
            PdfNotWritten(context.services, context.setStatusText, context.logError,
                          e.description());
            return;
        }
        OpenPdf(context.services, context.setStatusText, pdf.FullPath);
    } catch (const std::exception& e) {
        NotCreated(context.setStatusText, context.logError, errorDescription(e));
    }
}

}  // namespace zeq::modReport
