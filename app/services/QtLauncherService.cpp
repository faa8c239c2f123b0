/*
 * Passes a URL to the desktop's registered handler and returns Qt's verdict.
 */
#include "app/services/QtLauncherService.h"

#include <QDesktopServices>

namespace zeq {

bool QtLauncherService::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

}  // namespace zeq
