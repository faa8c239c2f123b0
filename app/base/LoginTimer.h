#pragma once

#include <cstdint>

#include "app/base/ProgramState.h"
#include "app/services/TimerService.h"

namespace zeq::modCommonRoutines {

// The login idle time-out, the setting "logintimeout" under the options key, in minutes; 0 is
// none. The longest keeps the timer's milliseconds within its range.
constexpr int32_t kDefaultLoginTimeout = 30;
constexpr int32_t kMaxLoginTimeout = 1440;

// Restarts the operator's idle time-out after a login, a profile read or write and every device
// command: stops the login timer and, while an operator is logged in with a time-out set, starts
// it again for iLoginTimeout minutes.
void ResetLoginTimer(ProgramState& state, TimerService& timers);

// The login gate of a device command: whether an operator is logged in, and if so the command
// counts as activity and restarts the idle time-out.
bool UseLogin(ProgramState& state, TimerService& timers);

}  // namespace zeq::modCommonRoutines
