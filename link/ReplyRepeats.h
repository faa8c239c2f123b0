#pragma once

#include <QByteArray>
#include <cstdint>

namespace zeq {

// A gateway that sends a reply frame twice, the copy on the first's heels: a copy that comes
// after the next frame went out would be taken as its answer when that frame has the same id (a
// table's next row, a meter's next comment line), and the answer that frame really draws as the
// one after it, until a lost request goes unnoticed. Once such a copy was seen, the link owes the
// next answers a copy each and holds the next frame until it came (or the line has been quiet for
// twice the gap it came after); a line that stops repeating is forgotten after Memory answers
// without one. A copy that comes before the next frame goes (on the heels of its answer) does no
// harm, and teaches nothing.
class ReplyRepeats {
public:
    // A frame like the last answer that comes later than this is a late answer, not its copy.
    static constexpr int MaxGapMs = 50;
    static constexpr int Memory = 4;

    void restart() { *this = ReplyRepeats(); }
    // A reply frame begun at `atMs` was taken as an answer.
    void answered(const QByteArray& frame, int64_t atMs);
    // A reply frame begun at `atMs` answered nothing, `afterNextSent` the next frame went out, or
    // was an answer the link still owed.
    void dropped(const QByteArray& frame, int64_t atMs, bool afterNextSent);
    // Whether the answer taken last is owed its copy (counted off the memory).
    bool owesCopy();
    // How long the copy of an answer, and each stale answer, is looked for.
    int settleMs() const;

private:
    QByteArray m_last;
    int64_t m_lastAtMs = 0;
    int m_gapMs = 0;
    int m_owed = 0;           // answers still owed their copy
    bool m_copyOwed = false;  // by the answer taken last
};

}  // namespace zeq
