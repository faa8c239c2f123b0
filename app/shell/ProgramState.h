#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

namespace zeq {

// The program-wide values every window shares. The main window owns the one instance and hands it
// to each window it creates; nothing else keeps such values.
class ProgramState : public QObject {
    Q_OBJECT
public:
    explicit ProgramState(QObject* parent = nullptr) : QObject(parent) {}

    // Settings root: "Software\Talvora\ZEQ\Base", or "...\Base2" while another copy runs.
    QString sRegBase = QStringLiteral("Software\\Talvora\\ZEQ\\Base");

    // The logged-in operator; every path that changes a device checks bLoggedIn.
    bool bLoggedIn = false;
    QString sLogin;
    QString sPassword;
    int32_t iLoginTimeout = 0;

    // Link settings.
    int32_t lBaud = 0;
    QString sIP;
    bool bUseIP = false;

    bool bOldReportStyle = false;
    bool bSynchActive = false;
    bool bPollPending = false;
    // True while File > New recreates the editor window.
    bool bFileNewBusy = false;

    // Timer ids of the one timer callback; 0 = not running.
    int32_t lPollTimer = 0;
    int32_t lLogStopTimer = 0;
    int32_t lLocateTimer = 0;
    int32_t lLoginTimer = 0;

    // The text a field held when it took the focus (Esc puts it back).
    QString sFocusText;

    // The document's changed flag, shown as the toolbar's Save button.
    bool saveEnabled() const { return m_saveEnabled; }
    void EnableSave() { setSaveEnabled(true); }
    void DisableSave() { setSaveEnabled(false); }

signals:
    void saveEnabledChanged(bool enabled);

private:
    void setSaveEnabled(bool enabled);

    bool m_saveEnabled = false;
};

}  // namespace zeq
