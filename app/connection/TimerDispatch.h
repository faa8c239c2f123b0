#pragma once

#include <cstdint>
#include <functional>

#include "app/base/WindowHost.h"

namespace zeq {

// The one callback of the program's four timers (poll, status-log stop, device-scan step, login
// idle time-out), telling them apart by the ids the program-wide state holds.
class TimerDispatch {
public:
    // The work of each timer; a timer whose work is not given does nothing at its expiry.
    struct Targets {
        std::function<void()> poll;
        std::function<void()> logStop;
        std::function<void()> locate;
    };

    TimerDispatch(WindowHost host, Targets targets)
        : m_host(std::move(host)), m_targets(std::move(targets)) {}

    // Compares idEvent with the poll, log-stop, locate and login ids in that order and runs the
    // first match; an id that matches none is ignored. A failure is reported, never raised.
    void TimerFunc(int32_t idEvent);

private:
    void dispatch(int32_t idEvent);
    void loginTimedOut();
    static void run(const std::function<void()>& work) {
        if (work) work();
    }

    WindowHost m_host;
    Targets m_targets;
};

}  // namespace zeq
