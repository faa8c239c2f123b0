#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace zeq {

// The GUIDs of the synchs made from one editor, for Undo and Redo: entry iHistoryPos holds the
// GUID last written to the device, entry iHistoryPos - 1 the GUID the device held before that
// write. It starts as one empty entry at position 0 with count 0.
class SynchHistory {
public:
    // The synch now starting writes the previous (Undo) or the next (Redo) entry again.
    bool bUndoPending = false;
    bool bRedoPending = false;

    int16_t iHistoryPos() const { return m_pos; }
    int16_t iHistoryCount() const { return m_count; }
    const QStringList& sGUIDHistory() const { return m_guids; }

    // Clamps p into 0..iHistoryCount in place and takes it as the position.
    void SetHistoryPosition(int16_t& p);
    bool undoEnabled() const { return m_count != 0 && m_pos != 0; }
    bool redoEnabled() const { return m_count != 0 && m_pos != m_count; }
    // The GUIDs Undo and Redo write; empty at either end.
    QString undoGUID() const { return m_pos > 0 ? m_guids[m_pos - 1] : QString(); }
    QString redoGUID() const { return m_pos < m_count ? m_guids[m_pos + 1] : QString(); }

    // A synch whose device backup and editor save both succeeded: an Undo or Redo moves the
    // position one back or on (its flag cleared); a new synch drops the entries above the
    // position and records the device's GUID before the new one. Then the GUID written is
    // recorded at the position.
    void recordSynch(const QString& deviceGUID, const QString& writtenGUID);
    void clearPending() { bUndoPending = bRedoPending = false; }

private:
    void moveBy(int16_t step);

    QStringList m_guids{QString()};
    int16_t m_pos = 0;
    int16_t m_count = 0;
};

}  // namespace zeq
