#include "link/AnswerWait.h"

#include <algorithm>

namespace zeq {

bool AnswerWait::learn(int64_t latencyMs) {
    const int64_t wanted = std::min<int64_t>(latencyMs + latencyMs / 2, LinkIntervals::MaxAnswerMs);
    if (wanted <= m_ms) return false;
    m_ms = int(wanted);
    return true;
}

}  // namespace zeq
