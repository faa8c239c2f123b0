#pragma once

#include "app/services/ClockService.h"
#include "app/services/DialogService.h"
#include "app/services/FileDialogService.h"
#include "app/services/KeyboardService.h"
#include "app/services/LauncherService.h"
#include "app/services/TimerService.h"

namespace zeq {

class SecretStore;

// The seams every window takes beside the ProgramState: the main window fills it with the real
// services (ProgramServices), tests with the doubles (tests/app/support/TestServices.h).
// It only refers; whoever fills it keeps the services alive longer than the windows.
struct Services {
    DialogService& dialogs;
    FileDialogService& fileDialog;
    TimerService& timers;
    KeyboardService& keyboard;
    ClockService& clock;
    LauncherService& launcher;
    SecretStore& secrets;  // the remembered password, outside the settings file
};

}  // namespace zeq
