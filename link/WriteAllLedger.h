#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "link/ParameterRef.h"
#include "link/WriteStream.h"
#include "profile/ProfileParameterID.h"

namespace zeq {

class Profile;

// What a write-all has done so far and what it leaves on the device: the step under way, the
// steps answered and given up, whether the device was erased and written after the erase,
// answers that came late, the rows the device may hold twice, and the words for what is left
// undone. It keeps no time and sends nothing: the link tells it what happened.
class WriteAllLedger {
public:
    using Step = WriteStream::Step;

    // A write-all starts: its Erase All is the step under way.
    void start();
    // The write-all ended: no step awaits an answer any more.
    void end() { m_pending = false; }

    const Step& step() const { return m_step; }
    // The step under way is neither answered nor given up.
    bool pending() const { return m_pending; }
    // Whether an item of `ipid` may answer the step under way.
    bool awaits(ProfileParameterID ipid) const { return m_pending && ipid == m_step.ipid; }
    // The position, from 1, of the meter whose frames are under way.
    int16_t meterIndex() const { return m_meterIndex; }

    // The frame after the one `acked`; nothing when the profile cannot render it.
    std::optional<Step> next(Profile& profile, ProfileParameterID acked);
    // `step` is the frame about to go.
    void begin(const Step& step);
    // The frame of the step under way went out.
    void went() { m_stepUnanswered = true; }
    // The device answered the step under way with other than "OK": it did not take it.
    void refused() { m_stepUnanswered = false; }
    // The step under way was answered with "OK" (`resent`: its frame went more than once).
    void answered(bool resent);
    // The step under way was given up unanswered; true once MaxGivenUpInRow went so in a row.
    bool givenUp(bool resent);
    // An answer to a copy of the step last answered or given up came after it was closed.
    void lateAnswer();
    // The device was read back: what it holds of the rows sent more than once is known.
    void readBack() { m_duplicated.clear(); }

    // The step under way as the device's refusal names it.
    QString stepText() const;
    // The first of the steps given up in a row.
    const ParameterRef& firstGivenUp() const { return m_firstGivenUp; }

    const QList<ParameterRef>& unacknowledged() const { return m_unacknowledged; }
    const QList<ParameterRef>& duplicated() const { return m_duplicated; }
    const QList<ParameterRef>& notWritten() const { return m_notWritten; }
    // What a write-all ending now leaves on the device, `subject` naming it; notWritten() is set.
    QString left(Profile& profile, const QString& subject, int answerTimeMs);

    static ParameterRef refOf(const Step& step);
    // "the ZEQ may hold duplicated rows: ... (read it back and write it again)".
    static QString duplicatedRowsPhrase(const QList<ParameterRef>& rows);

private:
    void close(bool givenUp, bool resent);
    // The parameters not written when the write-all ends now, in write order.
    QList<ParameterRef> unwritten(Profile& profile) const;
    // What the device was left with, after the subject: erased, written, or sent but never
    // acknowledged.
    QString stateText() const;
    static QString lateAnswersPhrase(int answerTimeMs);

    int16_t m_meterIndex = 1;
    Step m_step;                    // the frame last built
    bool m_pending = false;         // m_step is neither answered nor given up
    bool m_stepUnanswered = false;  // its frame went out, and no answer came
    // The last step answered or given up, whose copies may still be answered.
    ParameterRef m_answered;
    bool m_answeredGivenUp = false;
    bool m_erased = false;             // the device acknowledged the Erase All
    bool m_writtenAfterErase = false;  // and a parameter after it
    bool m_lateAnswers = false;        // an answer came for a copy of a frame sent again
    int m_givenUpInRow = 0;
    ParameterRef m_firstGivenUp;  // of those given up in a row
    QList<ParameterRef> m_unacknowledged;
    QList<ParameterRef> m_duplicated;
    QList<ParameterRef> m_notWritten;
};

}  // namespace zeq
