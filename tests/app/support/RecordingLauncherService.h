#pragma once

#include <QList>
#include <QUrl>

#include "app/services/LauncherService.h"

namespace zeq {

// Records the files it is asked to open instead of starting a program.
class RecordingLauncherService : public LauncherService {
public:
    const QList<QUrl>& opened() const { return m_opened; }
    // What the desktop answers; true unless set.
    void setSucceeds(bool succeeds) { m_succeeds = succeeds; }

protected:
    bool openUrl(const QUrl& url) override {
        m_opened.append(url);
        return m_succeeds;
    }

private:
    QList<QUrl> m_opened;
    bool m_succeeds = true;
};

}  // namespace zeq
