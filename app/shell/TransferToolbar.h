#pragma once

#include <QObject>
#include <QString>

#include "app/base/LinkOwner.h"

namespace zeq {

class frmMain;

// The main window's transfer toolbar tbConnections, by button key: "ZEQDownLoad" reads the
// device's profile into the editor, "ZEQUpLoad" synchs the edited profile to it (with Ctrl held,
// writes it without the read), "ZEQUndo" and "ZEQRedo" synch an earlier or later profile of the
// synch history. Every press stops status polling first; every press that changes the device
// needs a logged-in operator. While another job holds the link a press is refused and changes
// nothing.
class TransferToolbar : public QObject {
    Q_OBJECT
public:
    // Connects the toolbar's buttons.
    explicit TransferToolbar(frmMain& main);

    void tbConnections_ButtonClick(const QString& key);
    // The device scan's Get Profile: Read of the device at `BusID`, without a traffic log.
    void GetProfile(const QString& BusID);

private:
    // Whether a transfer may start: polling is then off and the toolbar disabled.
    bool stopPolling(LinkJob job);
    // Takes the link for the transfer; a refusal enables the toolbar again.
    bool claim(LinkJob job);
    // True once an operator is logged in, offering the login when none is.
    bool loggedIn();

    frmMain& m_main;
};

}  // namespace zeq
