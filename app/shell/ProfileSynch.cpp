#include "app/shell/ProfileSynch.h"

#include <QStringList>
#include <QToolBar>

#include "app/base/DeviceTexts.h"
#include "app/base/LoginTimer.h"
#include "app/base/NumberEntry.h"
#include "app/connection/WriteLog.h"
#include "app/editor/frmSimpleView.h"
#include "app/services/DialogService.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "app/shell/ProfileTransfer.h"
#include "app/shell/frmMain.h"
#include "common/VbError.h"
#include "link/ReadBackComparison.h"
#include "link/TVcomm.h"
#include "link/WriteStream.h"
#include "profile/Profile.h"
#include "profile/ProfileHistory.h"

namespace zeq {

namespace {

const QString kNothingWritten = QStringLiteral("; nothing was written to the ZEQ.");
const QString kEditsKept = QStringLiteral(" The edits are still in the editor, not saved.");

QString guidText(const QString& lead, const QString& guid) {
    return lead + QStringLiteral(" (GUID:") + guid + QStringLiteral(")");
}

// A step that cannot end the run.
std::function<bool()> then(std::function<void()> action) {
    return [action = std::move(action)] {
        action();
        return true;
    };
}

}  // namespace

ProfileSynch::ProfileSynch(frmMain& main) : m_main(main) {}

frmSimpleView& ProfileSynch::editor() const {
    return *m_main.frmS();
}

ProfileTransfer& ProfileSynch::transfer() const {
    return m_main.transfer();
}

void ProfileSynch::status(const QString& text) const {
    m_main.setStatusText(text);
}

void ProfileSynch::ZEQInitiateDownload() {
    editor().focusGUID();
    readDevice();
}

void ProfileSynch::readDevice() {
    const QString bus = editor().busID();
    transfer().beginBusy(bus, [&] { return m_main.comm().RequestProfileReadAll(bus); });
}

void ProfileSynch::ZEQupload() {
    if (refuseUnwritable()) return;
    // Nothing of a window showing no whole profile may reach the device.
    if (!editor().shownWhole()) {
        status(QStringLiteral("Profile synch stopped: ") + frmSimpleView::notShownWholeText() +
               kNothingWritten);
        transfer().endBusy();
        return;
    }
    if (!writeShownDespiteIncompleteRead(QStringLiteral("Profile synch stopped: "))) return;
    editor().Disconnect();
    m_main.state().bSynchActive = true;
    readDevice();
}

void ProfileSynch::directWrite() {
    if (refuseUnwritable()) return;
    if (!writeShownDespiteIncompleteRead(QStringLiteral("Profile write stopped: "))) return;
    status(QStringLiteral("Saving current profile"));
    if (const QString failed = storeAndSave(); !failed.isEmpty()) {
        status(QStringLiteral("Profile write stopped: ") + failed + kNothingWritten);
        transfer().endBusy();
        return;
    }
    Profile& profile = *editor().oProfile();
    status(QStringLiteral("Saved current profile"));
    profile.setCheckSumOfAllValues(profile.ChecksumActual());
    status(QStringLiteral("Calculated profile checksum"));
    m_main.writeLog().StartWriteLog(profile.ZEQSerialNumber());
    // No bus id: the write goes to the profile's own, the one the box for the new id gave it.
    if (!transfer().beginWrite(
            [&] { return m_main.comm().RequestProfileWriteAll(editor().oProfile()); }))
        return;
    status(QStringLiteral("Requesting write profile to meter"));
    m_main.state().bSynchActive = false;
    status(guidText(QStringLiteral("Uploaded profile to ZEQ"), profile.GUID()));
}

bool ProfileSynch::refuseUnwritable() {
    const QString refusal = WriteStream::unwritable(*editor().oProfile());
    if (refusal.isEmpty()) return false;
    transfer().reportLinkError(editor().busID(), refusal, true);
    transfer().endBusy();
    return true;
}

QString ProfileSynch::storeAndSave() {
    frmSimpleView& view = editor();
    if (!view.updateZEQFromGUI()) {
        const QString failed = view.storeFailure();
        return failed.isEmpty()
                   ? QStringLiteral("the editor's values could not all be stored in the profile")
                   : failed;
    }
    // A text the device would get with "?" in place of a character is no write: the device and
    // the history would hold different texts.
    if (const QString unwritable = DeviceTexts::unwritable(*view.oProfile()); !unwritable.isEmpty())
        return unwritable;
    // What is stored is what the device holds once written.
    WriteStream::storeAll(*view.oProfile(), *view.oProfile());
    if (!view.oProfile()->SaveProfileToDb(view.databaseLocation()))
        return QStringLiteral("the current profile could not be saved to the history database");
    view.showSavedBy();
    return {};
}

void ProfileSynch::Undo() {
    replay(transfer().history().undoGUID(), true);
}

void ProfileSynch::redo() {
    replay(transfer().history().redoGUID(), false);
}

void ProfileSynch::replay(const QString& guid, bool undo) {
    m_main.tbConnections().setEnabled(false);
    // The placeholder and an empty entry name no stored profile: nothing would be written.
    const bool loaded = !guid.isEmpty() && guid != ProfileTransfer::kPlaceholderGUID &&
                        editor().LoadProfile(5, guid);
    if (!loaded) {
        status((undo ? QStringLiteral("Undo stopped: ") : QStringLiteral("Redo stopped: ")) +
               QStringLiteral("the profile (GUID:") + guid +
               QStringLiteral(") could not be loaded from the history database") + kNothingWritten);
        transfer().endBusy();
        return;
    }
    (undo ? transfer().history().bUndoPending : transfer().history().bRedoPending) = true;
    ZEQupload();
}

void ProfileSynch::runSteps(std::initializer_list<Step> steps) {
    for (const Step& step : steps) {
        try {
            if (!step()) return;
        } catch (const std::exception& e) {
            m_main.state().LogError(
                QStringLiteral("Error in frmSimpleView : ZEQReceiveDownload\r\n") +
                errorDescription(e));
            if (m_main.services().dialogs.MsgBox(QStringLiteral("Attemp to continue?"),
                                                 MessageStyle::vbRetryCancel,
                                                 QString()) != MessageStyle::vbRetry)
                return;
        }
    }
}

void ProfileSynch::ZEQReceiveDownload(const QString& BusID,
                                      const std::shared_ptr<Profile>& profile) {
    // Noted before anything waits: a read of a synch is never shown in place of the edits.
    const bool synch = m_main.state().bSynchActive;
    // The program's own steps follow, the link idle: a database another program holds is
    // waited for without the watchdog giving the transfer up behind them.
    transfer().pauseWatchdog();
    handleRead(synch, BusID, profile);
    // Guards a write under way, or a run that ended short of the transfer's end.
    transfer().resumeWatchdog();
}

void ProfileSynch::handleRead(bool synch, const QString& BusID,
                              const std::shared_ptr<Profile>& profile) {
    modCommonRoutines::ResetLoginTimer(m_main.state(), m_main.services().timers);
    const bool named = profile->FindTechandCompany(editor().databaseLocation());
    if (synch && !named) {
        stopSynch(QStringLiteral("the history database could not be read"));
        return;
    }
    const QString warning = readWarning(*profile);
    if (synch)
        synchWrite(profile, warning);
    else
        takeRead(BusID, profile, warning);
}

bool ProfileSynch::stopSynch(const QString& why) {
    transfer().stopTransfer(QStringLiteral("Profile synch stopped: ") + why + kNothingWritten +
                            kEditsKept);
    return false;
}

QString ProfileSynch::readWarning(Profile& read) const {
    const QString incomplete = m_main.comm().ReadAllWarning();
    if (!incomplete.isEmpty()) return incomplete;
    Profile written;
    if (!ProfileHistory::loadStored(written, editor().databaseLocation(), read)) return QString();
    return ReadBackComparison::differences(written, read);
}

void ProfileSynch::takeRead(const QString& BusID, const std::shared_ptr<Profile>& profile,
                            const QString& warning) {
    bool shown = false;
    runSteps({
        [&] {
            // Another device's answer is dropped; the watchdog frees the window.
            QString bus = editor().busID();
            return BusID == cCrypto::PadTo2(bus);
        },
        // A profile that could not be shown whole has said so; the transfer still ends.
        then([&] { shown = editor().adoptProfile(profile, m_main.comm().ReadAllShortfall()); }),
        then([&] {
            if (shown)
                status(guidText(QStringLiteral("Uploaded profile from ZEQ"), profile->GUID()));
        }),
        then([&] { m_main.comm().setPortOpen(false); }),
        then([&] { transfer().endBusy(); }),
        then([&] {
            if (!warning.isEmpty())
                transfer().reportEnd(
                    warning,
                    QStringLiteral("Error in frmSimpleView : ZEQReceiveDownload\r\n") + warning);
        }),
    });
}

void ProfileSynch::synchWrite(const std::shared_ptr<Profile>& device, const QString& warning) {
    Profile& current = *editor().oProfile();
    const QString location = editor().databaseLocation();
    // The device is erased by the write: it goes only once its profile and the edited one are
    // both in the history.
    runSteps({
        [&] {
            return writeDespite(warning) ||
                   stopSynch(
                       m_main.comm().ReadAllWarning().isEmpty()
                           ? QStringLiteral("the ZEQ holds other values than this program last "
                                            "wrote to it")
                           : QStringLiteral("the backup read is incomplete"));
        },
        [&] {
            return device->GUID() == ProfileTransfer::kPlaceholderGUID ||
                   device->SaveProfileToDb(location) ||
                   stopSynch(QStringLiteral(
                       "the ZEQ's profile could not be saved to the history database as a backup"));
        },
        then([&] { status(QStringLiteral("Saving current profile")); }),
        [&] {
            const QString failed = storeAndSave();
            return failed.isEmpty() || stopSynch(failed);
        },
        then([&] {
            transfer().history().recordSynch(device->GUID(), current.GUID());
            transfer().showHistoryButtons();
        }),
        then([&] { status(QStringLiteral("Saved current profile")); }),
        then([&] { current.setCheckSumOfAllValues(current.ChecksumActual()); }),
        then([&] {
            status(QStringLiteral("Calculated profile checksum"));
            status(guidText(QStringLiteral("Uploaded profile From ZEQ"), device->GUID()));
        }),
        then([&] { m_main.writeLog().StartWriteLog(current.ZEQSerialNumber()); }),
        // The write goes to the bus id the device answers at now; a refusal has ended the
        // transfer through the link's error.
        [&] {
            return transfer().beginWrite(
                [&] {
                    return m_main.comm().RequestProfileWriteAll(editor().oProfile(),
                                                                editor().busID());
                },
                true);
        },
        then([&] { status(QStringLiteral("Requesting write profile to ZEQ")); }),
        then([&] { m_main.state().bSynchActive = false; }),
        then([&] {
            status(guidText(QStringLiteral("Downloading profile to ZEQ"), current.GUID()));
        }),
    });
}

void ProfileSynch::ZEQuploadComplete() {
    transfer().endBusy();
    frmSimpleView& view = editor();
    // The device read back as written: it answers at the profile's bus id now.
    view.setBusID(view.busIDNew());
    transfer().reportEnd(guidText(QStringLiteral("Profile synch complete"), view.oProfile()->GUID()));
    m_main.comm().setPortOpen(false);
    modCommonRoutines::ResetLoginTimer(m_main.state(), m_main.services().timers);
}

bool ProfileSynch::writeAnyway(const QString& question) {
    return m_main.services().dialogs.MsgBox(
               question,
               MessageStyle::vbYesNo + MessageStyle::vbQuestion + MessageStyle::vbDefaultButton2,
               QString()) == MessageStyle::vbYes;
}

bool ProfileSynch::writeDespite(const QString& warning) {
    return warning.isEmpty() || writeAnyway(warning + QStringLiteral("\r\n\r\nWrite anyway?"));
}

bool ProfileSynch::writeShownDespiteIncompleteRead(const QString& stopped) {
    const QString incomplete = editor().incompleteRead();
    if (incomplete.isEmpty() ||
        writeAnyway(QStringLiteral("The profile shown came from an incomplete read of the ZEQ: ") +
                    incomplete + QStringLiteral(". Write it anyway?")))
        return true;
    status(stopped + QStringLiteral("the profile shown came from an incomplete read of the ZEQ") +
           kNothingWritten);
    transfer().endBusy();
    return false;
}

}  // namespace zeq
