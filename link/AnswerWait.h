#pragma once

#include <QList>
#include <cstdint>
#include <optional>

#include "link/LinkIntervals.h"

namespace zeq {

// How long the link waits for an answer to begin before it sends a frame again, learnt from the
// device's answers. A transfer, and a request outside one, starts from the Answer Time setting.
//
// An answer carries nothing that says which copy of a frame it answers, so a sample of the
// device's time is taken only where the pairing is certain (Karn's rule, as TCP takes it): a
// frame that went once, or one whose every copy was answered, so that its first answer can only
// be its first copy's. Samples are smoothed as TCP smooths its round trips (RFC 6298); the wait
// is the smoothed time and four times its variation, at least half the time again, never below
// the setting nor past MaxAnswerMs.
//
// A frame sent again (a transfer's or a single request's) waits longer: its second copy three
// times the wait, its third nine times, so that a device answering within that gets few copies;
// every later copy twice as long as the one before, up to BackOffCapMs, so that a silent device
// gets few copies and a line that comes up late is still caught within the window. No copy waits
// less than the one before. As TCP does (Karn), a frame that needed copies leaves its back-off to
// the next frame's first copy until a sample is taken: the next frame then goes once, and its
// answer can only be that copy's, so that a device that does not hear a request while it owes an
// answer is learnt.
class AnswerWait {
public:
    // What the link owes a frame once it is answered or given up: the answers still due for its
    // copies (one for each copy but the one answered), each looked for within settleMs().
    struct Owed {
        int answers = 0;
        int settleMs = 0;
    };

    void restart(int settingMs);
    int settingMs() const { return m_settingMs; }
    // The wait learnt of the device: what a frame's first copy gets, unless a frame before it
    // backed off further and no answer has taught the time since.
    int firstMs() const { return m_learntMs; }
    // The wait for the latest copy of the frame awaiting its answer.
    int ms() const;
    // How long a request that goes once (the status poll's) is waited for before it counts as
    // unanswered: the learnt wait once an answer taught it; until then as long as a transfer's
    // frame waits for its first three copies, so that a slow device is heard before it is learnt.
    int patienceMs() const;
    // A request that goes once went again for want of an answer: as a transfer's frame backs off,
    // the patience doubles (up to MaxAnswerMs) until an answer teaches the device's time.
    void askedAgain();

    // A copy of a frame went out at `atMs`: a new frame's first, or `again`; `backOff`: the
    // frame's copies wait longer each time (one that is resent); `longest`: its first copy waits
    // the longest wait learnt since the restart, for a frame that must not go twice (one that
    // mends what a frame taken twice left).
    void sent(int64_t atMs, bool again, bool backOff, bool longest = false);
    // The answer to the frame awaited began at `atMs`; one begun earlier stands.
    void answerBegun(int64_t atMs);
    // What began was no answer to it.
    void notAnswer() { m_answers.clear(); }
    // An answer to it came unreadable: which copy the others answer is no longer certain.
    void unreadable() { m_paired = false; }
    // The frame is answered (its answer began as answerBegun said) or given up.
    Owed close(bool givenUp, int64_t nowMs);
    // An answer owed to a copy of the frame last closed came, begun at `atMs`. True when it was
    // the last owed and the wait changed with what it taught.
    bool owedAnswer(int64_t atMs);
    // How long the next owed answer is looked for. The owed answers trail one another by the
    // gaps between the copies they answer, or by the device's own time, which is no less than
    // that from the newest copy to the first answer. Until one comes, twice the gap after the
    // first copy or that time: a device that answers every copy answers the second that soon
    // after the first, where copies lost on a line that came up late draw none (an answer that
    // comes later still answers no step, and is dropped). Once one came, twice the longest gap.
    int settleMs() const;

private:
    void sample(int64_t latencyMs);

    int m_settingMs = LinkIntervals::NoResponseMs;
    int m_learntMs = LinkIntervals::NoResponseMs;
    int m_longestMs = LinkIntervals::NoResponseMs;  // the longest m_learntMs since the restart
    int m_gapMs = LinkIntervals::NoResponseMs;  // the wait of the latest copy
    int m_retainedMs = 0;                       // the back-off a frame left to the next
    int m_patienceBackOffMs = 0;                // what requests that go once wait, backed off
    std::optional<double> m_smoothed;  // the device's time, and its variation
    double m_variation = 0;
    QList<int64_t> m_copies;  // when each copy of the frame went out
    bool m_backOff = false;
    QList<int64_t> m_answers;  // when each answer to them began
    bool m_givenUp = false;
    bool m_paired = true;  // the answers can be paired with the copies
};

}  // namespace zeq
