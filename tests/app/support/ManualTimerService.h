#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "app/services/TimerService.h"

namespace zeq {

// Timers on a manual clock: nothing expires until advance() moves the clock. Expiries are
// dispatched in time order; timers due at the same instant in the order they were armed.
class ManualTimerService : public TimerService {
public:
    int32_t start(int32_t ms) override;
    void stop(int32_t id) override { m_timers.erase(id); }
    bool isRunning(int32_t id) const override { return m_timers.count(id) != 0; }

    // Moves the clock `ms` milliseconds on, dispatching every expiry on the way; the callback may
    // start and stop timers (a timer started there expires within the same advance when due).
    void advance(int64_t ms);
    // Milliseconds since the service was made.
    int64_t now() const { return m_now; }
    // The interval a running timer runs at; nothing for an id that does not run.
    std::optional<int32_t> interval(int32_t id) const;
    std::size_t runningCount() const { return m_timers.size(); }

private:
    struct Timer {
        int32_t interval;
        int64_t due;
        uint64_t armed;  // order of arming, for timers due at the same instant
    };

    // The running timer that expires first, if it is due by `until`.
    std::optional<int32_t> nextDue(int64_t until) const;

    std::map<int32_t, Timer> m_timers;
    int64_t m_now = 0;
    uint64_t m_armed = 0;
};

}  // namespace zeq
