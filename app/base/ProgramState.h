#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

#include "app/base/LinkOwner.h"

namespace zeq {

class TimerService;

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
    // The idle time-out of a login in minutes, 0 for none; the settings load sets it at start.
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

    // The one job at a time that may use the device link.
    LinkOwner linkOwner;

    // Timer ids of the one timer callback; 0 = not running.
    int32_t lPollTimer = 0;
    int32_t lLogStopTimer = 0;
    int32_t lLocateTimer = 0;
    int32_t lLoginTimer = 0;

    // Stops the poll, log-stop, device-scan and login timers (ids back to 0).
    void KillTimers(TimerService& timers);

    // The text a field held when it took the focus (Esc puts it back).
    QString sFocusText;

    // The document's changed flag, shown as the toolbar's Save button.
    bool saveEnabled() const { return m_saveEnabled; }
    void EnableSave() { setSaveEnabled(true); }
    void DisableSave() { setSaveEnabled(false); }

    // The program's one error reporter (the Errors window); never throws. Until a reporter is
    // installed a report goes to the libraries' notifier.
    void LogError(const QString& text) const;
    void setErrorSink(std::function<void(const QString&)> sink) { m_errorSink = std::move(sink); }

signals:
    void saveEnabledChanged(bool enabled);

private:
    void setSaveEnabled(bool enabled);

    bool m_saveEnabled = false;
    std::function<void(const QString&)> m_errorSink;
};

}  // namespace zeq
