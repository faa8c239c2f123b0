#include "app/services/LauncherService.h"

#include <QFileInfo>

namespace zeq {

bool LauncherService::open(const QString& path) {
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile()) return false;
    return openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

}  // namespace zeq
