/*
 * Runs timers on a millisecond counter that only advance() moves: it picks the earliest due timer,
 * steps the clock to that moment, rearms the timer and dispatches it, until none is due by the
 * target.
 */
#include "tests/app/support/ManualTimerService.h"

namespace zeq {

int32_t ManualTimerService::start(int32_t ms) {
    const int32_t id = nextId();
    const int32_t every = effectiveInterval(ms);
    m_timers[id] = Timer{every, m_now + every, ++m_armed};
    return id;
}

void ManualTimerService::advance(int64_t ms) {
    const int64_t until = m_now + ms;
    while (const std::optional<int32_t> id = nextDue(until)) {
        Timer& timer = m_timers.at(*id);
        m_now = timer.due;
        // Rearmed before the dispatch, because the callback may stop this timer and erase the
        // entry `timer` refers to. A 10 ms timer started at 0 expires at 10 and 20 in advance(25)
        // and is then due at 30.
        timer.due += timer.interval;
        timer.armed = ++m_armed;
        dispatch(*id);
    }
    m_now = until;
}

std::optional<int32_t> ManualTimerService::interval(int32_t id) const {
    const auto found = m_timers.find(id);
    if (found == m_timers.end()) return std::nullopt;
    return found->second.interval;
}

std::optional<int32_t> ManualTimerService::nextDue(int64_t until) const {
    std::optional<int32_t> next;
    const Timer* first = nullptr;
    for (const auto& [id, timer] : m_timers) {
        if (timer.due > until) continue;
        if (first == nullptr || timer.due < first->due ||
            (timer.due == first->due && timer.armed < first->armed)) {
            first = &timer;
            next = id;
        }
    }
    return next;
}

}  // namespace zeq
