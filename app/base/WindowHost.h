#pragma once

#include <QString>
#include <functional>

#include "app/base/ProgramState.h"
#include "app/base/modCommonRoutines.h"

namespace zeq {

struct Services;

// What every window takes from the main window that holds it: the program-wide state, the
// services, and panel 1 of the main window's status bar. Errors go to the state's LogError.
struct WindowHost {
    ProgramState& state;
    Services& services;
    std::function<void(const QString&)> statusLine;

    modCommonRoutines::ErrorReport logError() const {
        return [&state = state](const QString& text) { state.LogError(text); };
    }
};

}  // namespace zeq
