/*
 * Shows the program's options, fills them from where they live (the program state, labels of the
 * editor window, the profile and the stored settings) and writes them back on Apply or OK. Filling
 * and saving run as lists of separate steps, so a failing one is reported and the others still
 * take effect. While bLoading is set, the change handlers leave Apply off and Save does nothing.
 * The dialog also logs operators in, reads and sets the device's clock with two one-shot timers,
 * and opens the history window with the chosen filters. It deletes itself once closed, so whatever
 * lives longer must not refer to it.
 */
#include "app/settings/frmOptions.h"

#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <exception>
#include <functional>

#include "app/base/EntryGuard.h"
#include "app/base/FilePickers.h"
#include "app/base/LoginTimer.h"
#include "app/base/ProgramState.h"
#include "app/base/ShowMessage.h"
#include "app/editor/frmSimpleView.h"
#include "app/services/MessageStyle.h"
#include "app/services/Services.h"
#include "app/services/TimeStamp.h"
#include "app/settings/HistoryQuery.h"
#include "app/settings/KestrixDisplayPage.h"
#include "app/settings/KestrixReportPage.h"
#include "app/settings/OperatorLogin.h"
#include "app/settings/OptionsHost.h"
#include "app/settings/RememberedPassword.h"
#include "app/settings/frmHistory.h"
#include "app/settings/modRemote.h"
#include "common/SettingsStore.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "link/LinkFrame.h"
#include "link/LinkIntervals.h"
#include "link/LinkSettings.h"
#include "link/TVcomm.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "ui_frmOptions.h"

namespace zeq {

namespace {

constexpr auto kHive = SettingsStore::Hive::CurrentUser;
constexpr int32_t kClockTick = 1000;
const QString kCrLf = QStringLiteral("\r\n");
// Names the meter in both clock requests, the read and the set.
const QString kMeterId = QStringLiteral("00");

const QStringList kBaudRates = {
    QStringLiteral("110"),    QStringLiteral("300"),    QStringLiteral("600"),
    QStringLiteral("1200"),   QStringLiteral("2400"),   QStringLiteral("9600"),
    QStringLiteral("14400"),  QStringLiteral("19200"),  QStringLiteral("28800"),
    QStringLiteral("38400"),  QStringLiteral("56000"),  QStringLiteral("115200"),
    QStringLiteral("128000"), QStringLiteral("215000"), QStringLiteral("256000")};

const QStringList kCriteria = {QStringLiteral("- Search For -"),
                               QStringLiteral("BusID"),
                               QStringLiteral("Comment"),
                               QStringLiteral("Company"),
                               QStringLiteral("Fluid"),
                               QStringLiteral("Guid"),
                               QStringLiteral("ZEQ Model Number"),
                               QStringLiteral("ZEQ Serial Number"),
                               QStringLiteral("Meter Model Number"),
                               QStringLiteral("Meter Serial Number"),
                               QStringLiteral("Profile ID"),
                               QStringLiteral("Technician")};

// Runs each step; a failing one is reported and the next still runs.
void eachStep(std::initializer_list<std::function<void()>> steps,
              const std::function<void(const QString&)>& report) {
    // Only exceptions derived from std::exception are held back here; anything else would end the
    // run and leave the remaining steps undone.
    for (const auto& step : steps) {
        try {
            step();
        } catch (const std::exception& e) {
            report(errorDescription(e));
        }
    }
}

}  // namespace

// Builds the pages, helpers, ranges and connections first and fills them last, because Form_Load
// already uses them all: with a remembered password it even tries a login. Without a parent the
// dialog belongs to the main window.
frmOptions::frmOptions(OptionsHost& main, SecretStore& secrets, PasswordHash hasher,
                       QWidget* parent)
    : QDialog(parent ? parent : &main.mainWindow(), Qt::Dialog | Qt::WindowTitleHint |
                                                        Qt::WindowSystemMenuHint |
                                                        Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::frmOptions>()),
      m_main(main),
      m_state(main.state()),
      m_services(main.services()),
      m_comm(main.comm()),
      m_settings(std::make_unique<SettingsStore>()) {
    ui->setupUi(this);
    // Both pages must exist before connectHandlers, which connects their signals.
    m_kestrixDisplay = new KestrixDisplayPage(m_services, this);
    ui->layDisplayText->addWidget(m_kestrixDisplay);
    m_kestrixReport = new KestrixReportPage(m_services, this);
    ui->layReportText->addWidget(m_kestrixReport);
    setModal(true);
    // Closing unloads the dialog: the next touch creates and fills it anew.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
    // Works on *m_settings, which the initializer list has already created. Its messages and those
    // of m_login both end in tell().
    m_remembered = std::make_unique<RememberedPassword>(
        *m_settings, secrets, m_state.sRegBase, [this](const OperatorMessage& m) { tell(m); });
    m_login = std::make_unique<OperatorLogin>(
        m_state, [this](const OperatorMessage& m) { tell(m); }, hasher);
    ui->cmbBaudRate->addItems(kBaudRates);
    // Ranges come before the values, since a spin box clamps what it is given: with Qt's default
    // range of 0 to 99, a time-out of 120 would show as 99 and be saved so at the next Apply.
    ui->txtLoginTimeout->setRange(0, modCommonRoutines::kMaxLoginTimeout);
    ui->spnAnswerTime->setRange(LinkIntervals::MinAnswerMs, LinkIntervals::MaxAnswerMs);
    // Whole numbers: "1,5" or "1.000" is told, not taken as 15 or 1000.
    EntryGuard::wholeNumber(*ui->txtLoginTimeout, m_services.dialogs,
                            [] { return QStringLiteral("Login Timeout"); });
    EntryGuard::wholeNumber(*ui->spnAnswerTime, m_services.dialogs,
                            [] { return QStringLiteral("Answer Time"); });
    // The names every saved profile carries.
    EntryGuard::documentText(*ui->txtCompany, m_services.dialogs,
                             [] { return QStringLiteral("Company"); });
    EntryGuard::documentText(*ui->txtTechnician, m_services.dialogs,
                             [] { return QStringLiteral("Technician"); });
    QStringList criteria = kCriteria;
    // The hyphen sorts before letters, so "- Search For -" stays at index 0, the entry Initialize
    // selects.
    criteria.sort();
    ui->cmbCriteria->addItems(criteria);
    connectHandlers();
    // At most 20 typed characters; the device's answer is shown whole, however long.
    ui->txtRTCcurrent->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(".{0,20}")), ui->txtRTCcurrent));
    // Each handler stops its own timer, so both work as a single delay: after one tick the device
    // is asked for its clock and the computer's time is put into the box for the new one.
    m_tmrRTCget = m_services.timers.start(kClockTick);
    m_tmrRTCupdatePCdate = m_services.timers.start(kClockTick);
    Form_Load();
    // Wide enough for all seven tabs side by side.
    ui->oTab->tabBar()->setUsesScrollButtons(false);
    // Taken last, because the size hint depends on the tab bar having no scroll buttons.
    setFixedSize(sizeHint());
}

// The timers belong to the services and not to the dialog, so Qt's clean-up of child objects does
// not stop them. A timer that has already fired has the id 0 here.
frmOptions::~frmOptions() {
    m_services.timers.stop(m_tmrRTCget);
    m_services.timers.stop(m_tmrRTCupdatePCdate);
}

// The text, value and list signals also fire when the code itself sets a value; bLoading keeps the
// first fill from counting as a change. The check boxes use clicked, which only the operator's
// action raises and setChecked does not.
void frmOptions::connectHandlers() {
    for (QLineEdit* box :
         {ui->txtCompany, ui->txtTechnician, ui->txtIP, ui->txtDatabase, ui->txtRemoteStore})
        connect(box, &QLineEdit::textChanged, this, &frmOptions::applyDirty);
    for (QComboBox* box : {ui->cmbPort, ui->cmbBaudRate})
        connect(box, &QComboBox::currentTextChanged, this, &frmOptions::applyDirty);
    connect(ui->txtLoginTimeout, &QSpinBox::valueChanged, this, &frmOptions::applyDirty);
    for (QCheckBox* box : {ui->chkRememberPassword, ui->chkDisplayCounts, ui->chkOldReportStyle})
        connect(box, &QCheckBox::clicked, this, &frmOptions::applyDirty);
    connect(ui->spnAnswerTime, &QSpinBox::valueChanged, this, &frmOptions::applyDirty);
    connect(ui->lstReportMode, &QListWidget::itemChanged, this, &frmOptions::applyDirty);
    connect(m_kestrixReport, &KestrixReportPage::changed, this, &frmOptions::applyDirty);
    // The display page changes the profile at once.
    connect(m_kestrixDisplay, &KestrixDisplayPage::profileChanged, this,
            [this] { m_state.EnableSave(); });
    connect(ui->chkIP, &QCheckBox::clicked, this, &frmOptions::chkIP_Click);
    connect(ui->cmdSelectAll, &QPushButton::clicked, this, [this] { setReportTicks(true); });
    connect(ui->cmdClearAll, &QPushButton::clicked, this, [this] { setReportTicks(false); });
    connect(ui->cmdDatabase, &QPushButton::clicked, this, &frmOptions::cmdDatabase_Click);
    connect(ui->cmdLogBrowse, &QPushButton::clicked, this, &frmOptions::cmdLogBrowse_Click);
    connect(ui->cmdLogin, &QPushButton::clicked, this, &frmOptions::cmdLogin_Click);
    connect(ui->cmdGenerate, &QPushButton::clicked, this, &frmOptions::cmdGenerate_Click);
    connect(ui->cmdNewUser, &QPushButton::clicked, this, &frmOptions::cmdNewUser_Click);
    connect(ui->cmdApply, &QPushButton::clicked, this, &frmOptions::cmdApply_Click);
    // Nothing is taken back on Cancel: what Apply has written and what the display page has
    // changed in the profile stays.
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Saves only when there is something to apply. The dialog closes even if a step of Save
    // failed, as Save reports its errors itself and returns no result.
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] {
        if (ui->cmdApply->isEnabled()) Save();
        accept();
    });
    connect(ui->chkRTC, &QCheckBox::clicked, this, &frmOptions::chkRTC_Click);
    connect(ui->cmdRTC, &QPushButton::clicked, this, &frmOptions::cmdRTC_Click);
}

// bLoading covers the whole fill. A step's failure is caught in eachStep, so it does not skip the
// reset to false, without which Apply could not be enabled again.
void frmOptions::Form_Load() {
    bLoading = true;
    Initialize();
    bLoading = false;
}

// Failures are only logged, so the dialog opens even without an editor, with the boxes concerned
// left unfilled. RegLoad comes near the end because its login may replace the company and
// technician that fillFromEditor has shown, and Apply is turned off after everything else.
void frmOptions::Initialize() {
    const auto report = [this](const QString& description) {
        m_state.LogError(QStringLiteral("Error in frmOptions : Initialize") + kCrLf + description);
    };
    eachStep(
        {[this] {
             // Subtracting the dialog's own middle gives its top left corner: on a free area of
             // 1920 by 1080 at the origin, a dialog of 600 by 400 goes to 959 - 299 = 660 and 539
             // - 199 = 340.
             if (const QScreen* screen = QGuiApplication::primaryScreen())
                 move(screen->availableGeometry().center() - rect().center());
             ui->oTab->setCurrentIndex(0);
         },
         [this] {
             // The proposed span runs from today to tomorrow; addDays carries over the month, so
             // 31 January gives 1 February as the end.
             const QDate today = m_services.clock.now().date();
             ui->txtStartDate->setText(HistoryQuery::dateText(today));
             ui->txtEndDate->setText(HistoryQuery::dateText(today.addDays(1)));
             ui->cmbCriteria->setCurrentIndex(0);
         },
         [this] { fillLink(); }, [this] { fillFromEditor(); },
         [this] { ui->txtLoginTimeout->setValue(m_state.iLoginTimeout); }, [this] { fillPorts(); },
         [this] { ui->txtDatabase->setText(editorLabel("lblDatabaseLocation").text()); },
         [this] { fillKestrix(); }, [this] { fillReportItems(); },
         [this] { ui->chkOldReportStyle->setChecked(m_state.bOldReportStyle); },
         [this] { RegLoad(); }, [this] { ui->cmdApply->setEnabled(false); }},
        report);
}

void frmOptions::fillLink() {
    ui->cmbBaudRate->setEditText(QString::number(m_state.lBaud));
    ui->txtIP->setText(m_state.sIP);
    ui->chkIP->setChecked(m_state.bUseIP);
    // Set here as well as in chkIP_Click, because setChecked does not raise the clicked signal
    // that calls it.
    ui->txtIP->setEnabled(m_state.bUseIP);
    ui->spnAnswerTime->setValue(LinkSettings::answerTime());
}

void frmOptions::fillFromEditor() {
    ui->txtCompany->setText(editorLabel("lblCompany").text());
    ui->txtTechnician->setText(editorLabel("lblTechnician").text());
    // Any number but 0 counts as ticked. applyLabels writes back only "1" or "0", so a "5" in the
    // label becomes "1" after a save.
    ui->chkDisplayCounts->setChecked(ValueText::toInt32(editorLabel("lblDisplayCounts").text()) !=
                                     0);
}

void frmOptions::fillPorts() {
    ui->cmbPort->clear();
    ui->cmbPort->addItems(m_comm.getValidPorts());
    // Comes after addItems, because adding entries to an empty box makes the first one current,
    // and the editor's port would be lost.
    ui->cmbPort->setEditText(editorLabel("lblCommPort").text());
}

// The display page gets the shared pointer itself, even when it is null, and edits that profile
// directly. The report page is filled from a reference and writes only in applyKestrixReport;
// profile() throws when there is none, and the page then stays unfilled.
void frmOptions::fillKestrix() {
    const std::shared_ptr<Profile>& shown = editor().oProfile();
    m_kestrixDisplay->Initialize(shown);
    m_kestrixReport->Initialize(profile());
}

// Lists the profile's items first and then those of the meter selected in the editor, if its
// number is above 0. applyReportMasks walks the list in the same order and finds each tick by
// position alone, so the two must change together.
void frmOptions::fillReportItems() {
    ui->lstReportMode->clear();
    const frmSimpleView& view = editor();
    const auto add = [this](const ReportRows& rows) {
        // ReportItemCount() is used as the last index, not as a count: a value of 5 gives six
        // rows, 0 to 5.
        for (int16_t i = 0; i <= rows.ReportItemCount(); ++i) {
            const udtReportItem row = rows.ReportItem(i);
            auto* item = new QListWidgetItem(row.Name, ui->lstReportMode);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(row.Enabled ? Qt::Checked : Qt::Unchecked);
        }
    };
    add(*view.oProfile());
    if (view.MeterListNumber() > 0) add(*view.oProfile()->Meters()->Item(view.MeterListNumber()));
}

// Runs only as a step of Initialize, with bLoading set. Without a remembered password the password
// box is emptied and no login is tried.
void frmOptions::RegLoad() {
    ui->txtLogin->setText(m_settings->ReadString(kHive, optionsKey(), QStringLiteral("login"), {}));
    ui->txtRemoteStore->setText(modRemote::storeAddress(*m_settings, m_state.sRegBase));
    const bool remember = m_remembered->remembered();
    ui->chkRememberPassword->setChecked(remember);
    if (!remember) {
        ui->txtPassword->clear();
        return;
    }
    ui->txtPassword->setText(m_remembered->recall(ui->txtLogin->text()));
    // The login request carries the state of this button, so it has to be off for the automatic
    // login to go out as one without pending changes.
    ui->cmdApply->setEnabled(false);
    // If this login succeeds in calling back with the operator's names, they only fill the boxes:
    // the Save behind that callback returns at once while bLoading is set.
    cmdLogin_Click();
}

void frmOptions::applyDirty() {
    if (!bLoading) ui->cmdApply->setEnabled(true);
}

void frmOptions::chkIP_Click() {
    ui->txtIP->setEnabled(ui->chkIP->isChecked());
    applyDirty();
}

void frmOptions::setReportTicks(bool ticked) {
    for (int i = 0; i < ui->lstReportMode->count(); ++i)
        ui->lstReportMode->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    // itemChanged fires only for items whose tick really changed, so this call enables Apply even
    // when all of them already stood as asked. The profile itself changes only at Save.
    applyDirty();
}

void frmOptions::cmdApply_Click() {
    Save();
}

// The order matters. RegSave stores the baud rate, report style and login time-out from m_state,
// so the steps that set them come before it, and applyConnection needs the transport set in
// m_state. Each step stands alone: a failure is shown in a message box and the following ones
// still run, including the last, which turns Apply off.
void frmOptions::Save() {
    if (bLoading) return;
    const auto report = [this](const QString& description) {
        modTVIcommon::ShowMessage(
            m_services.dialogs, QStringLiteral("Error in frmOptions : Save") + kCrLf + description,
            MessageStyle::vbOKOnly);
    };
    eachStep({[this] { applyLabels(); },
              [this] {
                  const QWidget& main = m_main.mainWindow();
                  m_main.setProfileFile(
                      main.findChild<QLineEdit*>(QStringLiteral("txtProfile"))->text(),
                      ui->cmbPort->currentText());
              },
              [this] { applyDatabase(); },
              [this] { applyReportMasks(); },
              [this] { applyKestrixReport(); },
              [this] {
                  // RegSave sets these two again, but only after it has dealt with the password;
                  // setting them here makes the transport apply even if RegSave fails before that.
                  m_state.sIP = ui->txtIP->text();
                  m_state.bUseIP = ui->chkIP->isChecked();
              },
              [this] { applyBaud(); }, [this] { applyReportStyle(); },
              [this] { applyLoginTimeout(); }, [this] { RegSave(); }, [this] { applyConnection(); },
              [this] { ui->cmdApply->setEnabled(false); }},
             report);
}

// These labels are where the dialog reads the values again when it next opens. If one cannot be
// found, the step ends there and the labels after it keep their old text.
void frmOptions::applyLabels() {
    editorLabel("lblCompany").setText(ui->txtCompany->text());
    editorLabel("lblTechnician").setText(ui->txtTechnician->text());
    editorLabel("lblDisplayCounts")
        .setText(ui->chkDisplayCounts->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    editorLabel("lblCommPort").setText(ui->cmbPort->currentText());
}

void frmOptions::applyDatabase() {
    QLabel& location = editorLabel("lblDatabaseLocation");
    const QString database = ui->txtDatabase->text();
    // An unchanged location must leave the operator logged in, since this runs at every Save.
    if (location.text() == database) return;
    location.setText(database);
    // The operator was found in the old database; the new one may not know them at all.
    if (!m_state.bLoggedIn) return;
    m_state.bLoggedIn = false;
    // Copied before the state is cleared, because the status text below still names the operator.
    const QString login = m_state.sLogin;
    m_state.sLogin.clear();
    m_state.sPassword.clear();
    modCommonRoutines::ResetLoginTimer(m_state, m_services.timers);
    m_main.setStatusText(QStringLiteral("Logged out ") + login +
                         QStringLiteral(": the database location changed to ") + database +
                         QStringLiteral("; log in again."));
}

// Carries the ticks into the profile and the selected meter, then marks the profile as edited if
// an item or a mask differs. It relies on the list still matching the profile and meter it was
// filled from.
void frmOptions::applyReportMasks() {
    const frmSimpleView& view = editor();
    Profile& profile = *view.oProfile();
    std::shared_ptr<MeterInfo> meter;
    if (view.MeterListNumber() > 0) meter = profile.Meters()->Item(view.MeterListNumber());
    // Gathers the masks of the profile and of all its meters, not just the selected one, because
    // sharing the profile's items below can also change meters the list does not show.
    const auto masks = [&] {
        QList<double> all{profile.ReportMask1(), profile.ReportMask2()};
        for (const std::shared_ptr<MeterInfo>& m : *profile.Meters())
            all << m->ReportMask1() << m->ReportMask2();
        return all;
    };
    // Must be taken before the masks are set to 0, or the comparison at the end would have nothing
    // to compare with.
    const QList<double> before = masks();
    for (ReportRows* rows :
         {static_cast<ReportRows*>(&profile), static_cast<ReportRows*>(meter.get())}) {
        // Without a selected meter the pointer is null, and the cast to the base class keeps it
        // null.
        if (!rows) continue;
        rows->setReportMask1(0);
        rows->setReportMask2(0);
    }
    // Runs on across both calls of apply: if the profile's ReportItemCount() is 9, it uses list
    // rows 0 to 9 and the meter's item 0 is found in row 10.
    int item = 0;
    bool changed = false;
    const auto apply = [&](ReportRows& rows) {
        for (int16_t i = 0; i <= rows.ReportItemCount(); ++i, ++item) {
            const QListWidgetItem* tick = ui->lstReportMode->item(item);
            // A list shorter than the rows, as after a change of profile or meter since it was
            // filled, ends the step with an error that Save shows.
            if (!tick) throw VbError::subscriptOutOfRange();
            const bool ticked = tick->checkState() == Qt::Checked;
            changed = changed || rows.ReportItem(i).Enabled != ticked;
            rows.ReportItemSetEnabled(i, ticked);
        }
    };
    apply(profile);
    if (meter) apply(*meter);
    // Every meter is written the profile's items beside its own; it holds them so from here,
    // and the history keeps what the device is then sent.
    profile.shareDeviceReportItems();
    // The report items are the profile's: a change of them is an edit of it.
    if (changed || masks() != before) m_state.EnableSave();
}

// A report text that does not build was shown by the page and leaves the rows.
void frmOptions::applyKestrixReport() {
    const QString before = profile().KestrixReport_Get(-1);
    // The page's Save has to run before the second KestrixReport_Get, which reads its result.
    // Applying an unchanged report therefore does not mark the profile as edited.
    if (m_kestrixReport->Save(profile()) && profile().KestrixReport_Get(-1) != before)
        m_state.EnableSave();
}

void frmOptions::applyBaud() {
    m_state.lBaud = ValueText::toInt32(ui->cmbBaudRate->currentText());
    m_comm.setbaud(m_state.lBaud);
}

// A new length counts from now for the operator logged in.
void frmOptions::applyLoginTimeout() {
    m_state.iLoginTimeout = ui->txtLoginTimeout->value();
    modCommonRoutines::ResetLoginTimer(m_state, m_services.timers);
}

void frmOptions::applyReportStyle() {
    const bool ticked = ui->chkOldReportStyle->isChecked();
    // The editor is told only of a real change, and the state follows afterwards: if the call
    // throws, m_state keeps the old style and the next Save tries again.
    if (ticked != m_state.bOldReportStyle) editor().SetReportStyle(ticked);
    m_state.bOldReportStyle = ticked;
}

// Sets the link to the serial port or the IP address, whichever m_state now holds; the first
// argument is true for the port.
void frmOptions::applyConnection() {
    int16_t port = m_comm.Port();
    // Captures port by reference, so it uses the value at the moment of the call: the new port
    // after a good conversion, the one already in use after a failed one. With port 3 in use and a
    // text that is no number in the box, the connection is set with 3.
    const auto apply = [&] { m_comm.setConnection(!m_state.bUseIP, m_state.sIP, port); };
    try {
        port = ValueText::toInt16(ui->cmbPort->currentText());
    } catch (const std::exception&) {
        apply();  // a port that is no number is reported; the transport chosen applies still
        throw;
    }
    apply();
}

void frmOptions::RegSave() {
    if (bLoading) return;
    const QString key = optionsKey();
    const auto text = [&](const char* name, const QString& value) {
        m_settings->WriteString(kHive, key, QString::fromUtf8(name), value);
    };
    const auto number = [&](const char* name, int32_t value) {
        m_settings->WriteLong(kHive, key, QString::fromUtf8(name), value);
    };
    text("company", ui->txtCompany->text());
    text("technician", ui->txtTechnician->text());
    text("login", ui->txtLogin->text());
    // "pswd" and "rememberpswd": the password goes to the keyring, never into the settings.
    if (!m_remembered->save(ui->txtPassword->text(), ui->chkRememberPassword->isChecked()))
        ui->chkRememberPassword->setChecked(false);
    number("USEIP", ui->chkIP->isChecked() ? 1 : 0);
    m_state.sIP = ui->txtIP->text();
    m_state.bUseIP = ui->chkIP->isChecked();
    text("IP", ui->txtIP->text());
    // Where the link reads it.
    LinkSettings::setAnswerTime(ui->spnAnswerTime->value());
    // The dialog has no box for this one; the value is passed on from the editor's label.
    number("powerupmode", ValueText::toInt32(editorLabel("lblPowerUpMode").text()));
    number("displaycounts", ui->chkDisplayCounts->isChecked() ? 1 : 0);
    number("port", ValueText::toInt32(ui->cmbPort->currentText()));
    // Taken from m_state and not from the box, as are the report style and the login time-out
    // below, so applyBaud, applyReportStyle and applyLoginTimeout must have run before.
    number("Baud", m_state.lBaud);
    text("database", ui->txtDatabase->text());
    text("mvarOldReportStyle", ValueText::fromBool(m_state.bOldReportStyle));
    number("logintimeout", m_state.iLoginTimeout);
    // Spaces around the address are dropped in the stored value only; the box keeps its text until
    // the dialog is opened again.
    text("remotestore", ui->txtRemoteStore->text().trimmed());
}

void frmOptions::cmdDatabase_Click() {
    const QString path = modCommonRoutines::GetDatabaseFileName(
        m_services.fileDialog, QStringLiteral("Open Access Database"), ui->txtDatabase->text());
    // An empty path leaves the box alone. A new one only changes the box, which enables Apply; the
    // program goes on with the old database until Save.
    if (!path.isEmpty()) ui->txtDatabase->setText(path);
}

void frmOptions::cmdLogBrowse_Click() {
    const QString path = modTVIcommon::findFile(
        m_services.fileDialog, m_services.dialogs, QStringLiteral("Specify Access Database"),
        QStringLiteral("All Files (*.*)|*.*|History Database (*.db)|*.db"), 2,
        QStringLiteral(".db"), ui->txtDatabase->text());
    if (!path.isEmpty()) ui->txtDatabase->setText(path);
}

// Logs in against the database in the editor's label, that is the location last applied, not the
// text that may be waiting in the box. Without an editor the error is logged and no login is
// tried.
void frmOptions::cmdLogin_Click() {
    QString database;
    try {
        database = editorLabel("lblDatabaseLocation").text();
    } catch (const std::exception& e) {
        m_state.LogError(QStringLiteral("Error in frmOptions:cmdLogin_Click") + kCrLf +
                         errorDescription(e));
        return;
    }
    const OperatorLogin::LoginRequest request{ui->txtLogin->text(), ui->txtPassword->text(),
                                              database, ui->cmdApply->isEnabled()};
    // The callback puts the operator's names into the boxes and applies them at once, so the
    // editor's labels and the stored settings follow the login.
    const bool loggedIn = m_login->Login(request, [this](const OperatorLogin::Names& names) {
        ui->txtCompany->setText(names.company);
        ui->txtTechnician->setText(names.technician);
        cmdApply_Click();
    });
    if (!loggedIn) return;
    modCommonRoutines::ResetLoginTimer(m_state, m_services.timers);
    // The operator is logged in by now, so a failure here is logged and does not undo the login.
    try {
        m_remembered->moveOldSetting();
    } catch (const std::exception& e) {
        m_state.LogError(QStringLiteral("Error in frmOptions:cmdLogin_Click") + kCrLf +
                         errorDescription(e));
    }
}

void frmOptions::cmdNewUser_Click() {
    QString database;
    try {
        database = editorLabel("lblDatabaseLocation").text();
    } catch (const std::exception& e) {
        m_state.LogError(QStringLiteral("Error in frmOptions:cmdNewUser_click") + kCrLf +
                         errorDescription(e));
        return;
    }
    const OperatorLogin::NewUserRequest request{ui->txtLogin->text(),
                                                ui->txtPassword->text(),
                                                {ui->txtTechnician->text(), ui->txtCompany->text()},
                                                database};
    // The confirmation is passed as a function, so the operator is asked for the password again
    // only if and when NewUser calls it.
    m_login->NewUser(request, [this] { return m_services.dialogs.ConfirmPassword(); });
}

// Receives the messages of the login and of the remembered password: warnings and critical ones
// stop the operator with a message box, while status texts go to the main window and errors to the
// log.
void frmOptions::tell(const OperatorMessage& message) {
    switch (message.kind) {
        case OperatorMessage::Kind::Warning:
            m_services.dialogs.MsgBox(message.text, MessageStyle::vbExclamation, {});
            break;
        case OperatorMessage::Kind::Critical:
            m_services.dialogs.MsgBox(message.text, MessageStyle::vbCritical, {});
            break;
        case OperatorMessage::Kind::Status:
            m_main.setStatusText(message.text);
            break;
        case OperatorMessage::Kind::Error:
            m_state.LogError(message.text);
            break;
    }
}

// ---- device clock ----

bool frmOptions::timerFired(int32_t id) {
    // A stopped timer has the id 0 in its member, so without this test a call with 0 would match
    // an idle timer and run its handler.
    if (id == 0) return false;
    if (id == m_tmrRTCget) {
        tmrRTCget_Timer();
        return true;
    }
    if (id == m_tmrRTCupdatePCdate) {
        tmrRTCupdatePCdate_Timer();
        return true;
    }
    return false;
}

// Asks for the device's clock once. If the link cannot be taken, nothing is sent and there is no
// second try, because the timer is already stopped.
void frmOptions::tmrRTCget_Timer() {
    stopRTCget();
    // Without a bus id there is no device to ask (a profile never read, as the default one).
    if (!LinkFrame::isBusId(busID())) return;
    if (m_state.linkOwner.takeForReply(LinkJob::DeviceClock))
        m_comm.RequestProfileRead(busID(), kMeterId, ProfileParameterID::pid_RTC);
}

void frmOptions::stopRTCget() {
    m_services.timers.stop(m_tmrRTCget);
    // Forgetting the id keeps timerFired from taking a later timer with the same number for this
    // one.
    m_tmrRTCget = 0;
}

void frmOptions::tmrRTCupdatePCdate_Timer() {
    m_services.timers.stop(m_tmrRTCupdatePCdate);
    m_tmrRTCupdatePCdate = 0;
    ui->txtRTCnew->setText(modTime::TimeStamp(m_services.clock));
}

void frmOptions::chkRTC_Click() {
    // Stops a timer still running before a new one may start, so that quick clicks do not leave
    // two behind with only the last id known. When unticked, the box keeps its text for the
    // operator to edit.
    m_services.timers.stop(m_tmrRTCupdatePCdate);
    m_tmrRTCupdatePCdate = ui->chkRTC->isChecked() ? m_services.timers.start(kClockTick) : 0;
}

void frmOptions::cmdRTC_Click() {
    // Setting the clock needs a login, while reading it in tmrRTCget_Timer does not.
    if (!modCommonRoutines::UseLogin(m_state, m_services.timers)) {
        m_main.setStatusText(QStringLiteral("Please login to set the ZEQ's clock."));
        return;
    }
    // Ticked: the computer's time at this moment; unticked: what the operator typed.
    const QString stamp =
        ui->chkRTC->isChecked() ? modTime::TimeStamp(m_services.clock) : ui->txtRTCnew->text();
    if (m_state.linkOwner.takeForReply(LinkJob::DeviceClock))
        m_comm.RequestSetRTC(busID(), kMeterId, stamp);
}

void frmOptions::showDeviceClock(const QString& value) {
    ui->txtRTCcurrent->setText(value);
}

// ---- helpers ----

frmSimpleView& frmOptions::editor() const {
    // Throws instead of returning null, so a step that needs the editor fails by itself and
    // eachStep goes on with the next.
    frmSimpleView* view = m_main.frmS();
    if (!view) throw VbError::objectNotSet();
    return *view;
}

Profile& frmOptions::profile() const {
    const std::shared_ptr<Profile>& shown = editor().oProfile();
    if (!shown) throw VbError::objectNotSet();
    return *shown;
}

// Checks the dates, hands the filters to a new history window and closes this dialog. A fault in a
// date returns early with the dialog still open and the text selected for correction.
void frmOptions::cmdGenerate_Click() {
    // A date that cannot be read is told here, at its box, before any window opens.
    for (const auto& [box, caption] : {std::pair{ui->txtStartDate, HistoryQuery::StartDateBox},
                                       std::pair{ui->txtEndDate, HistoryQuery::EndDateBox}}) {
        // An empty date is allowed; the history window then keeps its own initial value for it.
        if (box->text().isEmpty()) continue;
        const QString fault = HistoryQuery::dateFault(caption, box->text());
        if (fault.isEmpty()) continue;
        m_services.dialogs.MsgBox(fault, MessageStyle::vbExclamation, QString());
        box->setFocus();
        box->selectAll();
        return;
    }
    // The window outlives this dialog: what it asks of the program goes to the main window.
    OptionsHost& main = m_main;
    // Copied into the window's host, so it may hold main but never this, which is gone once the
    // dialog closes. Unlike editorLabel it gives an empty text when the editor or the label is
    // missing, and does not throw.
    const auto editorText = [&main](const char* name) {
        const frmSimpleView* view = main.frmS();
        const auto* label = view ? view->findChild<QLabel*>(QString::fromUtf8(name)) : nullptr;
        return label ? label->text() : QString();
    };
    auto* history = new frmHistory(
        main.windowHost(),
        frmHistory::Host{[editorText] { return editorText("lblDatabaseLocation"); },
                         [&main](int32_t kind, const QString& source) {
                             return main.frmS() && main.frmS()->LoadProfile(kind, source);
                         },
                         [&main] { return main.confirmReplaceProfile(); }},
        &main.mainWindow());
    // Having a parent, the widget would otherwise be shown inside the main window and not as a
    // window of its own.
    history->setWindowFlag(Qt::Window);
    // Frees the window when it closes; if it is still open when the main window goes, the parent
    // deletes it.
    history->setAttribute(Qt::WA_DeleteOnClose);
    if (!ui->txtStartDate->text().isEmpty()) history->DateStart = ui->txtStartDate->text();
    if (!ui->txtEndDate->text().isEmpty()) history->DateEnd = ui->txtEndDate->text();
    history->CriteriaType = ui->cmbCriteria->currentText();
    history->CriteriaData = ui->txtCriteria->text();
    // This dialog is modal and would block the new window, so it closes first, dropping changes
    // not applied. deleteLater waits for the event loop, so the rest of this method still runs on
    // a live object.
    reject();
    history->show();
}

// Finds the label by its object name at run time, so renaming one in the editor's form shows up
// only as this error, not when compiling.
QLabel& frmOptions::editorLabel(const char* name) const {
    auto* label = editor().findChild<QLabel*>(QString::fromUtf8(name));
    if (!label) throw VbError::objectNotSet();
    return *label;
}

// Gives an empty text when there is no editor or no box; tmrRTCget_Timer tests the result before
// it asks the device.
QString frmOptions::busID() const {
    const frmSimpleView* view = m_main.frmS();
    const auto* box = view ? view->findChild<QLineEdit*>(QStringLiteral("txtBusID")) : nullptr;
    return box ? box->text() : QString();
}

QString frmOptions::optionsKey() const {
    return m_state.sRegBase + QStringLiteral("\\options");
}

}  // namespace zeq
