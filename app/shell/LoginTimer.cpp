/*
 * Replaces the login timer, stopping the old one before its id is overwritten; id 0 stands for
 * none.
 */
#include "app/shell/LoginTimer.h"

namespace zeq::modCommonRoutines {

void ResetLoginTimer(ProgramState& state, TimerService& timers) {
    timers.stop(state.lLoginTimer);
    state.lLoginTimer = 0;
    // Minutes become milliseconds: a time-out of 5 gives 300000.
    if (state.bLoggedIn && state.iLoginTimeout != 0)
        state.lLoginTimer = timers.start(state.iLoginTimeout * 60000);
}

}  // namespace zeq::modCommonRoutines
