/*
 * Keeps the record of a write-all from which its end is told. start() sets it at the erase; then
 * next() finds a frame, begin() makes it the current step, and answered() or givenUp() closes it,
 * both through close(). lateAnswer() can take back the latest giving up. left() puts the record
 * into words, walking the stream ahead of the current step to count what was not written.
 */
#include "link/WriteAllLedger.h"

#include "link/LinkIntervals.h"
#include "profile/WriteOrder.h"

namespace zeq {

namespace {

// The place of a row frame's row in its table, counted from 1 as the editor's grids count it;
// 0 when its value does not start with the point number.
int16_t rowNumber(const QString& value) {
    // The point number counts from 0: "0:..." gives 1 and 32766 gives 32767, the largest int16_t;
    // 32767 is refused, as adding 1 would overflow.
    bool ok = false;
    const int number = value.section(u':', 0, 0).toInt(&ok);
    return ok && number >= 0 && number < 32767 ? int16_t(number + 1) : int16_t(0);
}

}  // namespace

void WriteAllLedger::start() {
    m_meterIndex = 1;
    // Id 0 is the Erase All, which is thus the step under way from the start, without a begin()
    // for it.
    m_step = {ProfileParameterID(0), QStringLiteral("00"), QString()};
    m_pending = true;
    m_stepUnanswered = false;
    m_answered = {};
    m_answeredGivenUp = false;
    m_erased = false;
    m_writtenAfterErase = false;
    m_lateAnswers = false;
    m_givenUpInRow = 0;
    m_unacknowledged.clear();
    m_duplicated.clear();
}

ParameterRef WriteAllLedger::refOf(const Step& step) {
    const bool row = WriteOrder::isRowId(int32_t(step.ipid));
    return {step.ipid, step.meterID, row ? rowNumber(step.value) : int16_t(0)};
}

std::optional<WriteAllLedger::Step> WriteAllLedger::next(Profile& profile,
                                                         ProfileParameterID acked) {
    return WriteStream::next(profile, m_meterIndex, acked);
}

void WriteAllLedger::begin(const Step& step) {
    m_step = step;
    m_pending = true;
    m_stepUnanswered = false;
}

void WriteAllLedger::close(bool givenUp, bool resent) {
    // A row frame sent more than once may have been taken more than once, answered or not: no
    // "OK" tells, the read-back does.
    if (WriteOrder::isRowId(int32_t(m_step.ipid)) && resent) {
        const ParameterRef row = refOf(m_step);
        if (!m_duplicated.contains(row)) m_duplicated.append(row);
    }
    // Kept apart from m_step, which begin() replaces, so that lateAnswer() still knows the frame
    // closed last.
    m_answered = {m_step.ipid, m_step.meterID};
    m_answeredGivenUp = givenUp;
    m_pending = false;
}

void WriteAllLedger::answered(bool resent) {
    close(false, resent);
    // An answer ends the run of frames given up one after another.
    m_givenUpInRow = 0;
    if (m_step.ipid == ProfileParameterID(0)) {
        m_erased = true;
    } else {
        m_writtenAfterErase = true;
    }
}

bool WriteAllLedger::givenUp(bool resent) {
    close(true, resent);
    // A device may not know every id: it is passed over, but kept on the list.
    m_unacknowledged.append(m_answered);
    // Only the first of a run is kept here; the result turns true once the run is MaxGivenUpInRow
    // long.
    if (m_givenUpInRow == 0) m_firstGivenUp = refOf(m_step);
    return ++m_givenUpInRow >= LinkIntervals::MaxGivenUpInRow;
}

void WriteAllLedger::lateAnswer() {
    // The device answers later than the answer time.
    m_lateAnswers = true;
    if (!m_answeredGivenUp) return;
    // The device took the frame given up after all, only late.
    m_answeredGivenUp = false;
    m_givenUpInRow = 0;
    // Only the last entry can be that frame, since givenUp() appended it and no other frame has
    // been closed since.
    if (!m_unacknowledged.isEmpty() && m_unacknowledged.back() == m_answered)
        m_unacknowledged.removeLast();
}

QString WriteAllLedger::stepText() const {
    return m_step.ipid == ProfileParameterID(0) ? QStringLiteral("the Erase All")
                                                : refOf(m_step).text();
}

QString WriteAllLedger::duplicatedRowsPhrase(const QList<ParameterRef>& rows) {
    return QStringLiteral("the ZEQ may hold duplicated rows: ") + ParameterRef::listText(rows) +
           QStringLiteral(" (read it back and write it again)");
}

QString WriteAllLedger::lateAnswersPhrase(int answerTimeMs) {
    return QStringLiteral(
               "the ZEQ answers later than the Answer Time of %1 ms: raise it in "
               "Options > Comm")
        .arg(answerTimeMs);
}

QList<ParameterRef> WriteAllLedger::unwritten(Profile& profile) const {
    QList<ParameterRef> left = m_unacknowledged;
    const bool opening = m_step.ipid == ProfileParameterID(0);
    // The step under way counts as not written, except the erase, which is no parameter.
    if (m_pending && !opening) left.append({m_step.ipid, m_step.meterID});
    // Id 255 ends the stream, so nothing follows it.
    if (m_step.ipid == ProfileParameterID(255)) return left;
    // A copy of the index walks ahead, so the write's own position in the stream stays put.
    int16_t meterIndex = m_meterIndex;
    for (auto step = WriteStream::next(profile, meterIndex, m_step.ipid);
         step && int32_t(step->ipid) > 0;
         step = WriteStream::next(profile, meterIndex, step->ipid)) {
        left.append({step->ipid, step->meterID});
        if (step->ipid == ProfileParameterID(255)) break;
    }
    return left;
}

QString WriteAllLedger::stateText() const {
    // Without an answer to the erase it is unknown whether the device carried it out.
    if (!m_erased) return QStringLiteral(" may have been erased");
    // Frames the device may have taken though it never said so.
    QList<ParameterRef> unconfirmed = m_unacknowledged;
    if (m_pending && m_stepUnanswered) unconfirmed.append({m_step.ipid, m_step.meterID});
    const QString written = m_writtenAfterErase
                                ? QStringLiteral(" was erased and is partly written")
                                : QStringLiteral(" was erased");
    if (unconfirmed.isEmpty())
        return m_writtenAfterErase
                   ? written
                   : written + QStringLiteral(" and nothing was written after the erase");
    // With one frame given up and none acknowledged since the erase, the text says that it was
    // sent after the erase but not acknowledged, so the device may hold "it"; two or more entries
    // give "were sent" and "them".
    const bool one = unconfirmed.size() == 1;
    return written + QStringLiteral("; ") + ParameterRef::rangesText(unconfirmed) +
           (one ? QStringLiteral(" was sent") : QStringLiteral(" were sent")) +
           (m_writtenAfterErase ? QString() : QStringLiteral(" after the erase")) +
           QStringLiteral(" but not acknowledged, so the ZEQ may hold ") +
           (one ? QStringLiteral("it") : QStringLiteral("them"));
}

QString WriteAllLedger::left(Profile& profile, const QString& subject, int answerTimeMs) {
    // Stored as well as counted, so the number in the text is the length of m_notWritten; each row
    // frame still to go counts as one.
    m_notWritten = unwritten(profile);
    QString text = subject + stateText() +
                   QStringLiteral(": %1 parameters were not written").arg(m_notWritten.size());
    if (!m_duplicated.isEmpty()) text += QStringLiteral("; ") + duplicatedRowsPhrase(m_duplicated);
    if (m_lateAnswers) text += QStringLiteral("; ") + lateAnswersPhrase(answerTimeMs);
    return text + u'.';
}

}  // namespace zeq
