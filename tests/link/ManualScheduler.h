#pragma once

#include <list>

#include "link/LinkScheduler.h"

namespace zeq::test {

// A clock that moves only when a test advances it; timers due on the way fire in time order.
class ManualScheduler : public LinkScheduler {
public:
    std::unique_ptr<LinkTimer> createTimer(std::function<void()> onTimeout) override;

    // Moves the clock on by `ms`, firing every timer that runs out meanwhile.
    void advance(int ms);
    long long now() const { return m_now; }
    int64_t nowMs() const override { return m_now; }
    // How many timers are armed now.
    int activeTimers() const;

private:
    class Timer;
    friend class Timer;

    long long m_now = 0;
    std::list<Timer*> m_timers;
};

}  // namespace zeq::test
