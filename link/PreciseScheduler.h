#pragma once

#include <QElapsedTimer>

#include "link/LinkScheduler.h"

namespace zeq {

// Timers on the Qt event loop (Qt::PreciseTimer), never running out early, and a steady clock.
class PreciseScheduler : public LinkScheduler {
public:
    PreciseScheduler() { m_clock.start(); }
    std::unique_ptr<LinkTimer> createTimer(std::function<void()> onTimeout) override;
    int64_t nowMs() const override { return m_clock.elapsed(); }

private:
    QElapsedTimer m_clock;
};

}  // namespace zeq
