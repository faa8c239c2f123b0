/*
 * Runs the status polling of one editor from the poll timer's ticks. Connecting checks the rate,
 * takes the link and starts the timer; each tick then sends a request or waits for the answer
 * still owed. Answers go through the StatusHandler, and its outcome decides whether the link
 * counts as alive and whether the poll cycle has ended. The pending flag, the timer ids and the
 * link's owner live in the program-wide state, so Disconnect must give them back there.
 */
#include "app/connection/StatusPoll.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "app/base/modCommonRoutines.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "link/TVcomm.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "statusgrid/tviStatora.h"

namespace zeq {

namespace {

constexpr int32_t kMinimumRate = 100;
constexpr int32_t kMaximumRate = 6000000;
// Poll periods without an answer before the link counts as silent: a poll lost now and then is
// asked again by the next, and the device shown as answering meanwhile.
constexpr int kSilentTicks = 3;

}  // namespace

StatusPoll::StatusPoll(WindowHost host, TVcomm& comm, StatusControls controls,
                       std::function<Profile&()> profile, std::function<int32_t()> meterListNumber)
    : m_host(std::move(host)),
      m_comm(comm),
      m_controls(controls),
      m_profile(std::move(profile)),
      m_meterListNumber(std::move(meterListNumber)),
      m_handler(m_host.logError()) {}

// The size is checked before rounding so that the number fits an int32, and the product is a
// double because 6,000,000 times 1000 would not. In seconds, 6000 gives the highest rate allowed,
// 6,000,000 ms, and 6001 is refused.
std::optional<int32_t> StatusPoll::SampleRate(const QString& text, bool seconds) {
    const std::optional<double> number = modCommonRoutines::NumericValue(text);
    if (!number || std::abs(*number) > kMaximumRate) return {};
    const double rate = double(ValueText::roundToInt32(*number)) * (seconds ? 1000 : 1);
    if (rate < kMinimumRate || rate > kMaximumRate) return {};
    return int32_t(rate);
}

void StatusPoll::cmdConnect_Click() {
    if (m_connected)
        StopPoll();
    else
        connectPoll();
}

// The rate is checked before the link is taken, so a refused rate leaves the link free for other
// jobs. When another job holds the link, it returns with nothing changed.
void StatusPoll::connectPoll() {
    const std::optional<int32_t> rate = SampleRate(m_controls.txtLogSampleRate.text(),
                                                   m_controls.optLogSampleRateSeconds.isChecked());
    if (!rate) {
        m_host.services.dialogs.MsgBox(
            QStringLiteral("Samplerate must be between 100ms and 6,000,000ms!"),
            MessageStyle::vbOKOnly, QString());
        return;
    }
    if (!m_host.state.linkOwner.take(LinkJob::StatusPoll)) return;
    m_connected = true;
    m_controls.grdStatus.HideAll();
    PresetMarkers();
    ProgramState& state = m_host.state;
    state.bPollPending = false;
    m_sentTicks = m_quietTicks = 0;
    m_waitPassed = false;
    m_noMeterTold = false;
    // The old timer is stopped before its id is overwritten; afterwards nothing here could stop
    // it.
    m_host.services.timers.stop(state.lPollTimer);
    m_rateMs = *rate;
    state.lPollTimer = m_host.services.timers.start(*rate);
    m_controls.cmdConnect.setText(QStringLiteral("Disconnect"));
    m_host.statusLine(StatusHandler::BusText(QStringLiteral("Connecting to"), m_controls.txtBusID));
}

void StatusPoll::Disconnect() {
    m_connected = false;
    ProgramState& state = m_host.state;
    state.linkOwner.release(LinkJob::StatusPoll);
    // The log's stop timer ends with the poll timer. Zeroed ids can't match an expiry, as
    // TimerDispatch ignores id 0.
    for (int32_t* id : {&state.lPollTimer, &state.lLogStopTimer}) {
        m_host.services.timers.stop(*id);
        *id = 0;
    }
    m_controls.cmdConnect.setText(QStringLiteral("Connect"));
    StatusHandler::MarkLinkDown(m_controls.txtBusID);
}

void StatusPoll::StopPoll() {
    Disconnect();
    m_host.statusLine(
        StatusHandler::BusText(QStringLiteral("Disconnected from"), m_controls.txtBusID));
    m_comm.setPortOpen(false);
}

// Two limits work together: the link's wait decides when to ask again, the tick count when to
// report silence. With 100 ms ticks and a 2,500 ms wait, ticks 1 to 24 after a request return, and
// tick 25 reports silence and asks again. With 10,000 ms ticks each unanswered tick asks again,
// and the third reports silence.
void StatusPoll::PollTick() {
    ++m_sentTicks;
    if (m_comm.answersOwed() > 0) {
        ++m_quietTicks;
        // No request goes while an answer is owed, for the link's whole wait after the last.
        const bool waited = int64_t(m_sentTicks) * m_rateMs >= m_comm.pollWaitMs();
        // Stays set across retries until an answer comes, so a retry that restarts m_sentTicks
        // does not hide the silence.
        m_waitPassed = m_waitPassed || waited;
        if (m_waitPassed && m_quietTicks >= kSilentTicks) LinkSilent();
        if (!waited) return;
        // Unanswered: this poll is its retry.
    }
    SendPoll();
    // Set after the request, so a SendPoll that throws does not reset the tick count.
    m_host.state.bPollPending = true;
    m_sentTicks = 0;
}

void StatusPoll::SendPoll() {
    const QString bus = m_controls.txtBusID.text();
    // Told once per connection; connectPoll clears the flag.
    if (m_meterListNumber() == 0 && !m_noMeterTold) {
        m_noMeterTold = true;
        m_host.statusLine(QStringLiteral("No meter shown: polling ZEQ (BusID:") + bus +
                          QStringLiteral(") for device values only"));
    }
    // The old style sends a fixed "00" and no report masks, whichever meter is shown.
    if (m_host.state.bOldReportStyle) {
        m_comm.RequestRunPoll(bus, QStringLiteral("00"));
        return;
    }
    // The profile's masks with the shown meter's; without a meter the profile's alone.
    m_comm.RequestStatus(bus, MeterID(), m_profile().ReportMasks(int16_t(m_meterListNumber())),
                         true);
}

// Polling goes on: the timer and the link are kept. Clearing the quiet ticks means the message can
// return only after three more ticks without an answer.
void StatusPoll::LinkSilent() {
    if (!m_connected) return;
    m_host.state.bPollPending = false;
    m_quietTicks = 0;
    StatusHandler::MarkLinkDown(m_controls.txtBusID);
    m_host.statusLine(
        StatusHandler::BusText(QStringLiteral("No answer from"), m_controls.txtBusID));
}

// Counts only while a poll is pending and for the bus id now in the text box, so a late or foreign
// frame changes nothing. The cycle-end step is not run for such an answer.
void StatusPoll::NothingReported(const QString& BusID) {
    ProgramState& state = m_host.state;
    if (!m_connected || !state.bPollPending || BusID != m_controls.txtBusID.text()) return;
    state.bPollPending = false;
    heard();
    m_host.statusLine(QStringLiteral(
        "The ZEQ reports no items: choose report items in Options > Report Display"));
}

QString StatusPoll::MeterID() const {
    const std::shared_ptr<MeterInfo> meter = m_profile().Meters()->find(m_meterListNumber());
    return meter ? meter->IDinZEQ() : QStringLiteral("00");
}

StatusScreen StatusPoll::screen() const {
    return {m_profile(), m_controls.grdStatus, m_controls.txtBusID.text(), m_connected,
            m_meterListNumber()};
}

void StatusPoll::updateStatus(const QString& BusID, const QString& meterID, const QString& sText,
                              ProfileParameterID iPID) {
    taken(m_handler.updateStatus(screen(), BusID, meterID, sText, iPID), "updateStatus");
}

void StatusPoll::updateStatusReport(const QString& BusID, const QString& meterID,
                                    const QString& sValue, const QString& EU, const QString& Count,
                                    int16_t ReportBlock, const QString& BitMask) {
    taken(m_handler.updateStatusReport(screen(), BusID, meterID, sValue, EU, Count, ReportBlock,
                                       BitMask),
          "updateStatusReport");
}

// An outcome that is not an answer leaves the silence counters running. The pending flag is
// cleared before the cycle-end step, so a failure in that step can't leave the poll marked as
// pending. procedure only names the handler in the error text.
void StatusPoll::taken(const StatusOutcome& outcome, const char* procedure) {
    if (!outcome.answered) return;
    heard();
    if (!outcome.cycleEnd) return;
    m_host.state.bPollPending = false;
    if (!m_cycleEnd) return;
    try {
        m_cycleEnd();
    } catch (const std::exception& e) {
        m_host.state.LogError(QStringLiteral("Error in frmSimpleView:") + QLatin1String(procedure) +
                              QStringLiteral("\r\n") + errorDescription(e));
    }
}

// Clears both signs of silence together; a leftover m_waitPassed would let three quiet ticks alone
// report a silent link.
void StatusPoll::heard() {
    m_quietTicks = 0;
    m_waitPassed = false;
    StatusHandler::MarkLinkAlive(m_controls.txtBusID, m_host.statusLine);
}

void StatusPoll::PresetMarkers() {
    m_handler.PresetMarkers(m_profile(), m_meterListNumber(), m_host.state.bOldReportStyle);
}

}  // namespace zeq
