/*
 * Turns clicks on the transfer buttons into profile reads and writes. Each start passes
 * stopPolling, which checks that the job may run and stops the editor's polling, and then claim,
 * which takes the link; a write needs the login between the two. As stopPolling turns the toolbar
 * off, a start that ends at a later gate turns it on again. Once the link is claimed, ProfileSynch
 * carries the transfer on.
 */
#include "app/shell/TransferToolbar.h"

#include <QAction>
#include <QToolBar>

#include "app/base/LoginTimer.h"
#include "app/connection/WriteLog.h"
#include "app/editor/frmSimpleView.h"
#include "app/services/DialogService.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "app/services/modKeyboard.h"
#include "app/shell/ProfileSynch.h"
#include "app/shell/ProfileTransfer.h"
#include "app/shell/frmMain.h"
#include "profile/Profile.h"

namespace zeq {

TransferToolbar::TransferToolbar(frmMain& main) : QObject(&main), m_main(main) {
    for (int index : {1, 2, 4, 5}) {
        QAction* button = main.tbConnectionsButton(index);
        const QString key = button->objectName();
        connect(button, &QAction::triggered, this, [this, key] { tbConnections_ButtonClick(key); });
    }
}

void TransferToolbar::tbConnections_ButtonClick(const QString& key) {
    frmSimpleView* editor = m_main.frmS();
    if (!editor) return;
    ProfileSynch& synch = m_main.synch();
    if (key == QStringLiteral("ZEQDownLoad")) {
        if (!stopPolling(LinkJob::ProfileRead) || !claim(LinkJob::ProfileRead)) return;
        m_main.writeLog().StartWriteLog(editor->oProfile()->ZEQSerialNumber());
        synch.ZEQInitiateDownload();
        return;
    }
    if (!stopPolling(LinkJob::ProfileWrite)) return;
    // Read before the login dialogs, during which the operator may let go of the key.
    const bool ctrl = modKeyboard::CtrlDown(m_main.services().keyboard);
    if (!loggedIn()) {
        m_main.tbConnections().setEnabled(true);
        return;
    }
    // Taken once logged in: the login's Options window may still ask the device's clock.
    if (!claim(LinkJob::ProfileWrite)) return;
    if (key == QStringLiteral("ZEQUndo")) {
        synch.Undo();
        return;
    }
    if (key == QStringLiteral("ZEQRedo")) {
        synch.redo();
        return;
    }
    // A new write: an Undo or Redo whose read never completed is forgotten.
    m_main.transfer().history().clearPending();
    // Undo and Redo have returned by now, so Ctrl matters only for a new write.
    if (ctrl)
        synch.directWrite();
    else
        synch.ZEQupload();
}

void TransferToolbar::GetProfile(const QString& BusID) {
    frmSimpleView* editor = m_main.frmS();
    if (!editor || !stopPolling(LinkJob::ProfileRead) || !claim(LinkJob::ProfileRead)) return;
    // Set only once the link is claimed, so a refused read leaves the editor's bus id alone; the
    // read below goes to this id.
    editor->setBusID(BusID);
    m_main.synch().ZEQInitiateDownload();
}

bool TransferToolbar::stopPolling(LinkJob job) {
    // Asked before anything changes, so a refusal leaves the connection, the polling and the
    // toolbar as they were.
    if (!m_main.state().linkOwner.mayStart(job)) return false;
    frmSimpleView& editor = *m_main.frmS();
    if (editor.Connected()) editor.cmdConnect_Click();
    m_main.tbConnections().setEnabled(false);
    editor.StopPoll();
    return true;
}

bool TransferToolbar::claim(LinkJob job) {
    if (m_main.transfer().claim(job)) return true;
    m_main.tbConnections().setEnabled(true);
    return false;
}

bool TransferToolbar::loggedIn() {
    if (modCommonRoutines::UseLogin(m_main.state(), m_main.services().timers)) return true;
    if (m_main.services().dialogs.MsgBox(
            QStringLiteral("Please login to upload this profile to the ZEQ."),
            MessageStyle::vbOKCancel, QString()) != MessageStyle::vbOK)
        return false;
    // The flag decides, not the closing of the window: leaving it without a login ends the write.
    m_main.mnuFileProperties_Click();
    return m_main.state().bLoggedIn;
}

}  // namespace zeq
