#include "ManualScheduler.h"

#include <algorithm>

namespace zeq::test {

class ManualScheduler::Timer : public LinkTimer {
public:
    Timer(ManualScheduler& clock, std::function<void()> onTimeout)
        : m_clock(clock), m_onTimeout(std::move(onTimeout)) {
        m_clock.m_timers.push_back(this);
    }
    ~Timer() override { m_clock.m_timers.remove(this); }

    void start(int intervalMs) override {
        m_due = m_clock.m_now + intervalMs;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    long long due() const { return m_due; }
    void fire() {
        m_active = false;
        m_onTimeout();
    }

private:
    ManualScheduler& m_clock;
    std::function<void()> m_onTimeout;
    long long m_due = 0;
    bool m_active = false;
};

std::unique_ptr<LinkTimer> ManualScheduler::createTimer(std::function<void()> onTimeout) {
    return std::make_unique<Timer>(*this, std::move(onTimeout));
}

void ManualScheduler::advance(int ms) {
    const long long end = m_now + ms;
    for (;;) {
        Timer* next = nullptr;
        for (Timer* t : m_timers) {
            if (t->isActive() && t->due() <= end && (!next || t->due() < next->due())) next = t;
        }
        if (!next) break;
        m_now = std::max(m_now, next->due());
        next->fire();
    }
    m_now = end;
}

int ManualScheduler::activeTimers() const {
    return int(std::count_if(m_timers.begin(), m_timers.end(),
                             [](const Timer* t) { return t->isActive(); }));
}

}  // namespace zeq::test
