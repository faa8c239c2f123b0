#pragma once

#include <QString>
#include <QUrl>

namespace zeq {

// Opens a file with the desktop's program for its type ("open with Notepad / Excel / the PDF
// viewer"), by file URL, never by a command line. The program uses QtLauncherService; tests
// RecordingLauncherService.
class LauncherService {
public:
    virtual ~LauncherService() = default;

    // False, with nothing started, when `path` names no existing file or the desktop could not
    // open it.
    bool open(const QString& path);

protected:
    virtual bool openUrl(const QUrl& url) = 0;
};

}  // namespace zeq
