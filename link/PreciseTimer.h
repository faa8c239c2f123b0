#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

#include "link/LinkTimer.h"

namespace zeq {

// A precise one-shot QTimer that checks the elapsed time when it fires and waits out any
// remainder, so an interval is never shorter than asked.
class PreciseTimer : public LinkTimer {
public:
    explicit PreciseTimer(std::function<void()> onTimeout);

    void start(int intervalMs) override;
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    void fired();

    std::function<void()> m_onTimeout;
    QTimer m_timer;
    QElapsedTimer m_started;
    qint64 m_intervalNs = 0;
};

}  // namespace zeq
