/*
 * Keeps a socat process running for the object's lifetime, joining two pseudo-terminals that are
 * reached through links in its temporary folder.
 */
#include "SocatPair.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

namespace zeq::test {

SocatPair::SocatPair() {
    m_socat.start("socat",
                  {"pty,raw,echo=0,link=" + hostSide(), "pty,raw,echo=0,link=" + deviceSide()});
    if (!m_socat.waitForStarted(5000)) return;
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        // socat makes its links some time after it has started, so both are polled for up to five
        // seconds.
        if (QFileInfo::exists(hostSide()) && QFileInfo::exists(deviceSide())) {
            m_ready = true;
            return;
        }
        QThread::msleep(10);
    }
}

SocatPair::~SocatPair() {
    if (m_socat.state() == QProcess::NotRunning) return;
    m_socat.terminate();
    if (!m_socat.waitForFinished(3000)) m_socat.kill();
    m_socat.waitForFinished(3000);
}

}  // namespace zeq::test
