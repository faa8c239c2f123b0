#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "app/connection/SynchHistory.h"
#include "app/connection/TransferWatchdog.h"
#include "app/shell/WaitCursor.h"

namespace zeq {

class frmMain;

// A profile transfer between the device and the editor as the main window runs it: the busy
// state (hourglass, transfer toolbar off, the 60-second watchdog), the synch history, and the
// ways a transfer that does not complete ends. Every end leaves the link idle with its port
// closed, the traffic log stopped, the synch and the Undo and Redo flags cleared and the toolbar
// enabled.
class ProfileTransfer {
public:
    explicit ProfileTransfer(frmMain& main);

    TransferWatchdog& watchdog() { return m_watchdog; }
    SynchHistory& history() { return m_history; }
    // A new editor starts a new history.
    void resetHistory() { m_history = SynchHistory(); }

    // A read or synch starts: hourglass, toolbar disabled, watchdog armed.
    void beginBusy();
    // A transfer completed: watchdog off, hourglass off, toolbar enabled.
    void endBusy();

    // The Stop Synch menu.
    void StopSynch();
    // The watchdog's expiry: nothing arrived for 60 seconds.
    void tmrReadWriteAlltimeout_Timer();
    // A timer of the timer service: true when it was the watchdog's.
    bool timerFired(int32_t id) { return m_watchdog.timerFired(id); }

private:
    // Link requesting stopped, port closed, synch and Undo/Redo flags cleared, toolbar enabled.
    void releaseLink();

    frmMain& m_main;
    TransferWatchdog m_watchdog;
    SynchHistory m_history;
    std::optional<WaitCursor> m_hourglass;
};

}  // namespace zeq
