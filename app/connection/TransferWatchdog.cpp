/*
 * Keeps one restartable timer that calls expired when it runs out.
 */
#include "app/connection/TransferWatchdog.h"

#include "app/services/TimerService.h"

namespace zeq {

void TransferWatchdog::start() {
    stop();
    m_id = m_timers.start(kInterval);
}

void TransferWatchdog::stop() {
    m_timers.stop(m_id);
    m_id = 0;
}

bool TransferWatchdog::timerFired(int32_t id) {
    if (id == 0 || id != m_id) return false;
    // Stopped before the callback, so expired may call start again.
    stop();
    if (expired) expired();
    return true;
}

}  // namespace zeq
