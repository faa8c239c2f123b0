/*
 * Runs a write-all as a state machine with the phases Writing, Verifying and Rewriting. start
 * sends the opening; each "OK", refusal or given-up frame then comes in through answered, refused
 * or givenUp, and step chooses what follows. When the last frame is done, verify starts a
 * read-back whose result returns through ReadBackLine to readBackCame, which finishes the write,
 * ends it or plans a rewrite that leads to another read-back. Calls on the line can reach handlers
 * that stop the session, so m_running is looked at again after them. An end must be built with
 * endNow before stop releases the profile.
 */
#include "link/WriteAllSession.h"

#include <QHash>

#include "common/Cp1252.h"
#include "link/LinkFrame.h"
#include "link/LinkSettings.h"
#include "link/ReadAllSession.h"
#include "link/TransferLine.h"
#include "link/WriteStream.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "profile/WriteOrder.h"

namespace zeq {

namespace {

using Step = WriteAllLedger::Step;

const QString VerifyingText = QStringLiteral("Verifying the profile written ...");

QString stepHead(const Step& step) {
    return LinkFrame::itemHead(u'P', int32_t(step.ipid));
}

QString stepFault(const Step& step, int16_t meterIndex, const QString& fault) {
    // A meter id that fails the check is not quoted: the meter is named by its position.
    const QString meter = LinkFrame::isMeterId(step.meterID)
                              ? step.meterID
                              : QStringLiteral("at position %1").arg(meterIndex);
    // The last two texts go in with a single arg call, so a "%3" that happened to stand in the
    // meter text would not be replaced by the fault.
    return QStringLiteral("Parameter %1 of meter %2: %3").arg(int32_t(step.ipid)).arg(meter, fault);
}

}  // namespace

// The read-back's line: the link's, but the profile read is compared here, and the read's
// progress shown as the verification's.
class WriteAllSession::ReadBackLine final : public TransferLine {
public:
    ReadBackLine(WriteAllSession& session, TransferLine& line) : m_session(session), m_line(line) {}

    void sendFrame(const QByteArray& frame, bool counted, bool mending) override {
        // Given up, the opening goes to the bus id the device may have taken.
        m_line.sendFrame(frame, counted || m_session.movesAway(frame), mending);
    }
    bool closeFrame(bool givenUp, bool streams) override {
        return m_line.closeFrame(givenUp, streams);
    }
    void dropStream() override { m_line.dropStream(); }
    void frameUnreadable() override { m_line.frameUnreadable(); }
    bool replyAfterSend() const override { return m_line.replyAfterSend(); }
    int settleMs() const override { return m_line.settleMs(); }
    int waitMs() const override { return m_line.waitMs(); }
    int answerTimeMs() const override { return m_line.answerTimeMs(); }
    void progress(int16_t id, const QString&, bool later) override {
        m_line.progress(id, VerifyingText, later);
    }
    void ignored(const QString& bus, const QString& description) override {
        m_line.ignored(bus, description);
    }
    // The profile read stops here instead of reaching the link's own handOver: it serves only for
    // the comparison.
    void handOver(const QString&, const QString&, const std::shared_ptr<Profile>& read) override {
        m_session.readBackCame(read);
    }
    // Left empty because readBackCame calls writeFinished on the link's line itself, once the
    // comparison finds no difference.
    void writeFinished(const QString&, const QString&) override {}
    // A read-back that fails ends the whole write. Its words become the cause, and as the phase is
    // no longer Writing, endNow adds what the last comparison found.
    void endEarly(const TransferEnd& end) override {
        m_line.endEarly(m_session.endNow(TransferEnd::Outcome::Failed, end.words()));
    }

private:
    WriteAllSession& m_session;
    TransferLine& m_line;
};

// The read-back session is given a reference to *m_readBackLine, so that member must stay declared
// before m_readBack: it is then built first and destroyed last.
WriteAllSession::WriteAllSession(TransferLine& line, LinkScheduler& scheduler)
    : m_line(line),
      m_readBackLine(std::make_unique<ReadBackLine>(*this, line)),
      m_readBack(std::make_unique<ReadAllSession>(*m_readBackLine, scheduler)) {}

// Defaulted here because the header only declares ReadBackLine and ReadAllSession, and unique_ptr
// needs the complete types to delete them.
WriteAllSession::~WriteAllSession() = default;

// Walks the same frames as the write without sending any and returns the first fault. Only a walk
// that reaches id 255 gives the empty string; one that stops sooner means some parameter could not
// be rendered.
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

// Resets what an earlier write left, so one session can serve several in turn. The profile is
// shared with the caller, not copied. The ledger starts before the opening is sent, so that the
// Erase All is already the step under way when its answer comes.
void WriteAllSession::start(const std::shared_ptr<Profile>& profile, const QString& bus,
                            const QByteArray& opening, const QByteArray& readOpening) {
    m_profile = profile;
    m_bus = bus;
    m_movedFrom.clear();
    m_answeredMoved = false;
    m_readOpening = readOpening;
    m_running = true;
    m_phase = Phase::Writing;
    m_readBacks = 0;
    m_readBackCame = false;
    m_checked.clear();
    m_rewrite.clear();
    m_rewriteNext = 0;
    m_ledger.start();
    m_line.sendFrame(opening, false, false);
}

ReadAllSession* WriteAllSession::readBack() {
    return m_readBack->running() ? m_readBack.get() : nullptr;
}

QString WriteAllSession::profileBus() const {
    return m_profile ? m_profile->BusID() : QString();
}

// Once readBackUnanswered has set m_bus to the profile's id, both sides of the comparison encode
// the same text, so the read-back does not move a second time.
bool WriteAllSession::movesAway(const QByteArray& frame) const {
    const QString given = profileBus();
    return frame == m_readOpening && LinkFrame::isBusId(given) &&
           !LinkFrame::sameBus(Cp1252::encode(m_bus), Cp1252::encode(given));
}

// The order matters: m_movedFrom takes the old id before m_bus is overwritten, and the opening is
// readdressed with the new one. Keeping the new opening in m_readOpening sends later read-backs
// there too. m_readBacks is not raised, so the move uses up none of the MaxReadBacks.
bool WriteAllSession::readBackUnanswered() {
    if (!m_running || !m_readBack->running() || !movesAway(m_readOpening)) return false;
    m_line.closeFrame(true, true);
    m_movedFrom = m_bus;
    m_bus = profileBus();
    m_readOpening = LinkFrame::readdressed(m_readOpening, m_bus);
    m_readBack->stop();
    m_readBack->start(m_bus, m_readOpening);
    return true;
}

void WriteAllSession::stop() {
    m_running = false;
    m_readBack->stop();
    m_ledger.end();
    m_profile.reset();
}

// While verifying, the frames going out are the read-back's and must not mark the ledger's step.
// In a rewrite the entry counts as unacknowledged from here until answered or refused changes it.
void WriteAllSession::went() {
    if (!m_running || m_phase == Phase::Verifying) return;
    m_ledger.went();
    if (m_phase == Phase::Rewriting) rewriteSent(TransferEnd::Checked::Sent::Unacknowledged);
}

// m_rewriteNext already points past the frame under way: at 3, that frame is m_rewrite[2]. At 0 no
// rewrite frame was taken yet and there is nothing to mark.
void WriteAllSession::rewriteSent(TransferEnd::Checked::Sent sent) {
    if (m_phase != Phase::Rewriting || m_rewriteNext == 0) return;
    const Resend& under = m_rewrite[m_rewriteNext - 1];
    m_checked[under.checked].rewrite[under.entry].second = sent;
}

bool WriteAllSession::answers(ProfileParameterID ipid) const {
    return m_ledger.awaits(ipid) && m_line.replyAfterSend();
}

void WriteAllSession::answered() {
    m_ledger.answered(m_line.closeFrame(false, false));
    // Must come before step, which moves m_rewriteNext on: after it, Taken would be entered for
    // the next frame.
    rewriteSent(TransferEnd::Checked::Sent::Taken);
    step(m_ledger.step().ipid);
}

// The ledger and the rewrite entry are brought up to date first, because endNow builds the end
// from them.
void WriteAllSession::refused(const QString& answer) {
    m_ledger.refused();
    rewriteSent(TransferEnd::Checked::Sent::Not);
    m_line.endEarly(endNow(TransferEnd::Outcome::Failed,
                           QStringLiteral("The ZEQ refused %1: \"%2\"")
                               .arg(m_ledger.stepText(), answer)));
}

// Below the limit of frames given up in a row, the write goes on to the following step as if this
// one had been answered; the ledger keeps account of the gap.
bool WriteAllSession::givenUp(ProfileParameterID id) {
    if (!m_ledger.givenUp(m_line.closeFrame(true, false))) return step(id);
    m_line.endEarly(endNow(TransferEnd::Outcome::Failed,
                           QStringLiteral("The ZEQ stopped answering at ") +
                               m_ledger.firstGivenUp().text(),
                           QStringLiteral("It")));
    return false;
}

bool WriteAllSession::step(ProfileParameterID acked) {
    if (m_phase == Phase::Writing && acked == ProfileParameterID(255)) {
        const auto meter = m_profile->Meters()->find(int32_t(m_ledger.meterIndex()));
        // Kept now because readBackCame releases the profile before it reports this id.
        m_lastMeter = meter ? meter->IDinZEQ() : QString();
        verify();
        return m_running;
    }
    // The planned list, not `acked`, decides here. With two frames, readBackCame sends the first
    // and leaves m_rewriteNext at 1; the first answer sends the second and makes it 2; the next
    // answer finds 2 equal to the size and verifies.
    if (m_phase == Phase::Rewriting) {
        if (m_rewriteNext == m_rewrite.size()) {
            verify();
            return m_running;
        }
        return send(m_rewrite[m_rewriteNext++].step);
    }
    const auto next = m_ledger.next(*m_profile, acked);
    if (!next) {
        m_line.endEarly(endNow(TransferEnd::Outcome::Failed,
                               QStringLiteral("Profile Write All stopped: the parameter after %1 "
                                              "could not be encoded.")
                                   .arg(int32_t(acked))));
        return false;
    }
    return send(*next);
}

bool WriteAllSession::send(const Step& next) {
    // The caller's profile may have changed since it was checked: each step is checked again.
    const QString head = stepHead(next);
    if (const QString fault = LinkFrame::requestFault(m_bus, next.meterID, head, next.value);
        !fault.isEmpty()) {
        m_line.endEarly(endNow(TransferEnd::Outcome::Failed,
                               QStringLiteral("Profile Write All stopped: ") +
                                   stepFault(next, m_ledger.meterIndex(), fault)));
        return false;
    }
    // Recorded before progress is called, so a handler that ends the write there finds this step
    // in the ledger.
    m_ledger.begin(next);
    m_line.progress(int16_t(next.ipid),
                    LinkFrame::masked(QStringLiteral(">>  {") + m_bus + next.meterID + head +
                                          next.value,
                                      LinkSettings::accessToken()),
                    false);
    if (!m_running) return false;  // a handler ended it: the frame is not sent
    m_line.sendFrame(LinkFrame::request(m_bus, next.meterID, head + next.value), true,
                     m_phase == Phase::Rewriting);
    return m_running;  // a handler may have ended it meanwhile
}

void WriteAllSession::verify() {
    // Set before progress, so that an end asked for by its handler is already worded as that of a
    // verified write.
    m_phase = Phase::Verifying;
    ++m_readBacks;
    m_line.progress(0, VerifyingText, false);
    if (m_running) m_readBack->start(m_bus, m_readOpening);
}

void WriteAllSession::readBackCame(const std::shared_ptr<Profile>& read) {
    m_answeredMoved = !m_movedFrom.isEmpty();
    m_ledger.readBack();
    m_readBackCame = true;
    // The entries of m_rewrite hold indexes into m_checked, which is about to be replaced, so they
    // must go with it.
    m_rewrite.clear();
    m_rewriteNext = 0;
    // A read-back whose tries agree is what the device holds, as it sent it; one whose tries
    // differ lacks what the line lost.
    const auto held = m_readBack->held(read);
    const auto differences =
        held ? ReadBackComparison::compare(*m_profile, *held->profile, &held->items)
             : ReadBackComparison::compare(*m_profile, *read);
    if (!differences) {
        m_checked.clear();
        m_line.endEarly(endNow(TransferEnd::Outcome::Failed,
                               QStringLiteral("The profile read back could not be compared with "
                                              "the one written")));
        return;
    }
    m_checked = checkedOf(*differences);
    if (m_checked.isEmpty()) {
        m_running = false;
        m_profile.reset();
        m_line.writeFinished(m_bus, m_lastMeter);
        return;
    }
    // With MaxReadBacks at 3, the first and second read-backs may lead to a rewrite and the third
    // may not, so there are at most two rewrites.
    if (m_readBacks < MaxReadBacks) planRewrite();
    if (m_rewrite.isEmpty()) {
        if (const QString shortfall = m_readBack->verdict().shortfall;
            !held && !shortfall.isEmpty()) {
            // The differences were found against a read-back with gaps, so they are dropped rather
            // than reported as what the device holds.
            m_checked.clear();
            m_line.endEarly(
                endNow(TransferEnd::Outcome::Failed,
                       QStringLiteral("The profile read back did not come whole: ") + shortfall));
            return;
        }
        m_line.endEarly(endNow(TransferEnd::Outcome::Failed,
                               QStringLiteral("The ZEQ did not take the profile as written"),
                               QStringLiteral("It")));
        return;
    }
    m_phase = Phase::Rewriting;
    send(m_rewrite[m_rewriteNext++].step);
}

namespace {

// A table by its count and a value by its occurrence, each keyed by parameter and meter itself.
QString rewriteKey(int32_t id, const QString& meter, int occurrence) {
    // Folds a row onto its count's key. Were 41 a row id and 40 its count, both would give
    // "40/M/table" on meter M, while the second occurrence of a plain id 12 gives "12/M/2".
    if (WriteOrder::isRowId(id)) return QStringLiteral("%1/%2/table").arg(id - 1).arg(meter);
    if (WriteOrder::isCountId(id)) return QStringLiteral("%1/%2/table").arg(id).arg(meter);
    return QStringLiteral("%1/%2/%3").arg(id).arg(meter).arg(occurrence);
}

QString rewriteKey(const ReadBackComparison::Difference& d) {
    return rewriteKey(int32_t(d.ref.ipid), d.meter, d.occurrence);
}

}  // namespace

// Groups keep the order in which their keys first appear. Each is created together with its first
// difference, so readBack is never empty, which planRewrite needs for front().
QList<TransferEnd::Checked> WriteAllSession::checkedOf(
    const QList<ReadBackComparison::Difference>& differences) {
    QList<TransferEnd::Checked> checked;
    QHash<QString, qsizetype> at;
    for (const ReadBackComparison::Difference& d : differences) {
        const QString key = rewriteKey(d);
        if (!at.contains(key)) {
            at.insert(key, checked.size());
            checked.append(TransferEnd::Checked{});
        }
        checked[at.value(key)].readBack.append(d);
    }
    return checked;
}

// Walks the whole write stream and picks the steps whose key was found different. The count and
// all rows of a table share a key, so one differing row brings back the full table. If the profile
// cannot be rendered, m_rewrite stays empty and readBackCame ends the write.
void WriteAllSession::planRewrite() {
    QHash<QString, qsizetype> at;
    for (qsizetype i = 0; i < m_checked.size(); ++i) {
        const ReadBackComparison::Difference& d = m_checked[i].readBack.front();
        at.insert(rewriteKey(d), i);
    }
    const auto steps = WriteStream::all(*m_profile);
    if (!steps) return;
    QHash<QString, int> seen;
    for (const Step& step : *steps) {
        const int32_t id = int32_t(step.ipid);
        const QString meter = WriteStream::meterOf(*m_profile, step.meterID);
        // Counted from 1 for every step, matched or not; skipping the unmatched ones would shift
        // the numbers and pick the wrong value.
        const int occurrence = ++seen[QStringLiteral("%1/%2").arg(id).arg(meter)];
        const auto target = at.constFind(rewriteKey(id, meter, occurrence));
        if (target == at.cend()) continue;
        TransferEnd::Checked& c = m_checked[*target];
        // The size before the append below is the index the new entry will get: the third frame of
        // a table is entered at 2.
        m_rewrite.append(Resend{step, *target, c.rewrite.size()});
        c.rewrite.append(qMakePair(WriteAllLedger::refOf(step), TransferEnd::Checked::Sent::Not));
    }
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
    if (m_phase != Phase::Writing)
        return TransferEnd::ofVerifiedWrite(outcome, cause + movedText(), subject, m_readBackCame,
                                            m_checked, m_ledger.duplicated());
    TransferEnd end = TransferEnd::of(outcome, true, cause + movedText());
    // Must run before notWritten is read, since it fills that list.
    end.left = m_ledger.left(*m_profile, subject, m_line.answerTimeMs());
    end.notWritten = m_ledger.notWritten();
    return end;
}

QString WriteAllSession::movedText() const {
    if (m_movedFrom.isEmpty()) return QString();
    // Until a read-back has come from the new id, the end says that neither id answered.
    return m_answeredMoved
               ? QStringLiteral(" (the ZEQ answers at bus %1 now)").arg(m_bus)
               : QStringLiteral(" (the ZEQ answered at neither bus %1 nor bus %2 after the write)")
                     .arg(m_movedFrom, m_bus);
}

}  // namespace zeq
