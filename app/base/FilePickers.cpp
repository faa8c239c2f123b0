/*
 * Each picker fills a FileDialogOptions, hands it to the caller's file dialog service and turns a
 * cancelled choice into an empty text. The profile picker and the general one go through pick,
 * which reads the kind of dialog from the title; the database picker is bound to an open dialog
 * and the PDF picker to a save dialog, whatever their titles say. Those two also set the service's
 * file name before the dialog is shown.
 */
#include "app/base/FilePickers.h"

#include <QFileInfo>
#include <exception>

#include "app/base/ShowMessage.h"

namespace zeq {

namespace {

// Descriptions and patterns alternate between the "|" signs, so an entry is added or removed as a
// pair.
const QString kProfileFilter = QStringLiteral(
    "Profiles (*.tvp)|*.tvp|XML (*.xml)|*.xml|Fluid (*.fld)|*.fld|Text (*.txt)|*.txt");
// The history database is SQLite; its own kind comes first.
const QString kDatabaseFilter = QStringLiteral("History Database (*.db)|*.db|All (*.*)|*.*");
const QString kPdfFilter = QStringLiteral("Adobe PDF (*.pdf)|*.pdf|All (*.*)|*.*");

// Settings not given here keep the defaults of FileDialogOptions; GetDatabaseFileName and findFile
// fill in more afterwards.
FileDialogOptions options(const QString& title, const QString& filter) {
    FileDialogOptions options;
    options.DialogTitle = title;
    options.Filter = filter;
    return options;
}

// A save dialog for a title that begins with "Save", else an open dialog.
QString pick(FileDialogService& dialog, const FileDialogOptions& options) {
    // The match is exact: "Save profile" gives a save dialog, "save profile" or "Export" an open
    // one.
    const bool save = options.DialogTitle.left(4) == QLatin1String("Save");
    return (save ? dialog.ShowSave(options) : dialog.ShowOpen(options)).value_or(QString());
}

}  // namespace

namespace modCommonRoutines {

QString GetProfileFileName(FileDialogService& dialog, const QString& title) {
    try {
        return pick(dialog, options(title, kProfileFilter));
    } catch (const std::exception&) {
        return QString();
    }
}

QString GetDatabaseFileName(FileDialogService& dialog, const QString& title,
                            const QString& current) {
    FileDialogOptions settings = options(title, kDatabaseFilter);
    settings.InitDir = QFileInfo(current).absolutePath();
    // The name last chosen through another picker (a profile) would show its own folder.
    dialog.setFileName(current);
    return dialog.ShowOpen(settings).value_or(QString());
}

QString GetPdfFileName(FileDialogService& dialog, const QString& title,
                       const QString& defaultName) {
    try {
        // Stands inside the try, so a failure to set the name also gives an empty text.
        dialog.setFileName(defaultName);
        return dialog.ShowSave(options(title, kPdfFilter)).value_or(QString());
    } catch (const std::exception&) {
        return QString();
    }
}

}  // namespace modCommonRoutines

namespace modTVIcommon {

QString findFile(FileDialogService& dialog, DialogService& dialogs, const QString& DialogTitle,
                 const QString& Filter, int16_t FilterIndex, const QString& DefaultExt,
                 const QString& InitDir) {
    try {
        FileDialogOptions settings = options(DialogTitle, Filter);
        settings.FilterIndex = FilterIndex;
        settings.DefaultExt = DefaultExt;
        settings.InitDir = InitDir;
        return pick(dialog, settings);
    } catch (const std::exception& e) {
        ShowMessage(dialogs, QStringLiteral("Error in modCommonRoutines:findFile\r\n") +
                                 QString::fromUtf8(e.what()));
        return QString();
    }
}

}  // namespace modTVIcommon

}  // namespace zeq
