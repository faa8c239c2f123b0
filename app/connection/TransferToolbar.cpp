/*
 * Turns a click on a transfer button into a download, undo, redo or upload of the open editor's
 * profile. Polling is ended first, because the transfer needs the link. A download goes ahead
 * without a login; the other actions require one.
 */
#include "app/connection/TransferToolbar.h"

#include <QAction>
#include <QToolBar>

#include "app/connection/ProfileSynch.h"
#include "app/connection/ProfileTransfer.h"
#include "app/connection/WriteLog.h"
#include "app/editor/frmSimpleView.h"
#include "app/services/DialogService.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "app/services/modKeyboard.h"
#include "app/shell/frmMain.h"
#include "profile/Profile.h"

namespace zeq {

TransferToolbar::TransferToolbar(frmMain& main) : QObject(&main), m_main(main) {
    for (int index : {1, 2, 4, 5}) {
        QAction* button = main.tbConnectionsButton(index);
        // The key is captured by value, as the local is gone when the click comes.
        const QString key = button->objectName();
        connect(button, &QAction::triggered, this, [this, key] { tbConnections_ButtonClick(key); });
    }
}

void TransferToolbar::tbConnections_ButtonClick(const QString& key) {
    frmSimpleView* editor = m_main.frmS();
    if (!editor) return;
    // cmdConnect_Click toggles, so it may be called only while connected.
    if (editor->Connected()) editor->cmdConnect_Click();
    // Read before the login prompt, which can outlast the key press.
    const bool ctrl = modKeyboard::CtrlDown(m_main.services().keyboard);
    // Locked against a second click during the transfer; this method unlocks it only when the
    // login fails.
    m_main.tbConnections().setEnabled(false);
    editor->StopPoll();
    ProfileSynch& synch = m_main.synch();
    if (key == QStringLiteral("ZEQDownLoad")) {
        m_main.writeLog().StartWriteLog(editor->oProfile()->ZEQSerialNumber());
        synch.ZEQInitiateDownload();
        return;
    }
    if (!loggedIn()) {
        m_main.tbConnections().setEnabled(true);
        return;
    }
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
    if (ctrl)
        synch.directWrite();
    else
        synch.ZEQupload();
}

// The flag is read again after the properties command, since accepting the prompt does not prove
// that a login followed.
bool TransferToolbar::loggedIn() {
    if (m_main.state().bLoggedIn) return true;
    if (m_main.services().dialogs.MsgBox(
            QStringLiteral("Please login to upload this profile to the ZEQ."),
            MessageStyle::vbOKCancel, QString()) != MessageStyle::vbOK)
        return false;
    m_main.mnuFileProperties_Click();
    return m_main.state().bLoggedIn;
}

}  // namespace zeq
