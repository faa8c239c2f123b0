/*
 * Turns the link control's signals into calls on the transfer, the editor, the status bar and the
 * other windows. The constructor makes the connections; after that the handlers run as signals
 * arrive, asking the main window for the target window each time. What has to be remembered
 * between events sits in the shared program state: who owns the link, whether a synch is active,
 * whether a poll is pending and which report style applies. A plain profile read also starts a
 * chain: its handler requests the program checksum, and that answer, in comm_StatusReport, leads
 * to the request for the table checksum.
 */
#include "app/shell/LinkEvents.h"

#include <QToolBar>

#include "app/base/modCommonRoutines.h"
#include "app/connection/StatusPoll.h"
#include "app/connection/WriteLog.h"
#include "app/connection/frmListZEQs.h"
#include "app/console/frmCommand.h"
#include "app/editor/frmSimpleView.h"
#include "app/settings/frmOptions.h"
#include "app/shell/ErrorLog.h"
#include "app/shell/MainStatusBar.h"
#include "app/shell/ProfileSynch.h"
#include "app/shell/ProfileTransfer.h"
#include "app/shell/frmMain.h"
#include "link/TVcomm.h"
#include "profile/Profile.h"

namespace zeq {

namespace {

// Each mask exists as a number and as a request text, and the two must agree: 0x8000 is the
// 00008000 after the colon in kProgramChecksumRequest, 0x10000 the 00010000 in the table request.
// If one changes alone, comm_StatusReport no longer recognises the answer. Both values are exact
// as doubles, so comparing with == works.
constexpr double kProgramChecksumMask = 0x8000;
constexpr double kTableChecksumMask = 0x10000;
const QString kTableChecksumRequest = QStringLiteral("00000000:00010000");
const QString kProgramChecksumRequest = QStringLiteral("00000000:00008000");
constexpr int16_t kProgressMax = 255;
// The bus id and the meter id that begin every reply frame.
constexpr qsizetype kFrameAddressSize = 4;

// The mask as a number; nothing for a text that is none (the editor reports it).
std::optional<double> maskOf(const QString& BitMask) {
    try {
        return modCommonRoutines::HexToDouble(BitMask);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// The calibration handler gets functions instead of pointers, so it asks for the window and the
// profile at the time of use. They capture the main window by reference, which holds because this
// object is its child and is deleted with it.
LinkEvents::LinkEvents(frmMain& main)
    : QObject(&main),
      m_main(main),
      m_calData({[&main] { return main.frmCData(); },
                 [&main]() -> std::shared_ptr<Profile> {
                     frmSimpleView* editor = main.frmS();
                     return editor ? editor->oProfile() : nullptr;
                 },
                 [&main](const QString& text) { main.setStatusText(text); }}) {
    TVcomm& comm = main.comm();
    connect(&comm, &TVcomm::sendError, this, &LinkEvents::comm_sendError);
    connect(&comm, &TVcomm::commReceived, this, &LinkEvents::comm_commReceived);
    // A bad frame is still a sign of life: it goes straight to replied(), which ends the wait, but
    // it skips the test for an empty report in comm_commReceived.
    connect(&comm, &TVcomm::commReceivedBad, this, &LinkEvents::replied);
    connect(&comm, &TVcomm::Offline, this, &LinkEvents::comm_Offline);
    connect(&comm, &TVcomm::ProfileReadAll, this, &LinkEvents::comm_ProfileReadAll);
    connect(&comm, &TVcomm::ProfileProgress, this, &LinkEvents::comm_ProfileProgress);
    connect(&comm, &TVcomm::ProfileWriteAllFinished, this,
            &LinkEvents::comm_ProfileWriteAllFinished);
    connect(&comm, &TVcomm::Profile, this, &LinkEvents::comm_Profile);
    connect(&comm, &TVcomm::Status, this, &LinkEvents::comm_Status);
    connect(&comm, &TVcomm::StatusReport, this, &LinkEvents::comm_StatusReport);
    connect(&comm, &TVcomm::CommandReceived, this, &LinkEvents::comm_CommandReceived);
    connect(&comm, &TVcomm::UseReportMask, this, &LinkEvents::comm_UseReportMask);
    connect(&comm, &TVcomm::DoNotUseReportMask, this, &LinkEvents::comm_DoNotUseReportMask);
    connect(&comm, &TVcomm::WatchComm, &main, &frmMain::Comm_WatchComm);
    connect(&comm, &TVcomm::replyIgnored, this, &LinkEvents::comm_replyIgnored);
    connectCalData();
}

// CalDataEvents is called through lambdas, with this object as their context. Qt therefore drops
// the connections together with the object whose member they refer to.
void LinkEvents::connectCalData() {
    TVcomm& comm = m_main.comm();
    CalDataEvents& events = m_calData;
    connect(&comm, &TVcomm::CalDataReceived, this,
            [&events](int16_t Index, const udtCalData& uCalData) {
                events.comm_CalDataReceived(Index, uCalData);
            });
    connect(&comm, &TVcomm::CalDataIDReceived, this, [&events](int16_t Index, const QString& sID) {
        events.comm_CalDataIDReceived(Index, sID);
    });
    connect(&comm, &TVcomm::CalDataClearedDataPoints, this,
            [&events](int16_t Index) { events.comm_CalDataClearedDataPoints(Index); });
    connect(&comm, &TVcomm::CalDataClearedALL, this,
            [&events](int16_t Index) { events.comm_CalDataClearedALL(Index); });
    connect(&comm, &TVcomm::CalDataEOF, this,
            [&events](int16_t Index) { events.comm_CalDataEOF(Index); });
}

void LinkEvents::replied() {
    m_main.state().linkOwner.replyEnded();
    m_main.transfer().heard();
}

void LinkEvents::comm_commReceived(const QString& BusID, const QString&, const QString& sText) {
    replied();
    // Bus and meter id alone: the device answered with nothing to report.
    if (sText.size() > kFrameAddressSize) return;
    // A text of 4 characters or fewer gets here; one of 5 or more carries items and has returned
    // above.
    if (frmSimpleView* editor = m_main.frmS()) editor->statusPoll().NothingReported(BusID);
}

// Does not call replied(), so a request that waits for its reply goes on waiting after an ignored
// one.
void LinkEvents::comm_replyIgnored(const QString&, const QString& Description) {
    m_main.errorLog().LogRepeated(Description);
}

void LinkEvents::comm_sendError(const QString& BusID, const QString& Description) {
    m_main.transfer().reportLinkError(BusID, Description, m_main.comm().refusing());
    frmOptions* options = m_main.openOptions();
    // The Options window can exist while hidden; it is told to stop just when it is visible.
    if (options && options->isVisible()) options->stopRTCget();
    m_main.state().linkOwner.replyEnded();
    if (frmSimpleView* editor = m_main.frmS()) editor->Disconnect();
    m_main.comm().StopRequesting();
    m_main.tbConnections().setEnabled(true);
    // Left true, this flag would make ZEQReceiveDownload take the next whole read for the backup
    // of a synch and go on to write to the device.
    m_main.state().bSynchActive = false;
    // Comes last: by now the link owner is released, the editor disconnected, the toolbar enabled
    // and the synch flag cleared.
    m_main.transfer().linkFailed();
}

void LinkEvents::comm_ProfileReadAll(const QString& BusID, const QString&,
                                     const std::shared_ptr<zeq::Profile>& profile) {
    frmSimpleView* editor = m_main.frmS();
    if (!editor || !profile) return;
    // Noted before ZEQReceiveDownload, because a synch clears the flag once its write is
    // requested. Read afterwards, it would look like a plain read, and the checksum request below
    // would go out during the write.
    const bool synch = m_main.state().bSynchActive;
    m_main.writeLog().StopWriteLog();
    m_main.synch().ZEQReceiveDownload(BusID, profile);
    if (!synch)
        m_main.comm().RequestStatus(BusID, editor->statusPoll().MeterID(), kProgramChecksumRequest);
}

void LinkEvents::comm_ProfileProgress(int16_t iCurrent, const QString& sMessage) {
    m_main.transfer().progress();
    // A request just refused stays readable; the frames go on in the progress bar.
    if (!m_main.state().linkOwner.refusalShowing()) m_main.setStatusText(sMessage);
    // A parameter id of 255 still moves the bar, 256 leaves it where it was; pbUpdate then checks
    // against the bar's own maximum.
    if (iCurrent <= kProgressMax) m_main.sbStatusBar().pbUpdate(iCurrent);
}

void LinkEvents::comm_ProfileWriteAllFinished(const QString&, const QString&) {
    m_main.writeLog().StopWriteLog();
    // ZEQuploadComplete uses the editor without testing for it, so the test belongs here. The
    // write log is stopped either way.
    if (m_main.frmS()) m_main.synch().ZEQuploadComplete();
}

// Unlike comm_sendError, this handler itself leaves the toolbar and the synch flag alone.
void LinkEvents::comm_Offline(const QString&) {
    m_main.state().linkOwner.replyEnded();
    m_main.transfer().heard();
    if (frmSimpleView* editor = m_main.frmS()) editor->statusPoll().LinkSilent();
}

// The parameter Profile is the answer's text and hides the class of that name inside this method.
void LinkEvents::comm_Profile(const QString& BusID, const QString& meterID, const QString& Profile,
                              ProfileParameterID ipid) {
    using P = ProfileParameterID;
    if (ipid == P::pid_RTC) {
        frmOptions* options = m_main.openOptions();
        if (options && options->isVisible()) options->showDeviceClock(Profile);
        // A clock answer ends here even with the Options window closed, so it does not reach the
        // device scan.
        return;
    }
    if (ipid != P::pid_Bus_ID && ipid != P::pid_Revision && ipid != P::pid_guid) return;
    if (frmListZEQs* scan = m_main.frmZEQs()) scan->ProfileAnswer(BusID, meterID, Profile, ipid);
}

void LinkEvents::comm_Status(const QString& BusID, const QString& meterID, const QString& Status,
                             ProfileParameterID ipid) {
    if (frmSimpleView* editor = m_main.frmS())
        editor->statusPoll().updateStatus(BusID, meterID, Status, ipid);
}

void LinkEvents::comm_StatusReport(const QString& BusID, const QString& meterID,
                                   const QString& Value, const QString& EU, const QString& Count,
                                   int16_t ReportBlock, const QString& BitMask) {
    frmSimpleView* editor = m_main.frmS();
    if (!editor) return;
    // Just block 2 has its mask read. For other blocks, or a mask that is no number, the optional
    // stays empty and equals neither constant, so the report falls through to the editor's status
    // poll.
    const std::optional<double> mask = ReportBlock == 2 ? maskOf(BitMask) : std::nullopt;
    Profile& profile = *editor->oProfile();
    if (mask == kProgramChecksumMask) {
        profile.setFirmwareProgramChecksum(Value);
        // A status request like the poll's; any other job started since the read keeps the link.
        const std::optional<LinkJob> held = m_main.state().linkOwner.holder();
        // When another job holds the link the table checksum is not requested here, and the
        // profile keeps the value it had.
        if (!held || *held == LinkJob::StatusPoll)
            m_main.comm().RequestStatus(editor->busID(), editor->statusPoll().MeterID(),
                                        kTableChecksumRequest);
        return;
    }
    if (mask == kTableChecksumMask) {
        profile.setFirmwareTableChecksum(Value);
        return;
    }
    editor->statusPoll().updateStatusReport(BusID, meterID, Value, EU, Count, ReportBlock, BitMask);
}

void LinkEvents::comm_CommandReceived(const QString& sCommand, const QString& sMessage) {
    // Ends the wait even when no console window is open to show the response.
    replied();
    if (frmCommand* console = m_main.frmCommandWindow())
        console->ReceiveResponse(sCommand, sMessage);
}

void LinkEvents::comm_UseReportMask() {
    switchReportStyle(false);
}

void LinkEvents::comm_DoNotUseReportMask() {
    switchReportStyle(true);
}

// The state flag is set even without an editor, so the style is remembered. A pending poll is sent
// after the flag and the editor have both changed, so that it goes out under the new style.
void LinkEvents::switchReportStyle(bool asOld) {
    m_main.state().bOldReportStyle = asOld;
    frmSimpleView* editor = m_main.frmS();
    if (!editor) return;
    editor->SetReportStyle(asOld);
    if (m_main.state().bPollPending) editor->statusPoll().SendPoll();
}

}  // namespace zeq
