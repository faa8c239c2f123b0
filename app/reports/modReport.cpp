/*
 * Turns one profile into a PDF: CreateReport asks for the target path, loads the template
 * workbook, fills its first sheet through FillSheet, then has writePdf draw the sheet and open the
 * result. ReportSteps carries the sheet and the status text through these stages, so setSheet has
 * to come before FillSheet and writePdf. Failures leave by two routes: a PdfFailure is logged, put
 * on the status line and shown in a message box, while other standard exceptions reach the log and
 * the status line only.
 */
#include "app/reports/modReport.h"

#include <QDir>
#include <optional>

#include "app/base/FilePickers.h"
#include "app/base/WaitCursor.h"
#include "app/reports/ReportChannels.h"
#include "app/reports/ReportColumns.h"
#include "app/reports/ReportDevice.h"
#include "app/reports/ReportMeters.h"
#include "app/reports/ReportPdfWriter.h"
#include "app/reports/ReportSteps.h"
#include "app/reports/ReportWorkbook.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "common/modTVIcommon.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"

namespace zeq::modReport {

namespace {

const QString kWhere = QStringLiteral("Error in modReport : CreateReport\r\n");

// The profile's serial number, or the first meter's when it has none.
QString defaultName(Profile& profile) {
    if (!profile.ZEQSerialNumber().isEmpty()) return profile.ZEQSerialNumber();
    const Meters& meters = ReportSteps::need(profile.mvarMeters());
    return ReportSteps::need(meters.Item(1)).SerialNumber();
}

// A PDF that cannot be written ends the report here.
struct PdfFailure {
    // The text of the VbError that stopped the writer. The struct has no std::exception base, so
    // the outer handler in CreateReport cannot take it; the inner one that names it must.
    QString description;
};

void writePdf(ReportSteps& steps, Profile& profile, const QString& pdfPath,
              const ReportContext& context) {
    steps.run([&] {
        const int32_t meters = ReportSteps::need(profile.mvarMeters()).Count();
        // From row 1, column A to column O of the last meter block. The last row grows by
        // MeterBlockRows per meter: two meters give 2 * MeterBlockRows + MeterBlockFirstRow.
        steps.sheet().setPrintRange(CellRange(
            1, A, meters * ReportDevice::MeterBlockRows + ReportDevice::MeterBlockFirstRow, O));
    });
    steps.status(QStringLiteral("Report - Creating PDF"));
    const ReportSheet& sheet = steps.sheet();
    // The drawing is called directly, not through steps.run, so that its VbError arrives here and
    // can be told apart from errors of the earlier steps.
    try {
        ReportPdfWriter::write(sheet, pdfPath, context.pageSize);
    } catch (const VbError& e) {
        throw PdfFailure{e.description()};
    }
    // Outside the try block: an error while opening a PDF already written does not count as a
    // PdfFailure.
    OpenPdf(context.services, context.setStatusText, pdfPath);
}

}  // namespace

DbPathRecord PdfPath(const QString& chosen) {
    // "June" becomes "June.pdf", "June.PDF" stays as it is, and "June.txt" becomes "June.txt.pdf".
    return modTVIcommon::SplitPath(chosen.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                                       ? chosen
                                       : chosen + QLatin1String(".pdf"));
}

void OpenPdf(Services& services, const std::function<void(const QString&)>& setStatusText,
             const QString& pdfPath) {
    // Calling an empty std::function throws, so a caller without a status line may pass none.
    const auto status = [&](const QString& text) {
        if (setStatusText) setStatusText(text);
    };
    status(QStringLiteral("Report - Finished PDF Creation"));
    // The result can be dropped because showSaved tells the user itself when no program opens the
    // file.
    services.launcher.showSaved(pdfPath, services.dialogs);
}

void NotCreated(const std::function<void(const QString&)>& setStatusText,
                const std::function<void(const QString&)>& logError, const QString& description) {
    if (logError) logError(kWhere + description);
    if (setStatusText) setStatusText(QStringLiteral("Report - Not created (see the Errors window)"));
}

void PdfNotWritten(Services& services, const std::function<void(const QString&)>& setStatusText,
                   const std::function<void(const QString&)>& logError,
                   const QString& description) {
    // Log and status line come first, so both are already set while the box waits for its answer.
    NotCreated(setStatusText, logError, description);
    services.dialogs.MsgBox(QStringLiteral("The PDF could not be written:\r\n") + description,
                            MessageStyle::vbOKOnly + MessageStyle::vbExclamation, QString());
}

QString SafeFileName(const QString& name) {
    QString safe;
    for (const QChar ch : name)
        if (ch.category() != QChar::Other_Control && ch != u'/' && ch != u'\\') safe.append(ch);
    // No step up and no hidden name: every ".." goes, then any dot left in front.
    while (safe.contains(QLatin1String(".."))) safe.remove(QLatin1String(".."));
    while (safe.startsWith(u'.')) safe.remove(0, 1);
    return safe;
}

void FillSheet(ReportSteps& steps, Profile& profile, const ReportLists& lists) {
    ReportDevice::writeIdentity(steps, profile);
    ReportDevice::writeBoardTemperature(steps, profile);
    ReportDevice::writeBoardOscillation(steps, profile);
    for (int16_t c = 1; c <= 4; ++c) ReportChannels::writeAnalogOutput(steps, profile, lists, c);
    for (int16_t c = 1; c <= 2; ++c) ReportChannels::writeFrequencyOutput(steps, profile, lists, c);
    // The further meter blocks are added before writeMeters fills them in.
    ReportDevice::addMeterPages(steps, profile);
    ReportMeters::writeMeters(steps, profile, lists);
}

void CreateReport(Profile& profile, const ReportContext& context) {
    try {
        const QString chosen = modCommonRoutines::GetPdfFileName(
            context.services.fileDialog, QStringLiteral("Save Report As"),
            SafeFileName(defaultName(profile)));
        // No name chosen: the report ends without a status text or a log entry.
        if (chosen.isEmpty()) return;
        const QString pdfPath = PdfPath(chosen).FullPath;

        // Held in an optional so that it can be ended before the scope closes.
        std::optional<WaitCursor> hourglass(std::in_place);
        ReportSteps steps(context.setStatusText);
        steps.status(QStringLiteral("Starting Report Creation"));
        // A template that cannot be read ends the report with its own refusal alone.
        ReportWorkbook book =
            ReportWorkbook::Add(QDir(context.dataFolder).filePath(TemplateFileName));
        // The sheet belongs to book and is passed by address, so book has to stay alive until
        // writePdf is done.
        steps.setSheet(&book.Sheets(1));
        FillSheet(steps, profile, context.lists);
        try {
            writePdf(steps, profile, pdfPath, context);
        } catch (const PdfFailure& failure) {
            // The wait cursor ends before the message box asks for a click.
            hourglass.reset();
            PdfNotWritten(context.services, context.setStatusText, context.logError,
                          failure.description);
        }
    } catch (const std::exception& e) {
        NotCreated(context.setStatusText, context.logError, errorDescription(e));
    }
}

}  // namespace zeq::modReport
