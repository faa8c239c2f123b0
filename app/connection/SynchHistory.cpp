/*
 * Tracks which GUID each synch replaced, moving along the list for Undo and Redo.
 */
#include "app/connection/SynchHistory.h"

#include <algorithm>

namespace zeq {

void SynchHistory::SetHistoryPosition(int16_t& p) {
    p = std::clamp<int16_t>(p, 0, m_count);
    m_pos = p;
}

void SynchHistory::moveBy(int16_t step) {
    int16_t p = static_cast<int16_t>(m_pos + step);
    SetHistoryPosition(p);
}

void SynchHistory::recordSynch(const QString& deviceGUID, const QString& writtenGUID) {
    if (bUndoPending) {
        bUndoPending = false;
        moveBy(-1);
    } else if (bRedoPending) {
        bRedoPending = false;
        moveBy(1);
    } else {
        // Writing B over A gives [A, B] at position 1. After an Undo, writing C resizes to two
        // entries and replaces B, so Redo has nothing left.
        m_count = static_cast<int16_t>(m_pos == m_count ? m_count + 1 : m_pos + 1);
        m_guids.resize(m_count + 1);
        int16_t p = m_count;
        SetHistoryPosition(p);
        m_guids[m_pos - 1] = deviceGUID;
    }
    m_guids[m_pos] = writtenGUID;
}

}  // namespace zeq
