/*
 * Keeps the document's changed flag, signalling listeners only on a real change.
 */
#include "app/shell/ProgramState.h"

namespace zeq {

void ProgramState::setSaveEnabled(bool enabled) {
    if (enabled == m_saveEnabled) return;
    m_saveEnabled = enabled;
    emit saveEnabledChanged(enabled);
}

}  // namespace zeq
