#pragma once

#include "app/services/Services.h"
#include "tests/app/support/FakeKeyboardService.h"
#include "tests/app/support/FakeSecretStore.h"
#include "tests/app/support/ManualClockService.h"
#include "tests/app/support/ManualTimerService.h"
#include "tests/app/support/RecordingLauncherService.h"
#include "tests/app/support/ScriptedDialogService.h"
#include "tests/app/support/ScriptedFileDialogService.h"

namespace zeq {

// Every service as its test double, owned together; hand `services` to the window under test
// and script or inspect the doubles by name.
struct TestServices {
    TestServices() = default;
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    ScriptedDialogService dialogs;
    ScriptedFileDialogService fileDialog;
    ManualTimerService timers;
    FakeKeyboardService keyboard;
    ManualClockService clock;
    RecordingLauncherService launcher;
    test::FakeSecretStore secrets;
    Services services{dialogs, fileDialog, timers, keyboard, clock, launcher, secrets};
};

}  // namespace zeq
