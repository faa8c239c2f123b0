#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "app/base/ProgramState.h"
#include "app/base/WindowHost.h"
#include "app/editor/frmSimpleView.h"
#include "app/settings/OptionsHost.h"

namespace Ui {
class frmMain;
}

class QAction;
class QLineEdit;
class QMenu;
class QToolBar;

namespace zeq {

class ErrorLog;
class ProfileSynch;
class ProfileTransfer;
class frmCommWatch;
class LinkEvents;
class TimerDispatch;
class TransferToolbar;
class frmCalData;
class frmCommand;
class frmListZEQs;
class frmOptions;
class GridCommands;
class modFluid;
struct Services;
class MainStatusBar;
class TVcomm;
class WriteLog;

// The program's frame: the MDI parent with the menus, the toolbars, the status bar, the one link
// control and the profile editor. It owns the program-wide state and hands it to every window;
// the editor and the options dialog reach it only as their host.
class frmMain : public QMainWindow, public OptionsHost {
    Q_OBJECT
public:
    // `services` outlive the window; `dataFolder` holds the shipped files (default.tvp).
    frmMain(Services& services, const QString& sRegBase, const QString& dataFolder,
            QWidget* parent = nullptr);
    ~frmMain() override;

    ProgramState& state() override { return m_state; }
    Services& services() override { return m_services; }
    TVcomm& comm() override { return *m_comm; }
    MainStatusBar& sbStatusBar() { return *m_statusBar; }
    ErrorLog& errorLog() { return *m_errorLog; }
    // The fluid store, kept for the whole run.
    modFluid& fluids() override { return *m_fluids; }
    // The editor, null while none is open.
    frmSimpleView* frmS() const override { return m_frmS; }
    QString defaultProfilePath() const;
    // The traffic log of the transfers.
    WriteLog& writeLog() { return *m_writeLog; }
    // The profile transfer between the device and the editor, with its synch history.
    ProfileTransfer& transfer() { return *m_transfer; }
    // The reads, synchs and writes the transfer toolbar starts.
    ProfileSynch& synch() { return *m_synch; }
    // Comm Watch, null while it is not open.
    frmCommWatch* frmCWatch() const;
    // The link's traffic: into the traffic log while it is active, and into Comm Watch.
    void Comm_WatchComm(const QString& sData);
    // The device scan window, null until View > Find ZEQ.
    frmListZEQs* frmZEQs() const;
    // The calibration records window, null until View > Cal Data.
    frmCalData* frmCData() const;
    // A read or write of a profile (`job`) starts: a running device scan stops, so the two never
    // share the link, and its caption names the job.
    void AbortDeviceScan(LinkJob job);
    // The options dialog, created and filled on first touch; gone again once closed.
    frmOptions& Options();
    // The options dialog while it is open, else null.
    frmOptions* openOptions() const;
    // The console once View > Commands has made it, else null.
    frmCommand* frmCommandWindow() const;
    // The hidden status menu the status grid pops up: Copy Status and the decimals.
    QMenu& DisplayMenu() const override;

    // Panel 1 of the status bar.
    void setStatusText(const QString& text) override;
    // The state, the services and the status line, as every window this one holds takes them.
    WindowHost windowHost() override;
    QWidget& mainWindow() override { return *this; }
    void pbInitialize(int16_t max) override;
    QString statusText() const;

    // "ZEQ (comm " port ")", before a profile file is named.
    void setPortCaption(const QString& port) override;
    // Names the profile file in txtProfile and the caption "ZEQ (comm " port " - " name ")".
    void setProfileFile(const QString& path, const QString& port) override;

    // The meter menu: items 1..count captioned "Meter &" + n; `checked` 0 for none.
    void rebuildMeterMenu(int count, int checked) override;
    QList<QAction*> mnuMeter() const { return m_mnuMeter; }
    // Shows meter `Index`, storing the shown one first (a new meter past the last one).
    void mnuMeter_Click(int Index);
    // A new meter appended and shown.
    void mnuMeterAdd_Click();
    // The shown meter removed without storing its fields; the first one left is shown.
    void mnuMeterDelete_Click();

    // The transfer toolbar's buttons by index: 1 write, 2 read, 4 undo, 5 redo.
    QAction* tbConnectionsButton(int index) const override;
    QToolBar& tbConnections() const override;
    // The file toolbar's buttons by index: 1 to 3 fluid, 4 separator, 5 and 6 rotor.
    QAction* tbFilesButton(int index) const override;
    QToolBar& tbFiles() const override;
    QAction& mnuViewDispense() const override;

    // Start-up: the placement restored and File > New.
    void MDIForm_Load();
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    // True when the profile was saved.
    bool mnuFileSave_Click();
    bool mnuFileSaveAs_Click();
    // File > Properties: the Options window, modal (where an operator logs in).
    void mnuFileProperties_Click() { mnuViewOptions_Click(); }
    // The profile named on the command line, loaded over the default one as File > Open loads.
    void openCommandLineProfile(const QString& path);
    // Before the editor's profile is replaced or closed: with unsaved edits, "Save changes to
    // <name>?" Yes saves (true once saved), No drops them (true), Cancel keeps all (false).
    bool confirmReplaceProfile() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A database another program holds is waited for with the windows painted.
    void waitForLockedDatabases();
    void connectMenus();
    void setToolIcons();
    void fitProfileLabel();
    void MDIForm_Resize();
    // The profile name and its label right of every toolbar shown, and only where they fit.
    void placeProfileName();
    void MDIForm_Unload();
    // A transfer under way stops before the program closes, once the operator says so: false
    // to keep running.
    bool stopTransferToClose();
    // The window sized to show the whole editor, within the screen's available area and centred.
    void fitEditor();
    // A profile file into the editor; once loaded, it is the file Save writes.
    void openProfile(const QString& path);
    // Within the shipped data folder, which the program never writes.
    bool inDataFolder(const QString& path) const;
    bool saveProfileTo(const QString& path);
    void chkLockWrite_Click();
    void mnuEditCopy_Click();
    void mnuEditPaste_Click();
    void mnuViewAbout_Click();
    void mnuViewOptions_Click();
    void mnuViewCommands_Click();
    void mnuViewFindZEQ_Click();
    void mnuViewCalData_Click();
    // The scan window's Get Profile: the device's whole profile into the editor, as Read does.
    void getProfile(const QString& busID);
    void mnuReport_Click();
    void mnuViewCommWatch_Click();
    void connectDisplayMenu();
    void mnuCopyStatus_Click();
    void mnuDecimals_Click(int16_t decimals);
    void clearMeterItems();
    void addMeterItem(int n);

    std::unique_ptr<Ui::frmMain> ui;
    Services& m_services;
    ProgramState m_state;
    QString m_dataFolder;
    std::unique_ptr<TVcomm> m_comm;
    LinkEvents* m_linkEvents = nullptr;
    std::unique_ptr<TimerDispatch> m_timerFunc;
    MainStatusBar* m_statusBar;
    std::unique_ptr<ErrorLog> m_errorLog;
    std::unique_ptr<modFluid> m_fluids;
    QPointer<frmSimpleView> m_frmS;
    QPointer<frmOptions> m_options;
    // The console, created on the first View > Commands and kept until the program ends.
    QPointer<frmCommand> m_frmCommand;
    // The device scan window, created on the first View > Find ZEQ and kept, hidden when closed.
    QPointer<frmListZEQs> m_frmZEQs;
    // The calibration records window, created on the first View > Cal Data and kept, hidden
    // when closed.
    QPointer<frmCalData> m_frmCData;
    GridCommands* m_gridCommands = nullptr;
    TransferToolbar* m_toolbar = nullptr;
    QPointer<frmCommWatch> m_frmCWatch;
    std::unique_ptr<WriteLog> m_writeLog;
    std::unique_ptr<ProfileTransfer> m_transfer;
    std::unique_ptr<ProfileSynch> m_synch;
    QAction* m_meterPlaceholder = nullptr;
    QList<QAction*> m_mnuMeter;
    bool m_unloaded = false;
    // Where the resize rule (or the design) puts the profile name's box.
    int m_profileLeft = 0;
};

}  // namespace zeq
