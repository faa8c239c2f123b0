/*
 * Runs a one-shot timer that measures its own interval and rearms itself when the event loop wakes
 * it early.
 */
#include "link/PreciseTimer.h"

namespace zeq {

PreciseTimer::PreciseTimer(std::function<void()> onTimeout) : m_onTimeout(std::move(onTimeout)) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { fired(); });
}

void PreciseTimer::start(int intervalMs) {
    // Widened before multiplying: 5000 ms in nanoseconds exceeds an int.
    m_intervalNs = qint64(intervalMs) * 1000000;
    m_started.start();
    m_timer.start(intervalMs);
}

void PreciseTimer::fired() {
    const qint64 left = m_intervalNs - m_started.nsecsElapsed();
    if (left > 0) {
        // Rounded up: 0.2 ms left waits 1 ms, not 0.
        m_timer.start(int((left + 999999) / 1000000));
        return;
    }
    m_onTimeout();
}

}  // namespace zeq
