#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

#include "app/settings/OperatorMessage.h"
#include "app/settings/PasswordHash.h"

namespace Ui {
class frmOptions;
}

class QLabel;

namespace zeq {

class OperatorLogin;
class Profile;
class ProgramState;
class RememberedPassword;
class SecretStore;
class SettingsStore;
class TVcomm;
class OptionsHost;
class frmSimpleView;
class KestrixDisplayPage;
class KestrixReportPage;
struct Services;

// The program's one settings dialog: the operator, the link, the database location, the report
// items and the device clock. It keeps what it applies in the editor's settings labels, the
// program-wide state and the "options" settings. The main window holds the one instance.
class frmOptions : public QDialog {
    Q_OBJECT
public:
    // `secrets` keeps the remembered password; both outlive the dialog.
    frmOptions(OptionsHost& main, SecretStore& secrets, PasswordHash hasher = PasswordHash(),
               QWidget* parent = nullptr);
    ~frmOptions() override;

    // Fills every control from the current settings (and logs in when a password is
    // remembered).
    void Form_Load();
    // Applies the dialog; nothing while it fills itself.
    void Save();
    void applyDirty();
    void cmdApply_Click();
    void cmdLogin_Click();
    void cmdGenerate_Click();
    void cmdNewUser_Click();

    // The clock page's two one-second timers: whether an id is one of them and, if so, its tick.
    bool timerFired(int32_t id);
    // The clock read stops (the link reported an error).
    void stopRTCget();
    int32_t tmrRTCget() const { return m_tmrRTCget; }
    int32_t tmrRTCupdatePCdate() const { return m_tmrRTCupdatePCdate; }
    void chkRTC_Click();
    void cmdRTC_Click();
    // The device clock's reply, shown in txtRTCcurrent.
    void showDeviceClock(const QString& value);

private:
    void connectHandlers();
    void Initialize();
    void RegSave();
    void RegLoad();
    void fillLink();
    void fillFromEditor();
    void fillPorts();
    void fillKestrix();
    void fillReportItems();
    void applyLabels();
    // A new database location ends the login: the operator belongs to the old database.
    void applyDatabase();
    void applyReportMasks();
    void applyKestrixReport();
    void applyBaud();
    void applyReportStyle();
    void applyLoginTimeout();
    // The transport and port chosen: what the link held for another one is let go.
    void applyConnection();
    void setReportTicks(bool ticked);
    void chkIP_Click();
    void cmdDatabase_Click();
    void cmdLogBrowse_Click();
    void tmrRTCget_Timer();
    void tmrRTCupdatePCdate_Timer();
    void tell(const OperatorMessage& message);
    // The editor the settings live in; raises when none is open.
    frmSimpleView& editor() const;
    // The editor's profile; raises when there is none.
    Profile& profile() const;
    QLabel& editorLabel(const char* name) const;
    QString busID() const;
    QString optionsKey() const;

    std::unique_ptr<Ui::frmOptions> ui;
    OptionsHost& m_main;
    ProgramState& m_state;
    Services& m_services;
    TVcomm& m_comm;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<RememberedPassword> m_remembered;
    std::unique_ptr<OperatorLogin> m_login;
    KestrixDisplayPage* m_kestrixDisplay;
    KestrixReportPage* m_kestrixReport;
    bool bLoading = false;
    int32_t m_tmrRTCget = 0;
    int32_t m_tmrRTCupdatePCdate = 0;
};

}  // namespace zeq
