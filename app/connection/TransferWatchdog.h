#pragma once

#include <cstdint>
#include <functional>

namespace zeq {

class TimerService;

// The guard of a profile transfer on the timer service: armed when a transfer starts and armed
// anew by each progress event, it fires once when 60 seconds pass without either.
class TransferWatchdog {
public:
    static constexpr int32_t kInterval = 60000;

    explicit TransferWatchdog(TimerService& timers) : m_timers(timers) {}
    ~TransferWatchdog() { stop(); }
    TransferWatchdog(const TransferWatchdog&) = delete;
    TransferWatchdog& operator=(const TransferWatchdog&) = delete;

    // Arms the watchdog, its 60 seconds counted from now.
    void start();
    void stop();
    bool Enabled() const { return m_id != 0; }
    // True when `id` is the watchdog's own: it stops and `expired` runs.
    bool timerFired(int32_t id);

    std::function<void()> expired;

private:
    TimerService& m_timers;
    int32_t m_id = 0;
};

}  // namespace zeq
