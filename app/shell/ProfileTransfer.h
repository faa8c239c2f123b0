#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/base/LinkOwner.h"
#include "app/base/WaitCursor.h"
#include "app/connection/SynchHistory.h"
#include "app/connection/TransferWatchdog.h"

namespace zeq {

class frmMain;

// A profile transfer between the device and the editor as the main window runs it: the busy
// state (hourglass, transfer toolbar off, the 60-second watchdog), the synch history, and the
// ways a transfer that does not complete ends. Every such end leaves the link idle with its port
// closed, the traffic log stopped, the synch and the Undo and Redo flags cleared and the toolbar
// enabled. The link is the transfer's from its claim to any of its ends.
class ProfileTransfer {
public:
    // The GUID of a profile no history row holds: never stored as a backup.
    static const QString kPlaceholderGUID;

    explicit ProfileTransfer(frmMain& main);

    TransferWatchdog& watchdog() { return m_watchdog; }
    SynchHistory& history() { return m_history; }
    // A new editor starts a new history.
    void resetHistory() { m_history = SynchHistory(); }
    // Undo and Redo enabled as the history position allows.
    void showHistoryButtons();

    // The link taken for a read or write, a running device scan stopped first (the caller has
    // stopped the status poll). False, with the refusal on the status line, while another job
    // holds the link.
    bool claim(LinkJob job);
    // A read or synch of bus `BusID` starts: hourglass and toolbar off while `request` asks the
    // link. The watchdog is armed only when the link took the request; a refused one ends the
    // transfer at once, as a link error does (the link has said why). Until the device answers
    // the status line says it is awaited.
    void beginBusy(const QString& BusID, const std::function<bool()>& request);
    // The write of a synch, or one without a read (no hourglass, and the watchdog waits for the
    // first progress event), asked of the link by `request`; false when the link refused it or
    // ended it at once.
    // `backedUp`: the device's profile went to the history first, so Undo writes it back.
    bool beginWrite(const std::function<bool()>& request, bool backedUp = false);
    // A read or write is under way (or its watchdog still waits).
    bool running() const { return m_active || m_watchdog.Enabled(); }
    // A write to the device is under way.
    bool writing() const { return m_active && m_writing; }
    // Each progress event of the link while a transfer is under way: the watchdog's 60 seconds
    // start anew.
    void progress() {
        if (m_active) m_watchdog.start();
    }
    // The program's own steps after a read-all (the backup and edited profile saved in a
    // synch): the watchdog waits for them, then guards the rest of the transfer anew.
    void pauseWatchdog() { m_watchdog.stop(); }
    void resumeWatchdog() {
        if (m_active) m_watchdog.start();
    }
    // A transfer completed: watchdog and hourglass off, toolbar on, Undo and Redo flags cleared.
    void endBusy();

    // The Stop Synch menu: a write under way is stopped only when the operator confirms it.
    void StopSynch();
    // The operator stops the transfer under way: it ends at once with "Profile synch aborted by
    // user." ("Profile read aborted by user." for a read of its own) and, for a write, what it
    // left on the device.
    void stopByUser();
    // The same stop as the program closes: Undo goes with the program, so it is not offered.
    void stopToClose();
    // The watchdog's expiry: nothing arrived for 60 seconds.
    void tmrReadWriteAlltimeout_Timer();
    // The program gives up a transfer (a save that failed, the watchdog, the operator): the link
    // ends it at once, and the status line says `why` and what a write left on the device, which
    // the Errors window and a message box tell as well.
    void stopTransfer(const QString& why);
    // The link failed (sendError): a transfer under way ends as Stop Synch ends it, and a write
    // that left the device erased or partly written says so in a message box as well.
    void linkFailed();
    // The one place where the end of a transfer is told: `status` on the status line and, for a
    // transfer that failed or left the device other than meant, `error` in the Errors window.
    void reportEnd(const QString& status, const QString& error = QString());
    // A failure of the link, `BusID` the device it names: what to check when a read's device
    // never answered, else "Communication error: " and its description, in the Errors window
    // with every parameter that a write under way was left without (a write's end is told so
    // whether or not the device answered: it says what the write left on the device). A request
    // `refused` before anything went on the line is told in its own words alone.
    void reportLinkError(const QString& BusID, const QString& Description, bool refused);
    // A timer of the timer service: true when it was the watchdog's.
    bool timerFired(int32_t id) { return m_watchdog.timerFired(id); }

    // The device replied (a frame, even a garbled one, or a console line) or the connection
    // went: the request out is not unanswered.
    void heard() { m_silent = false; }
    // A link failure naming the device `BusID` while the transfer's request is out and nothing
    // has come back: the device never answered it.
    bool unanswered(const QString& BusID) const;
    // What the status line and the Errors window say then; the access token is never named.
    static QString noAnswerText(QString BusID);
    // What the status line says while a read's first request awaits its answer.
    static QString waitingText(QString BusID);

private:
    // Link requesting stopped, port closed, synch and Undo/Redo flags cleared, toolbar enabled.
    void releaseLink();
    // "\r\nNot written: " and the parameters a write under way was left without; empty when none.
    QString notWrittenText() const;
    // The message box's text for a write that left the device as `left` says, with what to do.
    QString deviceLeftNotice(const QString& left) const;
    void showNotice(const QString& notice) const;

    frmMain& m_main;
    TransferWatchdog m_watchdog;
    SynchHistory m_history;
    std::optional<WaitCursor> m_hourglass;
    // A read or write is under way, from its start to any of its ends.
    bool m_active = false;
    // The write phase has begun, after a backup of the device's profile or without.
    bool m_writing = false;
    bool m_backedUp = false;
    // What a write the link ended left on the device, told once the program is idle.
    QString m_leftNotice;
    LinkJob m_job = LinkJob::ProfileRead;
    // The link took the request, and nothing has come back since.
    bool m_silent = false;
};

}  // namespace zeq
