/*
 * Builds a Qt file dialog from a Request, runs it modally and returns the first selected path, or
 * nothing when it is cancelled.
 */
#include "app/services/QtFileDialogService.h"

#include <QApplication>
#include <QFileDialog>

namespace zeq {

std::optional<QString> QtFileDialogService::choose(const Request& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.options.DialogTitle);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Qt then asks nothing before an existing file is chosen for saving.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(request.mode == Mode::Save ? QFileDialog::AcceptSave
                                                    : QFileDialog::AcceptOpen);
    // Accepts names of files that do not exist yet, as saving needs; this holds for Mode::Open
    // too.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.nameFilters.isEmpty()) {
        dialog.setNameFilters(request.nameFilters);
        dialog.selectNameFilter(request.selectedNameFilter);
    }
    QString suffix = request.options.DefaultExt;
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!request.options.InitDir.isEmpty()) dialog.setDirectory(request.options.InitDir);
    // Comes after setDirectory, because a full path here moves the dialog to its own folder and so
    // wins over InitDir.
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
    return files.first();
}

}  // namespace zeq
