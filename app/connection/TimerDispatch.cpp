/*
 * Routes a timer expiry to its work by comparing ids, and logs what that work throws.
 */
#include "app/connection/TimerDispatch.h"

#include "app/services/Services.h"
#include "common/VbError.h"

namespace zeq {

void TimerDispatch::TimerFunc(int32_t idEvent) {
    // Stopped timers are stored as id 0, which would otherwise match the first of them.
    if (idEvent == 0) return;
    try {
        dispatch(idEvent);
    } catch (const std::exception& e) {
        m_host.state.LogError(QStringLiteral("Error in modTime : TimerFunc\r\n") +
                              errorDescription(e));
    }
}

void TimerDispatch::dispatch(int32_t idEvent) {
    ProgramState& state = m_host.state;
    TimerService& timers = m_host.services.timers;
    if (idEvent == state.lPollTimer) {
        run(m_targets.poll);
    } else if (idEvent == state.lLogStopTimer) {
        run(m_targets.logStop);
    } else if (idEvent == state.lLocateTimer) {
        // Stopped before its work, so one start gives one expiry and the work can start a new
        // timer without losing it here. The login timer follows the same order.
        timers.stop(state.lLocateTimer);
        run(m_targets.locate);
    } else if (idEvent == state.lLoginTimer) {
        timers.stop(state.lLoginTimer);
        loginTimedOut();
    }
}

void TimerDispatch::loginTimedOut() {
    m_host.state.bLoggedIn = false;
    m_host.statusLine(QStringLiteral("Login Timed Out for tech: ") + m_host.state.sLogin);
}

}  // namespace zeq
