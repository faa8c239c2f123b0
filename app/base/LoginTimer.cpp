/*
 * Stopping the old timer before starting another keeps one running at most; an lLoginTimer of 0
 * means none, and a refused UseLogin changes nothing.
 */
#include "app/base/LoginTimer.h"

namespace zeq::modCommonRoutines {

void ResetLoginTimer(ProgramState& state, TimerService& timers) {
    timers.stop(state.lLoginTimer);
    state.lLoginTimer = 0;
    if (state.bLoggedIn && state.iLoginTimeout != 0)
        state.lLoginTimer = timers.start(state.iLoginTimeout * 60000);
}

bool UseLogin(ProgramState& state, TimerService& timers) {
    if (!state.bLoggedIn) return false;
    ResetLoginTimer(state, timers);
    return true;
}

}  // namespace zeq::modCommonRoutines
