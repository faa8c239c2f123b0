/*
 * Compares dropped frames with the last answer taken and, when one is its copy come too late,
 * keeps the widest gap seen and renews the count of answers that owe a copy.
 */
#include "link/ReplyRepeats.h"

#include <algorithm>
#include <utility>

#include "link/LinkIntervals.h"

namespace zeq {

void ReplyRepeats::answered(const QByteArray& frame, int64_t atMs) {
    m_last = frame;
    m_lastAtMs = atMs;
}

void ReplyRepeats::dropped(const QByteArray& frame, int64_t atMs, bool afterNextSent) {
    // The debt ends with this frame, whether it turns out to be the copy or not.
    const bool owed = std::exchange(m_copyOwed, false);
    const int64_t gap = atMs - m_lastAtMs;
    if ((!afterNextSent && !owed) || m_last.isEmpty() || frame != m_last || gap > MaxGapMs) return;
    m_gapMs = std::max(m_gapMs, int(gap));
    m_owed = Memory;
    m_last.clear();  // one copy per answer
}

bool ReplyRepeats::owesCopy() {
    m_copyOwed = m_owed > 0;
    if (m_copyOwed) --m_owed;
    return m_copyOwed;
}

int ReplyRepeats::settleMs() const {
    return std::max(2 * m_gapMs, LinkIntervals::SendPauseMs);
}

}  // namespace zeq
