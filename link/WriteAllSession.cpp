#include "link/WriteAllSession.h"

#include "link/LinkFrame.h"
#include "link/LinkSettings.h"
#include "link/TransferLine.h"
#include "link/WriteStream.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"

namespace zeq {

namespace {

using Step = WriteAllLedger::Step;

QString stepHead(const Step& step) {
    return LinkFrame::itemHead(u'P', int32_t(step.ipid));
}

QString stepFault(const Step& step, int16_t meterIndex, const QString& fault) {
    // A meter id that fails the check is not quoted: the meter is named by its position.
    const QString meter = LinkFrame::isMeterId(step.meterID)
                              ? step.meterID
                              : QStringLiteral("at position %1").arg(meterIndex);
    return QStringLiteral("Parameter %1 of meter %2: %3").arg(int32_t(step.ipid)).arg(meter, fault);
}

}  // namespace

WriteAllSession::WriteAllSession(TransferLine& line) : m_line(line) {}

QString WriteAllSession::fault(Profile& profile, const QString& bus) {
    int16_t meterIndex = 1;
    auto step = WriteStream::next(profile, meterIndex, ProfileParameterID(0));
    while (step) {
        const QString fault = LinkFrame::requestFault(bus, step->meterID, stepHead(*step),
                                                      step->value);
        if (!fault.isEmpty())
            return stepFault(*step, meterIndex, fault) + QStringLiteral(": nothing was written.");
        if (step->ipid == ProfileParameterID(255)) return QString();
        step = WriteStream::next(profile, meterIndex, step->ipid);
    }
    return QStringLiteral("Profile could not be encoded: nothing was written.");
}

void WriteAllSession::start(const std::shared_ptr<Profile>& profile, const QString& bus,
                            const QByteArray& opening) {
    m_profile = profile;
    m_bus = bus;
    m_running = true;
    m_ledger.start();
    m_line.sendFrame(opening, false);
}

QString WriteAllSession::profileBus() const {
    return m_profile ? m_profile->BusID() : QString();
}

void WriteAllSession::stop() {
    m_running = false;
    m_ledger.end();
    m_profile.reset();
}

void WriteAllSession::went() {
    if (m_running) m_ledger.went();
}

bool WriteAllSession::answers(ProfileParameterID ipid) const {
    return m_ledger.awaits(ipid) && m_line.replyAfterSend();
}

bool WriteAllSession::answered() {
    m_ledger.answered(m_line.closeFrame(false, false));
    return step(m_ledger.step().ipid);
}

void WriteAllSession::refused(const QString& answer) {
    m_ledger.refused();
    m_line.endEarly(endNow(TransferEnd::Outcome::Failed,
                           QStringLiteral("The ZEQ refused %1: \"%2\"")
                               .arg(m_ledger.stepText(), answer)));
}

bool WriteAllSession::givenUp(ProfileParameterID id) {
    if (!m_ledger.givenUp(m_line.closeFrame(true, false))) return step(id);
    m_line.endEarly(endNow(TransferEnd::Outcome::Failed,
                           QStringLiteral("The ZEQ stopped answering at ") +
                               m_ledger.firstGivenUp().text(),
                           QStringLiteral("It")));
    return false;
}

bool WriteAllSession::step(ProfileParameterID acked) {
    if (acked == ProfileParameterID(255)) {
        const auto meter = m_profile->Meters()->find(int32_t(m_ledger.meterIndex()));
        const QString meterId = meter ? meter->IDinZEQ() : QString();
        m_running = false;
        m_profile.reset();
        m_line.writeFinished(m_bus, meterId);
        return false;
    }
    const auto next = m_ledger.next(*m_profile, acked);
    if (!next) {
        m_line.endEarly(endNow(TransferEnd::Outcome::Failed,
                               QStringLiteral("Profile Write All stopped: the parameter after %1 "
                                              "could not be encoded.")
                                   .arg(int32_t(acked))));
        return false;
    }
    // The caller's profile may have changed since it was checked: each step is checked again.
    const QString head = stepHead(*next);
    if (const QString fault = LinkFrame::requestFault(m_bus, next->meterID, head, next->value);
        !fault.isEmpty()) {
        m_line.endEarly(endNow(TransferEnd::Outcome::Failed,
                               QStringLiteral("Profile Write All stopped: ") +
                                   stepFault(*next, m_ledger.meterIndex(), fault)));
        return false;
    }
    m_ledger.begin(*next);
    m_line.progress(int16_t(next->ipid),
                    LinkFrame::masked(QStringLiteral(">>  {") + m_bus + next->meterID + head +
                                          next->value,
                                      LinkSettings::accessToken()),
                    false);
    if (!m_running) return false;  // a handler ended it: the frame is not sent
    m_line.sendFrame(LinkFrame::request(m_bus, next->meterID, head + next->value), true);
    return m_running;  // a handler may have ended it meanwhile
}

void WriteAllSession::unreadable() {
    // One come before the frame went out answered an earlier one (a repeat of it).
    if (!m_ledger.pending() || !m_line.replyAfterSend()) return;
    // What the device took of the frame is unknown: it goes again, as when no answer came, but
    // with no back-off: the device is there and answering.
    m_line.frameUnreadable();
}

TransferEnd WriteAllSession::endNow(TransferEnd::Outcome outcome, const QString& cause,
                                    const QString& subject) {
    TransferEnd end = TransferEnd::of(outcome, true, cause);
    end.left = m_ledger.left(*m_profile, subject, m_line.answerTimeMs());
    end.notWritten = m_ledger.notWritten();
    return end;
}

}  // namespace zeq
