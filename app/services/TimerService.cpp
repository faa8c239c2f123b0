/*
 * Hands out timer ids, raises short intervals to the minimum and forwards expiries to the
 * callback, if one is set.
 */
#include "app/services/TimerService.h"

#include <algorithm>
#include <limits>

namespace zeq {

int32_t TimerService::nextId() {
    do {
        // Compared before adding, because incrementing the largest int32_t would overflow.
        m_lastId = m_lastId == std::numeric_limits<int32_t>::max() ? 1 : m_lastId + 1;
    } while (isRunning(m_lastId));
    return m_lastId;
}

int32_t TimerService::effectiveInterval(int32_t ms) {
    return std::max(ms, kMinimumInterval);
}

void TimerService::dispatch(int32_t id) const {
    if (m_callback) m_callback(id);
}

}  // namespace zeq
