#include "app/connection/ProfileTransfer.h"

#include <QToolBar>

#include "app/connection/WriteLog.h"
#include "app/services/Services.h"
#include "app/shell/frmMain.h"
#include "link/TVcomm.h"

namespace zeq {

ProfileTransfer::ProfileTransfer(frmMain& main) : m_main(main), m_watchdog(main.services().timers) {
    m_watchdog.expired = [this] { tmrReadWriteAlltimeout_Timer(); };
}

void ProfileTransfer::beginBusy() {
    if (!m_hourglass) m_hourglass.emplace();
    m_main.tbConnections().setEnabled(false);
    m_watchdog.start();
}

void ProfileTransfer::endBusy() {
    m_watchdog.stop();
    m_hourglass.reset();
    m_main.tbConnections().setEnabled(true);
}

void ProfileTransfer::releaseLink() {
    TVcomm& comm = m_main.comm();
    comm.StopRequesting();
    comm.setPortOpen(false);
    m_main.state().bSynchActive = false;
    m_history.clearPending();
    m_main.tbConnections().setEnabled(true);
}

void ProfileTransfer::StopSynch() {
    const bool running = m_watchdog.Enabled();
    releaseLink();
    if (!running) return;
    endBusy();
    m_main.setEnabled(true);
    m_main.setStatusText(QStringLiteral("Profile synch aborted by user."));
    if (m_main.writeLog().bWriteLogActive()) m_main.writeLog().StopWriteLog();
}

void ProfileTransfer::tmrReadWriteAlltimeout_Timer() {
    endBusy();
    m_main.setStatusText(QStringLiteral("Profile synch failed!!!"));
    // A stalled transfer must not go on behind the restored window.
    releaseLink();
    if (m_main.writeLog().bWriteLogActive()) m_main.writeLog().StopWriteLog();
}

}  // namespace zeq
