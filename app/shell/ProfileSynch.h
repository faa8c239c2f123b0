#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>

namespace zeq {

class Profile;
class ProfileTransfer;
class frmMain;
class frmSimpleView;

// The profile transfers the transfer toolbar starts, from the editor's side: a read that
// replaces the edited profile; a synch that reads the device, keeps its profile in the history
// as a backup, saves the edited one and writes it; a direct write without the read; Undo and
// Redo, which write an earlier or later profile of the synch history again.
class ProfileSynch {
public:
    explicit ProfileSynch(frmMain& main);

    // A read of the device at the editor's bus id.
    void ZEQInitiateDownload();
    // A synch: its read phase starts.
    void ZEQupload();
    // The editor's profile saved and written at its own bus id, without reading the device.
    void directWrite();
    // The previous (Undo) or next (Redo) profile of the synch history loaded and synched.
    void Undo();
    void redo();

    // A completed read-all: shown in the editor after a read, the write started in a synch.
    void ZEQReceiveDownload(const QString& BusID, const std::shared_ptr<Profile>& profile);
    // A completed write-all: the device read back as written.
    void ZEQuploadComplete();

private:
    using Step = std::function<bool()>;
    // The read-all of the device at the editor's bus id, the window busy meanwhile.
    void readDevice();
    // Steps run in order under one handler: a step that throws is reported and the operator
    // chooses to go on with the next step or to end; a step that returns false ends the run.
    void runSteps(std::initializer_list<Step> steps);
    // Why `read` may not be what the device holds as this program wrote it: the read came
    // incomplete, or the device holds other values than the history keeps under its GUID, the
    // profile this program last wrote to it. Empty when neither.
    QString readWarning(Profile& read) const;
    // The read-all's handling once the watchdog waits: `synch` as it was when the read came.
    void handleRead(bool synch, const QString& BusID, const std::shared_ptr<Profile>& profile);
    void takeRead(const QString& BusID, const std::shared_ptr<Profile>& profile,
                  const QString& warning);
    void synchWrite(const std::shared_ptr<Profile>& device, const QString& warning);
    // A profile the link would refuse to write (it holds no meter) is refused before the
    // device is read, anything asked or anything stored, in the link's words. True when so.
    bool refuseUnwritable();
    // The synch ends before its write: the status line says why and that the editor keeps its
    // edits. Always false, to end a run of steps.
    bool stopSynch(const QString& why);
    // The editor's values into its profile, saved to the history and shown as saved. The
    // reason when a part failed, else empty.
    QString storeAndSave();
    void replay(const QString& guid, bool undo);
    // The operator's Yes to `question` (No is the default).
    bool writeAnyway(const QString& question);
    // A backup read with a warning goes on only when the operator says so.
    bool writeDespite(const QString& warning);
    // So does a write of a profile shown from an incomplete read; `stopped` leads the status
    // line when the operator says No.
    bool writeShownDespiteIncompleteRead(const QString& stopped);

    frmSimpleView& editor() const;
    ProfileTransfer& transfer() const;
    void status(const QString& text) const;

    frmMain& m_main;
};

}  // namespace zeq
