/*
 * Owns one concrete service of each kind and bundles them in a Services, which callers use without
 * knowing the concrete types.
 */
#pragma once

#include "app/services/KeychainSecretStore.h"
#include "app/services/QtClockService.h"
#include "app/services/QtDialogService.h"
#include "app/services/QtFileDialogService.h"
#include "app/services/QtKeyboardService.h"
#include "app/services/QtLauncherService.h"
#include "app/services/QtTimerService.h"
#include "app/services/Services.h"

namespace zeq {

// The real services, owned together; the main window keeps one and hands services() out.
class ProgramServices {
public:
    ProgramServices() = default;
    // Not copyable: m_services refers to the members beside it, and a copy's would still refer to
    // the first object's.
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    Services& services() { return m_services; }

private:
    QtDialogService m_dialogs;
    QtFileDialogService m_fileDialog;
    QtTimerService m_timers;
    QtKeyboardService m_keyboard;
    QtClockService m_clock;
    QtLauncherService m_launcher;
    // Entries are filed under this name; with another one, those already stored would not be
    // found.
    KeychainSecretStore m_secrets{QStringLiteral("ZEQ")};
    // Declared last, so the services it refers to are constructed before it and destroyed after
    // it.
    Services m_services{m_dialogs, m_fileDialog, m_timers, m_keyboard, m_clock, m_launcher,
                        m_secrets};
};

}  // namespace zeq
