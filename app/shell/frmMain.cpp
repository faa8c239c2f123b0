/*
 * Runs the main window: it hosts the profile editor m_frmS in an MDI area and connects menus,
 * toolbars, timers, the device link and the tool windows to it. The constructor builds the shared
 * helpers, then MDIForm_Load restores the window placement and makes the first editor through
 * mnuFileNew_Click. The editor can be replaced or closed, so handlers look it up at the time of
 * use and check that it exists. The changed flag in m_state drives Save and the question asked
 * before a profile is replaced. Closing ends in MDIForm_Unload, which does its work once, whether
 * closeEvent or the destructor gets there first.
 */
#include "app/shell/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "app/base/FilePickers.h"
#include "app/connection/StatusDecimals.h"
#include "app/connection/StatusLogControls.h"
#include "app/connection/StatusPoll.h"
#include "app/connection/TimerDispatch.h"
#include "app/connection/WriteLog.h"
#include "app/connection/frmCommWatch.h"
#include "app/connection/frmListZEQs.h"
#include "app/console/frmCommand.h"
#include "app/editor/EditorGrids.h"
#include "app/editor/frmSimpleView.h"
#include "app/fluids/modFluid.h"
#include "app/reports/ReportPdfWriter.h"
#include "app/reports/frmCalData.h"
#include "app/reports/modReport.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "app/services/TimeStamp.h"
#include "app/settings/frmOptions.h"
#include "app/shell/ErrorLog.h"
#include "app/shell/FileToolbar.h"
#include "app/shell/GridCommands.h"
#include "app/shell/LinkEvents.h"
#include "app/shell/MainStatusBar.h"
#include "app/shell/ProfileSynch.h"
#include "app/shell/ProfileTransfer.h"
#include "app/shell/TransferToolbar.h"
#include "app/shell/WindowPlacement.h"
#include "app/shell/frmAbout.h"
#include "common/BaseFolder.h"
#include "common/SettingsStore.h"
#include "common/SqlConnection.h"
#include "common/VbError.h"
#include "link/TVcomm.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "ui_frmMain.h"
#include "widgets/ScreenPlacement.h"
#include "widgets/Twips.h"

namespace zeq {

namespace {
// From this width on, MDIForm_Resize puts the profile name kProfileRightTwips from the right edge:
// at 8000 twips it starts at 8000 - 2465 = 5535. A narrower window keeps the last position.
constexpr int32_t kResizeMinWidthTwips = 8000;
constexpr int32_t kProfileRightTwips = 2465;
// How far the label sits to the left of the name; at 96 dots per inch 585 twips are 39 pixels.
constexpr int32_t kLabelOffsetTwips = 585;
// The space a frameless line edit keeps on either side of its text, together.
constexpr int kLineEditMarginPixels = 4;

// Climbs the whole parent chain, so a window opened by another tool window counts too. The climb
// starts at the parent: a window does not own itself.
bool ownedBy(const QWidget& window, const QWidget& owner) {
    for (const QWidget* w = window.parentWidget(); w; w = w->parentWidget())
        if (w == &owner) return true;
    return false;
}
}  // namespace

frmMain::frmMain(Services& services, const QString& sRegBase, const QString& dataFolder,
                 QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::frmMain>()),
      m_services(services),
      m_dataFolder(dataFolder),
      m_comm(std::make_unique<TVcomm>()),
      m_statusBar(new MainStatusBar(this)) {
    ui->setupUi(this);
    // The targets test their window at every tick, because the editor and the scan window come and
    // go while the dispatcher stays.
    m_timerFunc = std::make_unique<TimerDispatch>(
        windowHost(),
        TimerDispatch::Targets{[this] {
                                   if (m_frmS) m_frmS->statusPoll().PollTick();
                               },
                               [this] {
                                   if (m_frmS) m_frmS->logControls().log().LogStopTimerFired();
                               },
                               [this] {
                                   if (m_frmZEQs) m_frmZEQs->CheckNextID();
                               }});
    // A fired timer is offered to the transfer, the options and the calibration window in turn;
    // the first to return true keeps it, and the rest go to the general dispatcher. The callback
    // is installed before m_transfer is built, which is one reason for the null test.
    m_services.timers.setCallback([this](int32_t id) {
        if (m_transfer && m_transfer->timerFired(id)) return;
        if (m_options && m_options->timerFired(id)) return;
        if (m_frmCData && m_frmCData->timerFired(id)) return;
        m_timerFunc->TimerFunc(id);
    });
    waitForLockedDatabases();
    // The link control's persisted properties: none are kept, so it starts on its defaults.
    m_comm->ReadProperties({});
    m_state.sRegBase = sRegBase;
    setStatusBar(m_statusBar);
    // The log gets its time stamp and its message box as callbacks, so it needs to know neither
    // the clock nor the dialogs.
    m_errorLog = std::make_unique<ErrorLog>(
        this, [this] { return modTime::TimeStamp(m_services.clock); },
        [this](const QString& text) {
            m_services.dialogs.MsgBox(text, MessageStyle::vbOKOnly, QString());
        });
    // Connected before the helpers below are built, since the write log and the fluids report
    // their errors through m_state.
    m_state.setErrorSink([this](const QString& text) { m_errorLog->LogError(text); });
    m_state.linkOwner.setStatusLine([this](const QString& text) { setStatusText(text); });
    m_writeLog = std::make_unique<WriteLog>(BaseFolder::path(), m_services.clock,
                                            [this](const QString& text) { m_state.LogError(text); });
    m_linkEvents = new LinkEvents(*this);
    m_transfer = std::make_unique<ProfileTransfer>(*this);
    m_synch = std::make_unique<ProfileSynch>(*this);
    m_fluids = std::make_unique<modFluid>(modFluid::Setup{
        BaseFolder::path(), m_dataFolder, m_services.dialogs, m_services.clock,
        [this](const QString& text) { m_state.LogError(text); },
        [this](const QString& text) { setStatusText(text); }});
    // A hidden, disabled item that stays in the menu when the real meter items are rebuilt: it is
    // not in m_mnuMeter, so clearMeterItems leaves it alone.
    m_meterPlaceholder = new QAction(QStringLiteral("Meter"), this);
    m_meterPlaceholder->setObjectName(QStringLiteral("mnuMeter_0"));
    m_meterPlaceholder->setVisible(false);
    m_meterPlaceholder->setEnabled(false);
    ui->mnuMeters->insertAction(ui->mnuMeterAdd, m_meterPlaceholder);
    ui->mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ui->mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fitProfileLabel();
    // The designed position serves until a resize to a wide enough window computes a new one.
    m_profileLeft = ui->txtProfile->x();
    // Showing, hiding or resizing this toolbar moves the point where the profile name may start;
    // eventFilter then places the name again.
    ui->tbFiles->installEventFilter(this);
    setToolIcons();
    // Last, because it passes this window to GridCommands, FileToolbar and TransferToolbar, and
    // the helpers built above should exist by then.
    connectMenus();
}

// Both callbacks capture this window, while the timers and the static lock wait outlive it; they
// are emptied so that neither calls into a destroyed object.
frmMain::~frmMain() {
    if (!m_unloaded) MDIForm_Unload();
    m_services.timers.setCallback({});
    SqlConnection::setLockWait({});
}

// Only the callback is replaced; the time limit is read back from the present setting and passed
// on unchanged.
void frmMain::waitForLockedDatabases() {
    // The windows keep painting while a database another program holds is waited for; what
    // the operator does meanwhile waits until the statement has its answer.
    SqlConnection::setLockWait(
        {SqlConnection::LockWait().boundMs, [this](const QString& path) {
             const QString text = QStringLiteral("Waiting for ") + path +
                                  QStringLiteral(", held by another program");
             if (statusText() != text) setStatusText(text);
             QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
         }});
}

QString frmMain::defaultProfilePath() const {
    return QDir(m_dataFolder).filePath(QStringLiteral("default.tvp"));
}

void frmMain::fitProfileLabel() {
    // "Profile:" must read whole in the narrow box the resize rule leaves it.
    QLineEdit& label = *ui->txtLabel;
    label.setTextMargins(0, 0, 0, 0);
    QFont font = label.font();
    // Shrinks in half-point steps until the text and 4 pixels of margin fit, but stops at 5 points
    // even if they do not. A font sized in pixels reports a point size of -1 and is left as it is.
    while (font.pointSizeF() > 5 &&
           QFontMetrics(font).horizontalAdvance(label.text()) + 4 > label.width())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label.setFont(font);
    // Puts the cursor at the start, so the box shows the beginning of the text if it is still too
    // long.
    label.setCursorPosition(0);
}

void frmMain::setToolIcons() {
    QStyle* s = style();
    ui->tbNew->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    ui->tbOpen->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    ui->tbSave->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    ui->tbProperties->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->ZEQUpLoad->setIcon(s->standardIcon(QStyle::SP_ArrowUp));
    ui->ZEQDownLoad->setIcon(s->standardIcon(QStyle::SP_ArrowDown));
    ui->ZEQUndo->setIcon(s->standardIcon(QStyle::SP_ArrowBack));
    ui->ZEQRedo->setIcon(s->standardIcon(QStyle::SP_ArrowForward));
    ui->FluidLoad->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    ui->FluidSave->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    ui->FluidDelete->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    ui->RotorLoad->setIcon(s->standardIcon(QStyle::SP_DirOpenIcon));
    ui->RotorSave->setIcon(s->standardIcon(QStyle::SP_DriveHDIcon));
}

void frmMain::connectMenus() {
    connect(ui->mnuFileNew, &QAction::triggered, this, &frmMain::mnuFileNew_Click);
    connect(ui->mnuFileOpen, &QAction::triggered, this, &frmMain::mnuFileOpen_Click);
    connect(ui->mnuFileSave, &QAction::triggered, this, &frmMain::mnuFileSave_Click);
    connect(ui->mnuFileSaveAs, &QAction::triggered, this, &frmMain::mnuFileSaveAs_Click);
    // Exit takes the same way as the window's close button, so closeEvent can still ask about a
    // transfer or unsaved changes.
    connect(ui->mnuFileExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->tbNew, &QToolButton::clicked, this, &frmMain::mnuFileNew_Click);
    connect(ui->tbOpen, &QToolButton::clicked, this, &frmMain::mnuFileOpen_Click);
    connect(ui->tbSave, &QToolButton::clicked, this, &frmMain::mnuFileSave_Click);
    // Save is the document's changed flag.
    ui->tbSave->setEnabled(m_state.saveEnabled());
    // The signal tells of changes only, which is why the line above sets the first state by hand.
    connect(&m_state, &ProgramState::saveEnabledChanged, ui->tbSave, &QWidget::setEnabled);
    // clicked fires for the operator's action and not for a setChecked in code, so code that
    // changes the tick must set the write button itself.
    connect(ui->chkLockWrite, &QCheckBox::clicked, this, &frmMain::chkLockWrite_Click);
    // Edit > Cut has no target in this program: it changes neither clipboard nor text.
    connect(ui->mnuEditCopy, &QAction::triggered, this, &frmMain::mnuEditCopy_Click);
    connect(ui->mnuEditPaste, &QAction::triggered, this, &frmMain::mnuEditPaste_Click);
    // Visibility follows the check state itself, so a change made in code shows or hides the bar
    // as a click does.
    connect(ui->mnuViewToolbar, &QAction::toggled, ui->tbToolBar, &QWidget::setVisible);
    connect(ui->mnuViewStatusBar, &QAction::toggled, m_statusBar, &QWidget::setVisible);
    connect(ui->mnuViewAbout, &QAction::triggered, this, &frmMain::mnuViewAbout_Click);
    connect(ui->mnuViewOptions, &QAction::triggered, this, &frmMain::mnuViewOptions_Click);
    connect(ui->mnuFileProperties, &QAction::triggered, this, &frmMain::mnuViewOptions_Click);
    connect(ui->mnuViewCommands, &QAction::triggered, this, &frmMain::mnuViewCommands_Click);
    connect(ui->mnuViewFindZEQ, &QAction::triggered, this, &frmMain::mnuViewFindZEQ_Click);
    connect(ui->mnuViewCalData, &QAction::triggered, this, &frmMain::mnuViewCalData_Click);
    connect(ui->mnuReport, &QAction::triggered, this, &frmMain::mnuReport_Click);
    m_gridCommands = new GridCommands(
        *this, {*ui->mnuGridCopy, *ui->mnuGridPaste, *ui->mnuCopyAllGrids, *ui->mnuGridPasteAll,
                *ui->mnuVorMain, *ui->mnuVorCopy, *ui->mnuVorPaste, *ui->mnuVorClear});
    connect(ui->mnuViewCommWatch, &QAction::triggered, this, &frmMain::mnuViewCommWatch_Click);
    connect(ui->mnuStopSynch, &QAction::triggered, this, [this] { m_transfer->StopSynch(); });
    new FileToolbar(*this);
    // Kept in a member because the device scan reaches the toolbar's read through getProfile.
    m_toolbar = new TransferToolbar(*this);
    connect(ui->mnuMeterAdd, &QAction::triggered, this, &frmMain::mnuMeterAdd_Click);
    connect(ui->mnuMeterDelete, &QAction::triggered, this, &frmMain::mnuMeterDelete_Click);
    connect(ui->tbProperties, &QToolButton::clicked, ui->mnuFileProperties, &QAction::trigger);
    connectDisplayMenu();
}

void frmMain::connectDisplayMenu() {
    connect(ui->mnuCopyStatus, &QAction::triggered, this, &frmMain::mnuCopyStatus_Click);
    connect(ui->mnuDecimalsReset, &QAction::triggered, this, [this] {
        if (m_frmS) m_frmS->ResetStatusGridDecimals();
    });
    // Each menu item carries the number handed to the status grid: -1 for the default, otherwise 0
    // to 5 decimals.
    const std::initializer_list<std::pair<QAction*, int16_t>> choices = {
        {ui->mnuDecimalsDefault, -1}, {ui->mnuDecimals0, 0}, {ui->mnuDecimals1, 1},
        {ui->mnuDecimals2, 2},        {ui->mnuDecimals3, 3}, {ui->mnuDecimals4, 4},
        {ui->mnuDecimals5, 5}};
    for (const auto& [action, decimals] : choices) {
        // A plain copy, because a C++17 lambda cannot capture a structured binding; each
        // connection then keeps its own number.
        const int16_t d = decimals;
        connect(action, &QAction::triggered, this, [this, d] { mnuDecimals_Click(d); });
    }
}

QMenu& frmMain::DisplayMenu() const { return *ui->DisplayMenu; }

void frmMain::mnuCopyStatus_Click() {
    if (m_frmS) m_frmS->CopyStatusToClipboard();
}

// Without an editor there is no status grid and the choice is dropped; it is not remembered for
// the next editor.
void frmMain::mnuDecimals_Click(int16_t decimals) {
    if (!m_frmS) return;
    SettingsStore settings;
    StatusDecimals(settings, m_state.sRegBase).Choose(m_frmS->grdStatus(), decimals);
}

// Made on first use and kept, so later calls return the same dialog. openOptions is the way to
// look without making one.
frmOptions& frmMain::Options() {
    if (!m_options) m_options = new frmOptions(*this, m_services.secrets);
    return *m_options;
}

frmOptions* frmMain::openOptions() const { return m_options; }

frmCommand* frmMain::frmCommandWindow() const { return m_frmCommand; }

void frmMain::mnuViewOptions_Click() {
    // Has to be noted before Options() is called, which makes the dialog. A dialog made by this
    // press opens as its constructor left it; one kept from earlier runs Form_Load again.
    const bool created = !m_options;
    frmOptions& options = Options();
    if (!created) options.Form_Load();
    ScreenPlacement::openInside(options, *this);
    options.exec();
}

void frmMain::mnuViewCommands_Click() {
    if (!m_frmCommand) {
        m_frmCommand =
            new frmCommand(ConsoleHost{windowHost(), *m_comm, [this] { return windowTitle(); },
                                       m_dataFolder, BaseFolder::path()},
                           this);
        // Gives the console its own frame although it has a parent; the parent link stays, so
        // ownedBy finds it at shutdown.
        m_frmCommand->setWindowFlag(Qt::Window);
        connect(this, &QWidget::windowTitleChanged, m_frmCommand.data(), &frmCommand::showCaption);
        // Runs for a new window only: a console that was hidden comes back where the operator left
        // it.
        ScreenPlacement::openInside(*m_frmCommand, *this);
    }
    if (m_frmCommand->isHidden()) m_frmCommand->show();
    if (m_frmCommand->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
        m_frmCommand->activateWindow();
        m_frmCommand->setFocus();
    }
}

void frmMain::mnuViewFindZEQ_Click() {
    // The scan window is built once and reused. Its host carries a callback that leads to
    // getProfile, so a device picked from the scan is read through the transfer toolbar.
    if (!m_frmZEQs) {
        m_frmZEQs = new frmListZEQs(
            ScanHost{windowHost(), *m_comm, [this](const QString& busID) { getProfile(busID); }},
            this);
        m_frmZEQs->setWindowFlag(Qt::Window);
        ScreenPlacement::openInside(*m_frmZEQs, *this);
    }
    m_frmZEQs->show();
    m_frmZEQs->raise();
    m_frmZEQs->activateWindow();
    // The button is found by its object name, so cmdRefresh must keep that name in the form.
    m_frmZEQs->findChild<QPushButton*>(QStringLiteral("cmdRefresh"))->setFocus();
}

frmListZEQs* frmMain::frmZEQs() const {
    return m_frmZEQs;
}

void frmMain::mnuViewCalData_Click() {
    if (!m_frmCData) {
        // The bus ID and the profile are passed as functions, not values: File > New replaces the
        // editor while this window stays open, and each call must see the present one.
        m_frmCData =
            new frmCalData(CalDataHost{windowHost(), *m_comm,
                                       [this] { return m_frmS ? m_frmS->busID() : QString(); },
                                       [this]() -> std::shared_ptr<Profile> {
                                           return m_frmS ? m_frmS->oProfile() : nullptr;
                                       },
                                       m_dataFolder},
                           this);
        // An ordinary top-level window without a minimise button.
        m_frmCData->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        ScreenPlacement::openInside(*m_frmCData, *this);
        m_frmCData->show();
        return;
    }
    // A window that already exists is brought to the front and the focus goes to its index box.
    m_frmCData->show();
    m_frmCData->raise();
    m_frmCData->activateWindow();
    m_frmCData->cmbIndex().setFocus();
}

frmCalData* frmMain::frmCData() const {
    return m_frmCData;
}

// The reason passed on is "a " and the job's text, so that text has to read well after the
// article. Without a scan window there is nothing to abort.
void frmMain::AbortDeviceScan(LinkJob job) {
    if (m_frmZEQs) m_frmZEQs->Abort(QStringLiteral("a ") + LinkOwner::jobText(job));
}

void frmMain::getProfile(const QString& busID) {
    m_toolbar->GetProfile(busID);
}

// The editor's entries are stored into the profile first; if that fails, storeOrTell is given the
// text for the operator and no report is made.
void frmMain::mnuReport_Click() {
    if (!m_frmS) return;
    // The report shows what the editor shows, not the profile as last loaded or saved.
    if (!m_frmS->storeOrTell(QStringLiteral("No report was made."))) return;
    modReport::CreateReport(
        *m_frmS->oProfile(),
        modReport::ReportContext{m_services, [this](const QString& text) { setStatusText(text); },
                                 [this](const QString& text) { m_state.LogError(text); },
                                 m_frmS->reportLists(), m_dataFolder,
                                 ReportPdfWriter::localePageSize()});
}

frmCommWatch* frmMain::frmCWatch() const { return m_frmCWatch; }

void frmMain::mnuViewCommWatch_Click() {
    // The item checks itself when chosen; unchecking leaves an open window open.
    if (!ui->mnuViewCommWatch->isChecked() || m_frmCWatch) return;
    // The caption is passed in once and then follows the main window's through the signal
    // connected below.
    m_frmCWatch = new frmCommWatch(windowHost(), *m_comm, windowTitle(), this);
    m_frmCWatch->setWindowFlag(Qt::Window);
    connect(this, &QWidget::windowTitleChanged, m_frmCWatch.data(), &frmCommWatch::showCaption);
    ScreenPlacement::openInside(*m_frmCWatch, *this);
    connect(m_frmCWatch.data(), &frmCommWatch::Unloading, this,
            [this] {
                // Forgetting the window and clearing the tick belong together:
                // mnuViewCommWatch_Click opens a new one only when the pointer is null and the
                // item is ticked. setChecked does not emit triggered, so this does not call the
                // handler again.
                m_frmCWatch = nullptr;
                ui->mnuViewCommWatch->setChecked(false);
            });
    m_frmCWatch->show();
}

// Traffic goes to the log file only while logging is active, and to the watch window only while
// that is open; the two do not depend on each other.
void frmMain::Comm_WatchComm(const QString& sData) {
    if (m_writeLog->bWriteLogActive()) m_writeLog->AddWriteLog(sData);
    if (m_frmCWatch) m_frmCWatch->addTraffic(sData);
}

void frmMain::setStatusText(const QString& text) { m_statusBar->setStatusText(text); }

void frmMain::pbInitialize(int16_t max) {
    m_statusBar->pbInitialize(max);
}

// The returned lambda captures this window, so whoever keeps the host must not outlive it.
WindowHost frmMain::windowHost() {
    return {m_state, m_services, [this](const QString& text) { setStatusText(text); }};
}

QString frmMain::statusText() const { return m_statusBar->statusText(); }

void frmMain::setPortCaption(const QString& port) {
    // The caption must begin with the three letters "ZEQ": frmError::showCaption cuts off exactly
    // three characters to build its own.
    setWindowTitle(QStringLiteral("ZEQ (comm ") + port + QStringLiteral(")"));
}

void frmMain::setProfileFile(const QString& path, const QString& port) {
    // Cuts at the last slash and then at the last backslash, so either separator works:
    // "C:\data/run\a.tvp" becomes "run\a.tvp" and then "a.tvp". A path with no separator stays
    // whole.
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    ui->txtProfile->setText(name.mid(name.lastIndexOf(u'\\') + 1));
    // The new name may be wider or narrower than the old one, so whether it fits is worked out
    // again.
    placeProfileName();
    setWindowTitle(QStringLiteral("ZEQ (comm ") + port + QStringLiteral(" - ") +
                   ui->txtProfile->text() + QStringLiteral(")"));
}

// Positions count from 1. Position 3 and numbers outside the list give null, so a caller must test
// the result.
QAction* frmMain::tbConnectionsButton(int index) const {
    switch (index) {
        case 1: return ui->ZEQUpLoad;
        case 2: return ui->ZEQDownLoad;
        case 4: return ui->ZEQUndo;
        case 5: return ui->ZEQRedo;
        default: return nullptr;
    }
}

QToolBar& frmMain::tbConnections() const { return *ui->tbConnections; }

// Also counts from 1, and separators are actions too, so they take up a position. 0 or a number
// past the end gives null.
QAction* frmMain::tbFilesButton(int index) const {
    const QList<QAction*> buttons = ui->tbFiles->actions();
    return index >= 1 && index <= buttons.size() ? buttons[index - 1] : nullptr;
}

QToolBar& frmMain::tbFiles() const { return *ui->tbFiles; }

QAction& frmMain::mnuViewDispense() const { return *ui->mnuViewDispense; }

// The list is emptied after the items are deleted, so no pointer to a deleted item is left behind.
void frmMain::clearMeterItems() {
    for (QAction* item : m_mnuMeter) {
        ui->mnuMeters->removeAction(item);
        delete item;
    }
    m_mnuMeter.clear();
}

// Makes items 1 to count and ticks one of them. A `checked` of 0 ticks none, which
// mnuMeterDelete_Click uses before it selects a meter. The tick set here does not emit triggered,
// so it does not switch the editor.
void frmMain::rebuildMeterMenu(int count, int checked) {
    clearMeterItems();
    for (int n = 1; n <= count; ++n) addMeterItem(n);
    if (checked >= 1 && checked <= count) m_mnuMeter[checked - 1]->setChecked(true);
}

// Item n must land at index n - 1 of m_mnuMeter, so items have to be added in rising order. For n
// = 3 the text is "Meter &3" and the object name mnuMeter_3.
void frmMain::addMeterItem(int n) {
    auto* item = new QAction(QStringLiteral("Meter &") + QString::number(n), this);
    item->setObjectName(QStringLiteral("mnuMeter_") + QString::number(n));
    item->setCheckable(true);
    // The check mark follows the shown meter, never the click alone.
    connect(item, &QAction::triggered, this, [this, item, n] {
        // Qt has already flipped the check mark when triggered arrives. This flips it back, and
        // mnuMeter_Click sets the marks only if the editor accepts the change; a refused change
        // leaves the old mark.
        item->setChecked(!item->isChecked());
        mnuMeter_Click(n);
    });
    ui->mnuMeters->insertAction(ui->mnuMeterAdd, item);
    m_mnuMeter.append(item);
}

void frmMain::mnuMeter_Click(int Index) {
    try {
        if (!m_frmS) return;
        // The field being left runs its lost-focus rule before the meter changes.
        if (auto* box = m_frmS->findChild<QWidget*>(QStringLiteral("txtMeterModelNumber"))) box->setFocus();
        // Lets anything the focus change has queued run while the old meter is still the current
        // one.
        QApplication::processEvents();
        // A refusal by the editor leaves the check marks as they were.
        if (!m_frmS->setMeterListNumber(Index)) return;
        for (int n = 1; n <= m_mnuMeter.size(); ++n) m_mnuMeter[n - 1]->setChecked(n == Index);
    } catch (const std::exception& e) {
        m_state.LogError(QStringLiteral("Error in frmMain : mnuMeter_Click\r\n") +
                         errorDescription(e));
    }
}

void frmMain::mnuMeterAdd_Click() {
    if (!m_frmS) return;
    // With three meters in the menu the new one is number 4. The item must exist before
    // mnuMeter_Click runs, as that call ticks it.
    const int n = int(m_mnuMeter.size()) + 1;
    addMeterItem(n);
    mnuMeter_Click(n);
    m_state.EnableSave();
}

void frmMain::mnuMeterDelete_Click() {
    if (!m_frmS) return;
    const std::shared_ptr<Meters> meters = m_frmS->oProfile()->Meters();
    const int shown = m_frmS->MeterListNumber();
    // Meter numbers run from 1 to Count(), so an empty list fails this test for every number.
    if (shown < 1 || shown > meters->Count()) {
        m_state.LogError(QStringLiteral("Error in frmMain : mnuMeterDelete_Click\r\nThere is no meter to delete."));
        return;
    }
    meters->Remove(shown);
    m_state.EnableSave();
    // The number shown no longer stands for the removed meter, so the editor is set to 0 before
    // the menu is built again.
    m_frmS->MeterListNumberReset(0);
    // Rebuilding renumbers the items: after meter 2 of 3 is removed, the former meter 3 is item 2.
    // No item is ticked until meter 1 is selected below; when no meter is left, none is.
    rebuildMeterMenu(meters->Count(), 0);
    if (meters->Count() >= 1) mnuMeter_Click(1);
}

// Placement comes first, then the editor, then the fit: fitEditor measures the editor's window,
// which mnuFileNew_Click creates.
void frmMain::MDIForm_Load() {
    // The write button follows "Enable", which starts unticked.
    ui->ZEQUpLoad->setEnabled(false);
    QStringList invalid;
    const WindowPlacement placement = WindowPlacement::read(SettingsStore(), &invalid);
    if (!invalid.isEmpty())
        m_state.LogError(QStringLiteral("Error in frmMain : MDIForm_Load\r\nType mismatch: ") +
                         invalid.join(QStringLiteral(", ")));
    if (placement.stored) {
        // One stored number is enough to get here; values missing from the store have their
        // defaults. With only MainLeft stored, the window opens at that left with top 1000, width
        // 6500 and height 6800 twips.
        move(Twips::toPixelsX(*this, placement.left), Twips::toPixelsY(*this, placement.top));
        resize(Twips::toPixelsX(*this, placement.width), Twips::toPixelsY(*this, placement.height));
        // A placement stored on a larger or another screen would open the window out of reach.
        ScreenPlacement::bringOnScreen(*this);
    }
    // No editor exists yet, so this asks nothing about unsaved changes.
    mnuFileNew_Click();
    // The first start shows the technician the whole editor, as far as the screen allows.
    if (!placement.stored) fitEditor();
}

void frmMain::fitEditor() {
    if (!m_frmS) return;
    // Once the view is in the MDI area its parent is the subwindow, so the size measured includes
    // the title bar and frame.
    const QWidget& editor = *m_frmS->parentWidget();
    const QMdiArea& area = *ui->mdiArea;
    // What surrounds the area's viewport, scroll bars left out: they go once the editor fits.
    const QSize around = size() - area.size() + QSize(2, 2) * area.frameWidth();
    // The editor's offset inside the area is added so that its far edges fit too; a negative
    // offset counts as 0.
    QSize wanted = around + QSize(std::max(0, editor.x()) + editor.width(),
                                  std::max(0, editor.y()) + editor.height());
    // The first call also serves as the measurement: comparing the size it returns with the wanted
    // one tells which direction the screen cut short.
    const QSize given = ScreenPlacement::centreOnScreen(*this, wanted);
    // A direction the screen cuts short scrolls, and its scroll bar takes room from the other.
    const int bar = area.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &area);
    const bool narrower = given.width() < wanted.width();
    const bool lower = given.height() < wanted.height();
    // Too little width brings a horizontal scroll bar, which costs height, and the other way
    // round. With a 17 pixel bar, a wanted 1000 x 700 that only gets 900 x 700 is asked for again
    // as 1000 x 717.
    if (narrower) wanted.rheight() += bar;
    if (lower) wanted.rwidth() += bar;
    if (narrower || lower) ScreenPlacement::centreOnScreen(*this, wanted);
}

void frmMain::mnuFileNew_Click() {
    if (!confirmReplaceProfile()) return;
    // Stays set from the removal of the old editor until the new one has loaded its profile, so
    // code that runs in between can tell.
    m_state.bFileNewBusy = true;
    if (m_frmS) {
        // The subwindow is looked up before the view is deleted, since the view is the only way to
        // it here.
        QMdiSubWindow* old = qobject_cast<QMdiSubWindow*>(m_frmS->parentWidget());
        // Deleted at once rather than later, so the old editor is gone before the new one is
        // built.
        delete m_frmS.data();
        delete old;
    }
    m_frmS = new frmSimpleView(*this);
    // While a device read or write runs, an edit box that loses the focus is only hidden.
    m_frmS->grids().setTransferActive([this] { return m_transfer->watchdog().Enabled(); });
    // The synch history was gathered with the old editor, so Undo and Redo start afresh with the
    // new one.
    m_transfer->resetHistory();
    // The grid menu commands must be pointed at the new editor, because the grids they served
    // before have been deleted.
    m_gridCommands->attach(*m_frmS);
    // A remembered login makes the options dialog exist now, without showing it.
    if (m_frmS->rememberedLogin()) Options();
    // Read before the view enters the MDI area, which may give it another size.
    const QSize design = m_frmS->size();
    QMdiSubWindow* window = ui->mdiArea->addSubWindow(m_frmS);
    // Closing the child window destroys the editor inside it, so other handlers have to cope with
    // having no editor.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Shown at its design size (a maximised child would rename the main window); the area
    // scrolls when the main window is smaller.
    window->show();
    // The difference between window and view is the frame: a 520 x 330 window around a 508 x 300
    // view has a 12 x 30 frame, so a 600 x 400 design needs a 612 x 430 window.
    window->resize(design + (window->size() - m_frmS->size()));
    // The default profile lies in the data folder, so the first Save of a new profile goes to Save
    // As. The load below switches Save off here only when it returns false; after a load that
    // returns true the flag stays as LoadProfile left it.
    m_frmS->filePath = defaultProfilePath();
    // A profile loaded whole leaves Save off, unless a value had to be held to its control.
    if (!m_frmS->LoadProfile(1, defaultProfilePath())) m_state.DisableSave();
    m_state.bFileNewBusy = false;
}

// Opens without the unsaved-changes question that File > Open asks.
void frmMain::openCommandLineProfile(const QString& path) {
    if (m_frmS) openProfile(path);
}

void frmMain::mnuFileOpen_Click() {
    // The question comes before the file picker, so Cancel there ends the command before a file is
    // chosen.
    if (!m_frmS || !confirmReplaceProfile()) return;
    const QString path =
        modCommonRoutines::GetProfileFileName(m_services.fileDialog, QStringLiteral("Load Profile"));
    if (!path.isEmpty()) openProfile(path);
}

// Callers must have checked that an editor exists.
void frmMain::openProfile(const QString& path) {
    // A file that did not load is never the one Save writes: that would overwrite it.
    if (!m_frmS->LoadProfile(1, path)) return;
    m_frmS->filePath = path;
}

// True means the present profile may be given up: nothing is unsaved, the operator answered No, or
// the save succeeded.
bool frmMain::confirmReplaceProfile() {
    if (!m_frmS || !m_state.saveEnabled()) return true;
    const int32_t answer = m_services.dialogs.MsgBox(
        QStringLiteral("Save changes to ") + QFileInfo(m_frmS->filePath).fileName() + u'?',
        MessageStyle::vbYesNoCancel + MessageStyle::vbQuestion, QString());
    if (answer == MessageStyle::vbNo) return true;
    // Yes counts only if the save works: a cancelled file picker, a refused overwrite or a failed
    // write keeps the profile open. Cancel gives false without saving.
    return answer == MessageStyle::vbYes && mnuFileSave_Click();
}

// Returns true only when the profile has been written, which confirmReplaceProfile relies on.
bool frmMain::mnuFileSave_Click() {
    const QString path = m_frmS ? m_frmS->filePath : QString();
    // The shipped data folder is never written (installed, it may be read-only): a profile
    // opened from there is saved under a name the technician chooses.
    if (path.isEmpty() || inDataFolder(path)) return mnuFileSaveAs_Click();
    return saveProfileTo(path);
}

bool frmMain::mnuFileSaveAs_Click() {
    const QString path = modCommonRoutines::GetProfileFileName(m_services.fileDialog,
                                                               QStringLiteral("Save Profile As"));
    return !path.isEmpty() && saveProfileTo(path);
}

bool frmMain::inDataFolder(const QString& path) const {
    // canonicalPath resolves links and "..", so another spelling of the same folder is still
    // recognised. It is empty for a folder that does not exist.
    const QString folder = QDir(m_dataFolder).canonicalPath();
    const QString dir = QFileInfo(path).absoluteDir().canonicalPath();
    // The slash keeps a neighbour apart: with the folder "/opt/data", "/opt/data/old" matches and
    // "/opt/data2" does not. The test for an empty folder matters because otherwise the prefix
    // would be "/" alone, which begins every absolute Unix path.
    return !folder.isEmpty() && (dir == folder || dir.startsWith(folder + u'/'));
}

bool frmMain::saveProfileTo(const QString& path) {
    if (!m_frmS) return false;
    // Tested here as well as in mnuFileSave_Click, because the operator can choose the data folder
    // in Save As.
    if (inDataFolder(path)) {
        m_services.dialogs.MsgBox(
            QStringLiteral("Profiles are not saved into the program's own data folder:\r\n") +
                QDir::toNativeSeparators(m_dataFolder) +
                QStringLiteral("\r\n\r\nSave the profile in another folder."),
            MessageStyle::vbOKOnly + MessageStyle::vbExclamation, QStringLiteral("Save File"));
        return false;
    }
    // Plain Save comes through here too, so saving over the file that was opened also asks first.
    if (QFileInfo::exists(path) &&
        m_services.dialogs.MsgBox(QStringLiteral("Overwrite file?\r\n\r\n") + path,
                                  MessageStyle::vbOKCancel,
                                  QStringLiteral("Save File")) == MessageStyle::vbCancel)
        return false;
    // A write that fails has been reported by the editor: nothing claims the save.
    if (!m_frmS->SaveProfile(1, path)) return false;
    // The path, the caption and the changed flag change only after the write has succeeded; after
    // a failure Save stays on and still points to the earlier file.
    m_frmS->filePath = path;
    setProfileFile(path, m_frmS->commPort());
    setStatusText(QStringLiteral("Saved profile: ") + path);
    m_state.DisableSave();
    return true;
}

void frmMain::chkLockWrite_Click() { ui->ZEQUpLoad->setEnabled(ui->chkLockWrite->isChecked()); }

void frmMain::mnuEditCopy_Click() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared first, so without a focused line edit the clipboard ends up empty instead of keeping
    // its old content.
    clipboard->clear();
    if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        clipboard->setText(box->selectedText());
}

void frmMain::mnuEditPaste_Click() {
    const QString text = QGuiApplication::clipboard()->text();
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // insert replaces a selection if there is one, otherwise it adds at the cursor, and the box's
    // validator still applies.
    if (box && !text.isEmpty()) box->insert(text);
}

void frmMain::mnuViewAbout_Click() {
    // A raw pointer is enough, because frmAbout reads the profile only while it is being
    // constructed.
    frmAbout about(this, m_frmS ? m_frmS->oProfile().get() : nullptr,
                   [this](const QString& text) { m_state.LogError(text); });
    ScreenPlacement::openInside(about, *this);
    about.exec();
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    MDIForm_Resize();
}

void frmMain::MDIForm_Resize() {
    // A minimised or maximised window keeps the position computed at its normal size, yet the name
    // is still placed and its fit tested below.
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        const int32_t width = Twips::fromPixelsX(*this, this->width());
        if (width >= kResizeMinWidthTwips)
            m_profileLeft = Twips::toPixelsX(*this, width - kProfileRightTwips);
    }
    placeProfileName();
}

void frmMain::placeProfileName() {
    QLineEdit& name = *ui->txtProfile;
    QLineEdit& label = *ui->txtLabel;
    const int offset = Twips::toPixelsX(*this, kLabelOffsetTwips);
    // isHidden tells whether the toolbar was hidden explicitly, so the choice is also right before
    // the main window is shown.
    const QToolBar& last = ui->tbFiles->isHidden() ? *ui->tbConnections : *ui->tbFiles;
    // Keeps the label clear of the toolbars: if the last one ends at pixel 300 and the offset is
    // 39, the name starts at 340 or further right and the label at 301 or further right.
    const int left = std::max(m_profileLeft, last.geometry().right() + 1 + offset);
    name.move(left, name.y());
    label.move(left - offset, label.y());
    // Past the toolbars a narrow window may not hold the whole name: it then steps aside until
    // there is room again; the caption still names the file.
    const int needed = name.fontMetrics().horizontalAdvance(name.text()) + kLineEditMarginPixels;
    // Name and label show or hide together. A name at 500 that needs 120 pixels fits a bar 700
    // wide, but not one of 600.
    const bool fits = left + needed <= ui->tbToolBar->width();
    name.setVisible(fits);
    label.setVisible(fits);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == ui->tbFiles &&
        (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Resize))
        placeProfileName();
    // The event is only observed; the toolbar still receives it.
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // No to a running transfer's stop, or Cancel at the unsaved-changes question, keeps the
    // program running as it was.
    if (!m_unloaded && (!stopTransferToClose() || !confirmReplaceProfile())) {
        event->ignore();
        return;
    }
    // Reached once both questions are settled, or at once when the window has already been
    // unloaded.
    MDIForm_Unload();
    event->accept();
}

// True means closing may go on. No is the default button, so pressing Enter without thought leaves
// the transfer running.
bool frmMain::stopTransferToClose() {
    if (!m_transfer->running()) return true;
    // Closing would cut the link under the device; No leaves the transfer to finish.
    if (m_services.dialogs.MsgBox(
            QStringLiteral("A transfer with the ZEQ is running. Stop it? A write stopped now "
                           "leaves the ZEQ partly written."),
            MessageStyle::vbYesNo + MessageStyle::vbExclamation + MessageStyle::vbDefaultButton2,
            QString()) != MessageStyle::vbYes)
        return false;
    m_transfer->stopToClose();
    return true;
}

void frmMain::MDIForm_Unload() {
    // closeEvent and the destructor both lead here, and the flag lets the shutdown run once.
    if (m_unloaded) return;
    m_unloaded = true;
    // Nothing may tick or arrive while the windows go.
    m_state.KillTimers(m_services.timers);
    m_statusBar->stopClock();
    // The link's signals are cut off before the port is closed further down, so nothing the
    // closing sets off reaches this window, the link events or the editor.
    m_comm->disconnect(this);
    m_comm->disconnect(m_linkEvents);
    if (m_frmS) m_comm->disconnect(m_frmS);
    // A minimised window has no useful position, so the placement stored earlier is kept. The
    // values are written in twips, the unit MDIForm_Load converts back from.
    if (!(windowState() & Qt::WindowMinimized)) {
        WindowPlacement placement;
        placement.left = Twips::fromPixelsX(*this, x());
        placement.top = Twips::fromPixelsY(*this, y());
        placement.width = Twips::fromPixelsX(*this, width());
        placement.height = Twips::fromPixelsY(*this, height());
        // Settings that cannot be written lose the placement; the program still closes.
        try {
            SettingsStore store;
            placement.write(store);
        } catch (const std::exception& e) {
            m_state.LogError(QStringLiteral("Error in frmMain : MDIForm_Unload\r\n") +
                             errorDescription(e));
        }
    }
    m_comm->setPortOpen(false);
    m_writeLog->close();
    m_statusBar->pbTerminate();
    // Every other window of the program closes too, the last opened first, so the program ends.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // The visibility test skips windows that are already hidden, and ownedBy leaves alone any
    // window that does not descend from this one.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (*it != this && (*it)->isVisible() && ownedBy(**it, *this)) (*it)->close();
    ui->mdiArea->closeAllSubWindows();
    // Closing a subwindow with WA_DeleteOnClose only schedules its deletion; this removes the
    // editor now, while the objects it uses still exist. If it is already gone, deleting null does
    // nothing.
    delete m_frmS.data();
    delete m_frmCommand.data();
}

}  // namespace zeq
