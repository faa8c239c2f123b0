/*
 * Hands existing files to openUrl() as file URLs, and showSaved() adds a message when that fails.
 */
#include "app/services/LauncherService.h"

#include <QDir>
#include <QFileInfo>

#include "app/services/MessageStyle.h"

namespace zeq {

bool LauncherService::open(const QString& path) {
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile()) return false;
    // Made absolute, as a relative path would not give a complete file URL.
    return openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

bool LauncherService::showSaved(const QString& path, DialogService& dialogs) {
    // Tested before open() as well, so that a missing file is not announced as saved.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    if (open(path)) return true;
    dialogs.MsgBox(QStringLiteral("Saved ") + QDir::toNativeSeparators(path) +
                       QStringLiteral("; no program to open it was found"),
                   MessageStyle::vbOKOnly + MessageStyle::vbInformation, QString());
    return false;
}

}  // namespace zeq
