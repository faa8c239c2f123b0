#pragma once

#include <QString>
#include <QUrl>

#include "app/services/DialogService.h"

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
    // Opens a file the program wrote; when no program opens it, the message box says where it
    // was saved: "Saved <file>; no program to open it was found". Nothing for a path that
    // names no existing file.
    bool showSaved(const QString& path, DialogService& dialogs);

protected:
    virtual bool openUrl(const QUrl& url) = 0;
};

}  // namespace zeq
