/*
 * Runs the busy state around a profile transfer and undoes it on each way out. beginBusy locks the
 * toolbar, marks the transfer active and issues the request. endBusy restores the window, while a
 * user stop, a timeout or a link failure also releases the link and stops the write log.
 */
#include "app/connection/ProfileTransfer.h"

#include <QAction>
#include <QToolBar>

#include "app/connection/WriteLog.h"
#include "app/services/Services.h"
#include "app/shell/frmMain.h"
#include "link/TVcomm.h"

namespace zeq {

// Ten characters plus 22 dots make 32 in all.
const QString ProfileTransfer::kPlaceholderGUID = QStringLiteral("The GUI Id") + QString(22, u'.');

ProfileTransfer::ProfileTransfer(frmMain& main) : m_main(main), m_watchdog(main.services().timers) {
    m_watchdog.expired = [this] { tmrReadWriteAlltimeout_Timer(); };
}

void ProfileTransfer::showHistoryButtons() {
    m_main.tbConnectionsButton(4)->setEnabled(m_history.undoEnabled());
    m_main.tbConnectionsButton(5)->setEnabled(m_history.redoEnabled());
}

void ProfileTransfer::beginBusy(const std::function<bool()>& request) {
    if (!m_hourglass) m_hourglass.emplace();
    m_main.tbConnections().setEnabled(false);
    // Set before the request runs, so that linkFailed acts on a link error raised inside it;
    // m_active is then false and the watchdog stays off.
    m_active = true;
    // A refusal ends the transfer at once; the link's error inside the request may have.
    if (!request()) linkFailed();
    if (m_active) m_watchdog.start();
}

void ProfileTransfer::endBusy() {
    m_active = false;
    m_watchdog.stop();
    m_hourglass.reset();
    m_history.clearPending();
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
    // Sampled before anything is released: the link is let go even when idle, but the message and
    // the log stop belong to a running transfer.
    const bool running = m_active || m_watchdog.Enabled();
    releaseLink();
    if (!running) return;
    endBusy();
    m_main.setEnabled(true);
    m_main.setStatusText(QStringLiteral("Profile synch aborted by user."));
    m_main.writeLog().StopWriteLog();
}

void ProfileTransfer::tmrReadWriteAlltimeout_Timer() {
    stopTransfer(QStringLiteral("Profile synch failed!!!"));
}

void ProfileTransfer::stopTransfer(const QString& why) {
    endBusy();
    m_main.setStatusText(why);
    // A stalled transfer must not go on behind the restored window.
    releaseLink();
    m_main.writeLog().StopWriteLog();
}

void ProfileTransfer::linkFailed() {
    if (!m_active) return;
    // Clears m_active first, so a further failure reported while the link is being released
    // returns at the guard above.
    endBusy();
    releaseLink();
    m_main.writeLog().StopWriteLog();
}

}  // namespace zeq
