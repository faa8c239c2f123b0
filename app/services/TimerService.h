#pragma once

#include <cstdint>
#include <functional>

namespace zeq {

// The program's repeating timers, as the desktop's timers the original used: every timer runs
// until stopped, each has an id of its own, and one callback receives the id of every expiry.
// The program uses QtTimerService; tests ManualTimerService, driven by a manual clock.
class TimerService {
public:
    using Callback = std::function<void(int32_t id)>;

    // Intervals below this run at it, as the desktop's timers do.
    static constexpr int32_t kMinimumInterval = 10;

    virtual ~TimerService() = default;

    // The one routine every expiry calls; set it before the first start.
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    // Starts a timer that expires every `ms` milliseconds; returns its id: non-zero and never
    // the id of a running timer.
    virtual int32_t start(int32_t ms) = 0;
    // Stops timer `id`; an id that does not run (0, stopped, never given) is ignored.
    virtual void stop(int32_t id) = 0;
    virtual bool isRunning(int32_t id) const = 0;

protected:
    // A fresh id: counts up from 1, skipping 0 and running ids when it wraps.
    int32_t nextId();
    static int32_t effectiveInterval(int32_t ms);
    void dispatch(int32_t id) const;

private:
    Callback m_callback;
    int32_t m_lastId = 0;
};

}  // namespace zeq
