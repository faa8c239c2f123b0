#pragma once

#include "app/services/TimerService.h"
#include "app/shell/ProgramState.h"

namespace zeq::modCommonRoutines {

// Restarts the operator's idle time-out after a profile read or synch: stops the login timer
// and, while an operator is logged in with a time-out set, starts it again for iLoginTimeout
// minutes. Nothing sets a time-out today, so it only stops the timer.
void ResetLoginTimer(ProgramState& state, TimerService& timers);

}  // namespace zeq::modCommonRoutines
