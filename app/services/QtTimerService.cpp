#include "app/services/QtTimerService.h"

#include <QTimer>

namespace zeq {

int32_t QtTimerService::start(int32_t ms) {
    const int32_t id = nextId();
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(effectiveInterval(ms));
    connect(timer, &QTimer::timeout, this, [this, id] { dispatch(id); });
    m_timers[id] = timer;
    timer->start();
    return id;
}

void QtTimerService::stop(int32_t id) {
    const auto found = m_timers.find(id);
    if (found == m_timers.end()) return;
    QTimer* timer = found->second;
    m_timers.erase(found);
    timer->stop();
    // The callback may be stopping the very timer that called it.
    timer->deleteLater();
}

}  // namespace zeq
