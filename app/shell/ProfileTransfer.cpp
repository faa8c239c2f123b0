#include "app/shell/ProfileTransfer.h"

#include <QAction>
#include <QToolBar>
#include <utility>

#include "app/base/NumberEntry.h"
#include "app/connection/WriteLog.h"
#include "app/services/DialogService.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "app/shell/MainStatusBar.h"
#include "app/shell/frmMain.h"
#include "link/TVcomm.h"

namespace zeq {

const QString ProfileTransfer::kPlaceholderGUID = QStringLiteral("The GUI Id") + QString(22, u'.');

ProfileTransfer::ProfileTransfer(frmMain& main) : m_main(main), m_watchdog(main.services().timers) {
    m_watchdog.expired = [this] { tmrReadWriteAlltimeout_Timer(); };
}

void ProfileTransfer::showHistoryButtons() {
    m_main.tbConnectionsButton(4)->setEnabled(m_history.undoEnabled());
    m_main.tbConnectionsButton(5)->setEnabled(m_history.redoEnabled());
}

bool ProfileTransfer::claim(LinkJob job) {
    m_main.AbortDeviceScan(job);
    if (!m_main.state().linkOwner.take(job)) return false;
    m_job = job;
    return true;
}

void ProfileTransfer::beginBusy(const QString& BusID, const std::function<bool()>& request) {
    if (!m_hourglass) m_hourglass.emplace();
    m_main.tbConnections().setEnabled(false);
    m_active = true;
    m_silent = false;
    // A refusal ends the transfer at once; the link's error inside the request may have.
    if (!request()) {
        linkFailed();
        return;
    }
    m_silent = true;
    if (!m_active) return;
    m_watchdog.start();
    m_main.setStatusText(waitingText(BusID));
    // The bar the last transfer left full would tell of a transfer that is over.
    m_main.sbStatusBar().pbUpdate(0);
}

bool ProfileTransfer::beginWrite(const std::function<bool()>& request, bool backedUp) {
    m_active = true;
    m_writing = true;
    m_backedUp = backedUp;
    m_silent = false;
    // A refusal, or a link that failed at once (a socket that never connected), has ended the
    // transfer through the link's error.
    if (!request() || !m_active) return false;
    m_silent = true;
    return true;
}

bool ProfileTransfer::unanswered(const QString& BusID) const {
    // The link names bus "0" when its port or socket failed, not the device.
    return m_active && m_silent && BusID != QStringLiteral("0");
}

QString ProfileTransfer::noAnswerText(QString BusID) {
    return QStringLiteral("No answer from bus ") + cCrypto::PadTo2(BusID) +
           QStringLiteral(": check the bus id, the access token and the connection");
}

QString ProfileTransfer::waitingText(QString BusID) {
    return QStringLiteral("Waiting for the ZEQ (bus ") + cCrypto::PadTo2(BusID) +
           QStringLiteral(") to answer ...");
}

void ProfileTransfer::endBusy() {
    m_main.state().linkOwner.release(m_job);
    m_active = false;
    m_writing = false;
    m_backedUp = false;
    m_watchdog.stop();
    m_hourglass.reset();
    m_history.clearPending();
    m_main.tbConnections().setEnabled(true);
}

void ProfileTransfer::releaseLink() {
    TVcomm& comm = m_main.comm();
    comm.StopTransfer();
    comm.StopRequesting();
    comm.setPortOpen(false);
    m_main.state().bSynchActive = false;
    m_history.clearPending();
    m_main.tbConnections().setEnabled(true);
}

void ProfileTransfer::StopSynch() {
    if (writing() &&
        m_main.services().dialogs.MsgBox(
            QStringLiteral("Stop the write? The ZEQ will be left partly written."),
            MessageStyle::vbYesNo + MessageStyle::vbQuestion + MessageStyle::vbDefaultButton2,
            QString()) != MessageStyle::vbYes)
        return;
    stopByUser();
}

void ProfileTransfer::stopByUser() {
    // The write may have ended while the operator was asked.
    if (!running()) {
        releaseLink();
        return;
    }
    m_main.setEnabled(true);
    // A read of its own is no synch: the words name what was stopped.
    const bool read = !m_writing && !m_main.state().bSynchActive;
    stopTransfer(read ? QStringLiteral("Profile read aborted by user.")
                      : QStringLiteral("Profile synch aborted by user."));
}

void ProfileTransfer::stopToClose() {
    m_backedUp = false;
    stopByUser();
}

void ProfileTransfer::tmrReadWriteAlltimeout_Timer() {
    stopTransfer(QStringLiteral("Profile synch failed!!!"));
}

void ProfileTransfer::stopTransfer(const QString& why) {
    // A stalled or stopped transfer must not go on behind the restored window.
    const TransferEnd end = m_main.comm().StopTransfer(why);
    const QString notice = end.left.isEmpty() ? QString() : deviceLeftNotice(end.left);
    const QString errors = end.left.isEmpty() ? QString() : end.words() + notWrittenText();
    endBusy();
    reportEnd(end.words(), errors);
    releaseLink();
    m_main.writeLog().StopWriteLog();
    showNotice(notice);
}

QString ProfileTransfer::notWrittenText() const {
    const QList<ParameterRef>& left = m_main.comm().LastTransferEnd().notWritten;
    return m_writing && !left.isEmpty()
               ? QStringLiteral("\r\nNot written: ") + ParameterRef::listText(left)
               : QString();
}

QString ProfileTransfer::deviceLeftNotice(const QString& left) const {
    return left + QStringLiteral("\r\n\r\n") +
           (m_backedUp ? QStringLiteral("Write the profile again, or press Undo to put the "
                                        "backup of the ZEQ back.")
                       : QStringLiteral("Write the profile again."));
}

void ProfileTransfer::showNotice(const QString& notice) const {
    if (notice.isEmpty()) return;
    m_main.services().dialogs.MsgBox(notice, MessageStyle::vbOKOnly + MessageStyle::vbExclamation,
                                     QString());
}

void ProfileTransfer::reportEnd(const QString& status, const QString& error) {
    m_main.setStatusText(status);
    if (!error.isEmpty()) m_main.state().LogError(error);
}

void ProfileTransfer::reportLinkError(const QString& BusID, const QString& Description,
                                      bool refused) {
    const QString notWritten = notWrittenText();
    // The box waits until the program is idle again (linkFailed).
    if (!notWritten.isEmpty()) m_leftNotice = deviceLeftNotice(Description);
    // A read its device never answered says what to check, not how long it waited; a write
    // says what it left on the device.
    if (!refused && !m_writing && unanswered(BusID)) {
        const QString why = noAnswerText(BusID);
        reportEnd(why, why);
        return;
    }
    // Nothing went on the line for a request refused: no exchange failed.
    reportEnd(refused ? Description : QStringLiteral("Communication error: ") + Description,
              Description + notWritten);
}

void ProfileTransfer::linkFailed() {
    if (!m_active) return;
    endBusy();
    releaseLink();
    m_main.writeLog().StopWriteLog();
    showNotice(std::exchange(m_leftNotice, QString()));
}

}  // namespace zeq
