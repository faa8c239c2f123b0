/*
 * Keeps the save flag and the timer ids consistent and routes error reports, swallowing whatever
 * the reporter throws.
 */
#include "app/base/ProgramState.h"

#include "app/services/TimerService.h"
#include "common/Notifier.h"

namespace zeq {

void ProgramState::setSaveEnabled(bool enabled) {
    if (enabled == m_saveEnabled) return;
    // Stored before the signal, so a slot that calls saveEnabled() already reads the new value.
    m_saveEnabled = enabled;
    emit saveEnabledChanged(enabled);
}

void ProgramState::KillTimers(TimerService& timers) {
    for (int32_t* id : {&lPollTimer, &lLogStopTimer, &lLocateTimer, &lLoginTimer}) {
        timers.stop(*id);
        *id = 0;
    }
}

void ProgramState::LogError(const QString& text) const {
    try {
        if (m_errorSink)
            m_errorSink(text);
        else
            Notifier::show(text);
    } catch (...) {
        // Reporting an error never raises one.
    }
}

}  // namespace zeq
