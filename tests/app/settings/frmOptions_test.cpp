/*
 * Runs the options dialog against a real main window, with settings, dialogs, clock and timers
 * under the tests' control. Values flow from the settings and the program state into the boxes,
 * and on Apply back to the editor's labels, the state, the link and the settings; the tests follow
 * both directions. Logging in and out, the history window's filters, the device clock and the
 * serial port's ownership build on that. A test has to prepare settings and state before it
 * creates the dialog or starts the program, since they are read at that point.
 */
#include "app/settings/frmOptions.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/base/ProgramState.h"
#include "app/editor/frmSimpleView.h"
#include "app/settings/HistoryQuery.h"
#include "app/settings/OperatorLogin.h"
#include "app/settings/PasswordHash.h"
#include "app/settings/cCrypto.h"
#include "app/settings/frmHistory.h"
#include "app/shell/ErrorLog.h"
#include "app/shell/MainStatusBar.h"
#include "app/shell/frmError.h"
#include "common/SettingsStore.h"
#include "link/LinkSettings.h"
#include "link/TVcomm.h"
#include "profile/HistorySchema.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "tests/app/settings/HistoryDb.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/app/support/FakeSecretStore.h"
#include "tests/app/support/WaitUntil.h"
#include "tests/integration/SocatPair.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TinyDisk.h"
#include "tools/zeqsim/SimServer.h"
#include "widgets/FlexGrid.h"

using namespace zeq;

namespace {

constexpr auto kHive = SettingsStore::Hive::CurrentUser;
// The branch under the default root is the one the started program uses, so a test can prepare a
// setting here or read back what Apply wrote.
const QString kOptions = SettingsStore::DefaultRoot + "\\options";

// The program started on a fresh settings file, with a dialog over a keyring in memory.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override { main = fixture.start(); }
    void TearDown() override {
        // The dialog refers to the main window and has to go first. If it has already closed and
        // deleted itself, the pointer is null and the delete does nothing.
        delete dialog.data();
        main.reset();
    }

    frmOptions& open() {
        dialog = new frmOptions(*main, secrets, PasswordHash(1000));
        // Timers fire when a test advances them, and their ids are passed on to the dialog. The
        // callback outlives a closed dialog, hence the check of the pointer before the call.
        fixture.services.timers.setCallback([this](int32_t id) {
            if (dialog) dialog->timerFired(id);
        });
        return *dialog;
    }
    // Finds a control by its object name and class; both must match, and a miss is reported with
    // the name.
    template <class W>
    W& control(const char* name) {
        W* w = dialog->findChild<W*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
    // These labels belong to the editor in the main window, not to the dialog: they show what
    // Apply really handed over.
    QString label(const char* name) {
        return main->frmS()->findChild<QLabel*>(QString::fromUtf8(name))->text();
    }
    // Keys are sent one at a time, so the dialog sees the changes as from a user. An empty text
    // just clears the box.
    void type(const char* box, const QString& text) {
        auto& edit = control<QLineEdit>(box);
        edit.clear();
        QTest::keyClicks(&edit, text);
    }
    // Pages not on show take no mouse: the buttons are clicked as a click would.
    void click(const char* button) { control<QPushButton>(button).click(); }
    // A click toggles, so ticking a box that is already on turns it off.
    void tick(const char* box) { control<QCheckBox>(box).click(); }
    // The dialog opened on `db`, and New User pressed for "ann" of Acme, password confirmed.
    void newUser(const QString& db) {
        open();
        type("txtDatabase", db);
        type("txtCompany", "Acme");
        type("txtTechnician", "Ann");
        // Company, technician and database are applied before the login is typed, so New User
        // works on the database just set.
        click("cmdApply");
        type("txtLogin", "ann");
        type("txtPassword", "secret");
        // Answers the question that asks for the password a second time.
        fixture.services.dialogs.answerText("secret");
        click("cmdNewUser");
    }
    QString history() {
        const QString path = QDir(test::freshFolder()).filePath("ZEQ15.db");
        QString error;
        EXPECT_TRUE(HistorySchema::createDatabase(path, &error)) << error.toStdString();
        return path;
    }

    test::MainWindowFixture fixture{test::MainWindowFixture::Store::Empty};
    std::unique_ptr<frmMain> main;
    test::FakeSecretStore secrets;
    // Becomes null by itself once the dialog is deleted, which lets the tests see whether it has
    // closed.
    QPointer<frmOptions> dialog;
    SettingsStore settings;
};

TEST_F(OptionsTest, FillsFromTheCurrentSettingsWithApplyDisabled) {
    // Set before open(), because the dialog takes its values as it is created.
    main->state().lBaud = 19200;
    main->state().sIP = "10.0.0.7";
    main->state().bUseIP = true;
    open();
    EXPECT_EQ(dialog->windowTitle(), "Options");
    EXPECT_EQ(control<QComboBox>("cmbBaudRate").currentText(), "19200");
    EXPECT_EQ(control<QComboBox>("cmbBaudRate").itemText(0), "110");
    EXPECT_TRUE(control<QCheckBox>("chkIP").isChecked());
    EXPECT_TRUE(control<QLineEdit>("txtIP").isEnabled());
    EXPECT_EQ(control<QLineEdit>("txtIP").text(), "10.0.0.7");
    EXPECT_EQ(control<QComboBox>("cmbPort").currentText(), "1");
    EXPECT_EQ(control<QLineEdit>("txtDatabase").text(), label("lblDatabaseLocation"));
    EXPECT_EQ(control<QComboBox>("cmbCriteria").currentText(), "- Search For -");
    const Profile& profile = *main->frmS()->oProfile();
    ASSERT_EQ(main->frmS()->MeterListNumber(), 1);
    // Meters are numbered from 1, while report items are numbered from 0.
    const MeterInfo& meter = *profile.mvarMeters()->Item(1);
    // ReportItemCount gives the last index, not the number of items, so profile and meter each add
    // count + 1 rows. With a count of 10, for example, the profile would fill rows 0 to 10 and the
    // meter would start at row 11.
    ASSERT_EQ(control<QListWidget>("lstReportMode").count(),
              profile.ReportItemCount() + 1 + meter.ReportItemCount() + 1);
    EXPECT_EQ(control<QListWidget>("lstReportMode").item(profile.ReportItemCount() + 1)->text(),
              meter.ReportItem(0).Name);
    EXPECT_EQ(control<QListWidget>("lstReportMode").item(0)->text(), profile.ReportItem(0).Name);
    // Filling the boxes changes them too, and that must not count as an edit by the user.
    EXPECT_FALSE(control<QPushButton>("cmdApply").isEnabled());
    EXPECT_TRUE(control<QLineEdit>("txtPassword").text().isEmpty());

    EXPECT_EQ(control<QSpinBox>("txtLoginTimeout").value(), 30);  // the default, in minutes

    type("txtLogin", "x");
    EXPECT_FALSE(control<QPushButton>("cmdApply").isEnabled()) << "login typing is not applied";
    control<QSpinBox>("txtLoginTimeout").setValue(5);
    EXPECT_TRUE(control<QPushButton>("cmdApply").isEnabled());
}

TEST_F(OptionsTest, ApplyWritesLabelsStateLinkAndEverySetting) {
    open();
    type("txtCompany", "Acme");
    type("txtTechnician", "Ann");
    type("txtLogin", "ann");
    control<QComboBox>("cmbPort").setEditText("3");
    control<QComboBox>("cmbBaudRate").setEditText("38400");
    tick("chkIP");
    type("txtIP", "192.168.1.9");
    type("txtDatabase", "/tmp/h.db");
    control<QSpinBox>("txtLoginTimeout").setValue(0);
    click("cmdApply");

    EXPECT_EQ(main->state().iLoginTimeout, 0);
    EXPECT_EQ(label("lblCompany"), "Acme");
    EXPECT_EQ(label("lblTechnician"), "Ann");
    EXPECT_EQ(label("lblCommPort"), "3");
    EXPECT_EQ(label("lblDatabaseLocation"), "/tmp/h.db");
    EXPECT_EQ(main->state().lBaud, 38400);
    EXPECT_TRUE(main->state().bUseIP);
    EXPECT_EQ(main->comm().baud(), 38400);
    EXPECT_EQ(main->comm().RemoteIP(), "192.168.1.9");
    EXPECT_FALSE(main->comm().RS232Connection());
    EXPECT_TRUE(main->windowTitle().startsWith("ZEQ (comm 3 - "));
    EXPECT_FALSE(control<QPushButton>("cmdApply").isEnabled());

    // The fallbacks "?" and -1 are values Apply does not write here, so a setting that was left
    // out cannot pass for an empty text or a zero.
    EXPECT_EQ(settings.ReadString(kHive, kOptions, "company", "?"), "Acme");
    EXPECT_EQ(settings.ReadString(kHive, kOptions, "technician", "?"), "Ann");
    EXPECT_EQ(settings.ReadString(kHive, kOptions, "login", "?"), "ann");
    // An empty text and not "?": the entry is written, but holds no password.
    EXPECT_EQ(settings.ReadString(kHive, kOptions, "pswd", "?"), "");
    EXPECT_EQ(settings.ReadLong(kHive, kOptions, "rememberpswd", -1), 0);
    EXPECT_EQ(settings.ReadLong(kHive, kOptions, "USEIP", -1), 1);
    EXPECT_EQ(settings.ReadString(kHive, kOptions, "IP", "?"), "192.168.1.9");
    EXPECT_EQ(settings.ReadLong(kHive, kOptions, "powerupmode", -1), 1);
    EXPECT_EQ(settings.ReadLong(kHive, kOptions, "displaycounts", -1), 0);
    EXPECT_EQ(settings.ReadLong(kHive, kOptions, "port", -1), 3);
    EXPECT_EQ(settings.ReadLong(kHive, kOptions, "Baud", -1), 38400);
    EXPECT_EQ(settings.ReadString(kHive, kOptions, "database", "?"), "/tmp/h.db");
    // The style in force: the shown default profile is of the old report style.
    EXPECT_EQ(settings.ReadString(kHive, kOptions, "mvarOldReportStyle", "?"), "True");
    EXPECT_EQ(settings.ReadLong(kHive, kOptions, "logintimeout", -1), 0);

    // Unticking the transport goes back to the serial link.
    tick("chkIP");
    click("cmdApply");
    EXPECT_TRUE(main->comm().RS232Connection());
    EXPECT_EQ(settings.ReadLong(kHive, kOptions, "USEIP", -1), 0);
}

TEST_F(OptionsTest, DatabasePickerOpensOnTheDatabaseSetNow) {
    open();
    const QString set = control<QLineEdit>("txtDatabase").text();
    ASSERT_TRUE(set.endsWith("/database/ZEQ15.db")) << set.toStdString();
    fixture.services.fileDialog.setFileName("/profiles/last.tvp");  // a profile picked before
    fixture.services.fileDialog.answer("/data/other.db");
    click("cmdDatabase");
    ASSERT_EQ(fixture.services.fileDialog.requests().size(), 1);
    const FileDialogService::Request& shown = fixture.services.fileDialog.requests().first();
    // The picker's name was set to another file above; the dialog must replace it with the
    // database now in the box, and start in that file's folder.
    EXPECT_EQ(shown.fileName, set);
    EXPECT_EQ(shown.options.InitDir, QFileInfo(set).absolutePath());
    EXPECT_EQ(shown.selectedNameFilter, "History Database (*.db)");
    EXPECT_EQ(control<QLineEdit>("txtDatabase").text(), "/data/other.db");
}

// How long the link waits for an answer before it sends a frame again: shown and kept on the
// Comm page, within the bounds the link keeps to.
TEST_F(OptionsTest, AnswerTimeIsShownAndAppliedWithinItsBounds) {
    open();
    auto& answerTime = control<QSpinBox>("spnAnswerTime");
    EXPECT_EQ(answerTime.value(), 100);
    EXPECT_EQ(answerTime.minimum(), 50);
    EXPECT_EQ(answerTime.maximum(), 5000);
    answerTime.setValue(400);
    EXPECT_TRUE(control<QPushButton>("cmdApply").isEnabled());
    click("cmdApply");
    EXPECT_EQ(settings.ReadLong(kHive, kOptions, "answertime", -1), 400);
    // Apply has to reach the running link as well as the settings, or the new time would count
    // from the next start.
    EXPECT_EQ(LinkSettings::answerTime(), 400);
    delete dialog.data();
    // Written behind the dialog's back while none is open, so the value shown next can only come
    // from the settings.
    settings.WriteLong(kHive, kOptions, "answertime", 1250);
    open();
    EXPECT_EQ(control<QSpinBox>("spnAnswerTime").value(), 1250);
    EXPECT_FALSE(control<QPushButton>("cmdApply").isEnabled());
}

TEST_F(OptionsTest, NonNumericBaudIsReportedAndTheRestStillApplied) {
    main->state().lBaud = 9600;
    open();
    control<QComboBox>("cmbBaudRate").setEditText("fast");
    type("txtCompany", "Acme");
    click("cmdApply");
    // The text cannot be read as a number, so the old rate stays. The error is shown in a box and
    // does not stop the other values from being applied.
    EXPECT_EQ(main->state().lBaud, 9600);
    EXPECT_EQ(label("lblCompany"), "Acme");
    ASSERT_FALSE(fixture.services.dialogs.prompts().isEmpty());
    EXPECT_TRUE(
        fixture.services.dialogs.prompts().first().startsWith("Error in frmOptions : Save\r\n"));
}

TEST_F(OptionsTest, ReportListSetsTheProfileMasks) {
    open();
    click("cmdClearAll");
    click("cmdApply");
    const Profile& profile = *main->frmS()->oProfile();
    const MeterInfo& meter = *profile.mvarMeters()->Item(1);
    // Profile and meter share the ReportRows base, so one loop checks both sets of masks and
    // flags.
    for (const ReportRows* rows :
         {static_cast<const ReportRows*>(&profile), static_cast<const ReportRows*>(&meter)}) {
        EXPECT_EQ(rows->ReportMask1(), 0);
        EXPECT_EQ(rows->ReportMask2(), 0);
        // The count is itself a valid index, so the loop includes it.
        for (int16_t i = 0; i <= rows->ReportItemCount(); ++i)
            EXPECT_FALSE(rows->ReportItem(i).Enabled);
    }

    click("cmdSelectAll");
    click("cmdApply");
    for (const ReportRows* rows :
         {static_cast<const ReportRows*>(&profile), static_cast<const ReportRows*>(&meter)}) {
        for (int16_t i = 0; i <= rows->ReportItemCount(); ++i)
            EXPECT_TRUE(rows->ReportItem(i).Enabled);
        EXPECT_NE(rows->ReportMask1() + rows->ReportMask2(), 0);
    }
}

TEST_F(OptionsTest, CancelLeavesEverythingAsItWas) {
    open();
    type("txtCompany", "Acme");
    click("cmdCancel");
    // Closing schedules the deletion for the event loop, which does not run here; sending the
    // pending deletions by hand carries it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "closing unloads the dialog";
    EXPECT_EQ(label("lblCompany"), "");
    // The fallback comes back, which shows that nothing was written.
    EXPECT_EQ(settings.ReadString(kHive, kOptions, "company", "?"), "?");
}

// No operator can be made on a full disk: a box says so, naming the database and why, and the
// Errors window keeps the same.
TEST_F(OptionsTest, NewUserOnAFullDiskNamesTheDatabaseAndWhy) {
    const test::TinyDisk disk;
    // Mounting needs rights that not every machine grants; without them the test is skipped, not
    // failed.
    if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small disk for the fault";
    const QString db = disk.filePath("ZEQ15.db");
    QString error;
    ASSERT_TRUE(HistorySchema::createDatabase(db, &error)) << error.toStdString();
    // Filled after the database is made, so that creating the operator is the step that runs out
    // of space.
    disk.fill();
    newUser(db);

    const QString said =
        "Error in frmOptions:cmdNewUser_click\r\nHistory database " + db + ": the disk is full";
    ASSERT_FALSE(fixture.services.dialogs.prompts().isEmpty());
    EXPECT_TRUE(fixture.services.dialogs.prompts().last().startsWith(said))
        << fixture.services.dialogs.prompts().last().toStdString();
    frmError* errors = main->errorLog().frmErrorForm();
    ASSERT_NE(errors, nullptr);
    FlexGrid& rows = errors->grdComm();
    // The newest row of the Errors window must hold the same full text as the box.
    EXPECT_EQ(rows.TextMatrix(rows.Rows() - 1, 1), fixture.services.dialogs.prompts().last());
}

TEST_F(OptionsTest, NewUserThenLoginFillsTheOperatorAndRemembersThePassword) {
    const QString db = history();
    newUser(db);
    EXPECT_FALSE(main->state().bLoggedIn);

    // Emptied and applied so that the names found after the login can only come from the
    // operator's record in the database.
    type("txtCompany", "");
    type("txtTechnician", "");
    click("cmdApply");
    fixture.services.dialogs.answer(1);
    type("txtPassword", "wrong");
    click("cmdLogin");
    EXPECT_FALSE(main->state().bLoggedIn);
    EXPECT_EQ(main->statusText(), "Failed to login as ann");
    EXPECT_TRUE(fixture.services.dialogs.prompts().contains("User login/password not found"));

    type("txtPassword", "secret");
    // Unlike the login and password boxes, this one is a setting: ticking it leaves an unsaved
    // change, and the login is refused until Apply is pressed.
    tick("chkRememberPassword");
    click("cmdLogin");
    EXPECT_TRUE(fixture.services.dialogs.prompts().contains("Save changes before logging in."));
    click("cmdApply");
    click("cmdLogin");
    EXPECT_TRUE(main->state().bLoggedIn);
    EXPECT_EQ(main->state().sLogin, "ann");
    EXPECT_EQ(main->statusText(), "Logged in as ann");
    EXPECT_EQ(label("lblCompany"), "Acme");
    EXPECT_EQ(label("lblTechnician"), "Ann");
    EXPECT_EQ(settings.ReadString(kHive, kOptions, "pswd", "?"), "") << "never in the settings";
    // The secret is filed under the old setting's path, so the name stays the same while the place
    // changes.
    EXPECT_EQ(secrets.secrets.value(kOptions + "\\pswd"), "secret");

    // The next start fills a new dialog and logs in with the remembered password.
    delete dialog.data();
    // Cleared so that the login seen below must come from the new dialog.
    main->state().bLoggedIn = false;
    open();
    EXPECT_EQ(control<QLineEdit>("txtPassword").text(), "secret");
    EXPECT_TRUE(main->state().bLoggedIn);
    // Filling in the password and logging in with it must not look like an unsaved change.
    EXPECT_FALSE(control<QPushButton>("cmdApply").isEnabled());
}

TEST_F(OptionsTest, ANewDatabaseLocationEndsTheLogin) {
    const QString first = history();
    // The operator is created through a separate state, so the program under test starts out
    // logged out and the dialog has yet to log in.
    ProgramState scratch;
    OperatorLogin(scratch, {}, PasswordHash(1000))
        .NewUser({"ann", "secret", {"Ann", "Acme"}, first}, [] { return "secret"; });
    open();
    type("txtDatabase", first);
    click("cmdApply");
    type("txtLogin", "ann");
    type("txtPassword", "secret");
    click("cmdLogin");
    ASSERT_TRUE(main->state().bLoggedIn);
    // Any other setting applied keeps the login.
    type("txtCompany", "Acme Field");
    click("cmdApply");
    EXPECT_TRUE(main->state().bLoggedIn);
    // The operator was found in the first database, which the program no longer uses.
    const QString second = history();
    type("txtDatabase", second);
    // The serial port of this machine may report on the status line as well.
    QStringList statuses;
    QObject::connect(&main->sbStatusBar(), &MainStatusBar::statusTextChanged,
                     [&statuses](const QString& text) { statuses << text; });
    click("cmdApply");
    EXPECT_EQ(label("lblDatabaseLocation"), second);
    EXPECT_FALSE(main->state().bLoggedIn);
    // Name and password go together with the flag, so nothing of the old operator is left for a
    // later use.
    EXPECT_TRUE(main->state().sLogin.isEmpty());
    EXPECT_TRUE(main->state().sPassword.isEmpty());
    // Looked for anywhere in the collected texts, since another message may have followed it.
    EXPECT_TRUE(statuses.contains("Logged out ann: the database location changed to " + second +
                                  "; log in again."))
        << statuses.join(u'|').toStdString();
    // The new database does not know the operator.
    fixture.services.dialogs.clear();
    // The boxes still hold the login that worked before; the new database is what makes it fail.
    click("cmdLogin");
    EXPECT_FALSE(main->state().bLoggedIn);
    EXPECT_TRUE(fixture.services.dialogs.prompts().contains("User login/password not found"));
}

TEST_F(OptionsTest, ShowsAllSevenTabsWithoutScrolling) {
    open();
    // The tab bar gets its final size once the dialog is shown and its layout events are handled.
    dialog->show();
    QCoreApplication::processEvents();
    const QTabBar& bar = *control<QTabWidget>("oTab").tabBar();
    ASSERT_EQ(bar.count(), 7);
    EXPECT_EQ(bar.tabText(4), "Kestrix Display");
    // Index 6 is the seventh tab. If its right edge lay beyond the bar, the bar would need scroll
    // buttons.
    EXPECT_GE(bar.width(), bar.tabRect(6).right()) << "the last tab lies inside the bar";
}

TEST_F(OptionsTest, KestrixPagesFillFromTheProfileAndTheReportTextApplies) {
    Profile& profile = *main->frmS()->oProfile();
    profile.KestrixDisplay_Clear();
    // A display text is 80 characters long, and the first box shows the first 20 of them, blanks
    // included.
    profile.KestrixDisplay_Set(QString("First").leftJustified(80, u' '), -1);
    profile.KestrixReport_Clear();
    // In the profile a report line starts with "h " for the header or "b " for the body. The
    // dialog shows the text without this mark and puts it back on Apply.
    profile.KestrixReport_Set("h " + QString("Old head").leftJustified(80, u' '), -1);
    open();
    EXPECT_EQ(control<QLineEdit>("txtKestrix_0").text(), QString("First").leftJustified(20, u' '));
    EXPECT_EQ(control<QPlainTextEdit>("txtKestrixReportHeader").toPlainText(),
              QString("Old head").leftJustified(80, u' '));
    EXPECT_FALSE(control<QPushButton>("cmdApply").isEnabled());

    auto& body = control<QLineEdit>("txtKestrixReportBody");
    body.clear();
    QTest::keyClicks(&body, "Rate");
    EXPECT_TRUE(control<QPushButton>("cmdApply").isEnabled()) << "report texts are applied";
    EXPECT_EQ(profile.KestrixReport_Get(-1).count("Rate"), 0) << "nothing before Apply";
    click("cmdApply");
    // One header line and one body line: the typed body is added and the header kept. "Rate" is
    // filled up to 80 characters, so its line has 82 with the mark.
    ASSERT_EQ(profile.KestrixReport_Count(), 2);
    EXPECT_EQ(profile.KestrixReport_Get(0), "h " + QString("Old head").leftJustified(80, u' '));
    EXPECT_EQ(profile.KestrixReport_Get(1), "b " + QString("Rate").leftJustified(80, u' '));
}

TEST_F(OptionsTest, RemoteStoreAddressIsFilledAndApplied) {
    settings.WriteString(kHive, kOptions, "remotestore", "https://store.example");
    open();
    EXPECT_EQ(control<QLineEdit>("txtRemoteStore").text(), "https://store.example");
    // The blanks around the address are typed on purpose; Apply has to drop them.
    type("txtRemoteStore", " http://127.0.0.1:8080 ");
    EXPECT_TRUE(control<QPushButton>("cmdApply").isEnabled());
    click("cmdApply");
    EXPECT_EQ(settings.ReadString(kHive, kOptions, "remotestore", "?"), "http://127.0.0.1:8080");
}

TEST_F(OptionsTest, GenerateOpensAHistoryWindowWithTheFiltersAndClosesWithoutApplying) {
    // The history window takes its database from the editor's label, so the label is set without
    // going through Apply.
    main->frmS()->findChild<QLabel*>("lblDatabaseLocation")->setText(history());
    open();
    type("txtStartDate", "2026-01-01");
    type("txtEndDate", "");
    control<QComboBox>("cmbCriteria").setCurrentText("Meter Serial Number");
    type("txtCriteria", "SN-7");
    type("txtCompany", "Not applied");
    click("cmdGenerate");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "the dialog closes";
    EXPECT_NE(label("lblCompany"), "Not applied") << "closed without applying";
    // The window hangs on the main window, not on the dialog, and so survives the dialog's
    // deletion.
    const auto windows = main->findChildren<frmHistory*>();
    ASSERT_EQ(windows.size(), 1);
    const frmHistory& shown = *windows.front();
    EXPECT_TRUE(shown.isVisible());
    EXPECT_FALSE(shown.isModal());
    EXPECT_EQ(shown.DateStart, "2026-01-01");
    EXPECT_EQ(shown.DateEnd, "") << "an empty box leaves the window's own value";
    EXPECT_EQ(shown.CriteriaType, "Meter Serial Number");
    EXPECT_EQ(shown.CriteriaData, "SN-7");
}

// The history window's date boxes as the dialog fills them and as typed, in the program's locale
// (the tests run in C, and again under LC_ALL=de_DE.UTF-8).
class HistoryDates : public OptionsTest {
protected:
    // Two profiles stored now and one a week before, in the editor's database.
    void SetUp() override {
        // The base class starts the program first; its clock and the editor's label are not there
        // to set before that.
        OptionsTest::SetUp();
        // The program's clock and the database's time stamps must agree on the day, or the default
        // dates would miss the profiles.
        fixture.services.clock.set(QDateTime::currentDateTime());
        for (const char* serial : {"A-1", "A-2", "OLD"})
            ids << QString::number(db.add({"Ann", "Acme", serial, "01", 1, {}}));
        // Takes the id of OLD back out of the list while ageing it, so ids holds just the two
        // profiles of today, which is what the tests expect to find.
        db.setTimeStamp(ids.takeLast().toLongLong(),
                        QDateTime::currentDateTime().addDays(-7).toString("yyyy-MM-dd HH:mm:ss.zzz"));
        main->frmS()->findChild<QLabel*>("lblDatabaseLocation")->setText(db.path());
    }
    void TearDown() override {
        // The default locale is shared by the whole process; without this a German test would
        // change the ones after it.
        QLocale::setDefault(ambient);
        OptionsTest::TearDown();
    }
    // Generate with the boxes as they are; the profile ids the window lists.
    QStringList generate() {
        click("cmdGenerate");
        const auto windows = main->findChildren<frmHistory*>();
        // With no window or with several, the returned text names their number. It cannot equal a
        // list of ids, so the caller's comparison fails and shows why.
        if (windows.size() != 1) return {QStringLiteral("windows: %1").arg(windows.size())};
        const FlexGrid& grid = *windows.front()->findChild<FlexGrid*>("grdSummary");
        QStringList listed;
        for (int r = 1; r < grid.Rows(); ++r) listed << grid.TextMatrix(r, 0);
        return listed;
    }

    test::HistoryDb db;
    QStringList ids;
    // Copied as the fixture is built, before a test can change the default.
    const QLocale ambient;
};

TEST_F(HistoryDates, TheBoxesShowFourDigitYearsAndTheirDefaultsFindTodaysProfiles) {
    open();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(control<QLineEdit>("txtStartDate").text(), HistoryQuery::dateText(today));
    // The range runs from today to tomorrow, which takes in the two new profiles and leaves out
    // the one of a week ago.
    EXPECT_EQ(control<QLineEdit>("txtEndDate").text(), HistoryQuery::dateText(today.addDays(1)));
    EXPECT_TRUE(control<QLineEdit>("txtStartDate").text().contains(QString::number(today.year())));
    EXPECT_EQ(generate(), ids);
    EXPECT_TRUE(fixture.services.dialogs.prompts().isEmpty());
}

TEST_F(HistoryDates, GermanDatesOfFourAndOfTwoDigitYearsFindTodaysProfiles) {
    // Set before the dialog opens, since its boxes are filled and read by this locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDate today = QDate::currentDate();
    // For 7 March 2026 the forms give 07.03.2026, 07.03.26 and 7.3.2026; a two-digit year must
    // mean this century.
    for (const char* form : {"dd.MM.yyyy", "dd.MM.yy", "d.M.yyyy"}) {
        open();
        type("txtStartDate", today.toString(QString::fromLatin1(form)));
        type("txtEndDate", today.addDays(1).toString(QString::fromLatin1(form)));
        EXPECT_EQ(generate(), ids) << form;
        // generate() expects exactly one window, so this round's window is removed before the
        // next.
        for (frmHistory* window : main->findChildren<frmHistory*>()) delete window;
    }
}

TEST_F(HistoryDates, ADateThatCannotBeReadIsToldAtItsBoxAndNoWindowOpens) {
    open();
    // Both the month 13 and the trailing x make the text unreadable as a date.
    type("txtEndDate", "16.13.2026x");
    click("cmdGenerate");
    EXPECT_FALSE(dialog.isNull()) << "the dialog stays for the date to be mended";
    EXPECT_TRUE(main->findChildren<frmHistory*>().isEmpty());
    EXPECT_EQ(fixture.services.dialogs.prompts(),
              QStringList{"End Date \"16.13.2026x\" is not a date; type it as " +
                          HistoryQuery::dateText(QDate::currentDate()) + " for today."});
}

TEST_F(OptionsTest, ClockPageAsksOnceAndSetsOnlyWhenLoggedIn) {
    open();
    auto& timers = fixture.services.timers;
    // The last 8 is milliseconds, which the box shows as three digits after another colon:
    // 05:06:07:008.
    fixture.services.clock.set(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 8)));
    EXPECT_TRUE(timers.isRunning(dialog->tmrRTCget()));
    // The default profile names no bus: the clock is not asked, and nothing is reported.
    ASSERT_EQ(main->frmS()->busID(), "");
    // The Errors window may not exist yet, which counts as no rows. Comparing before and after
    // shows whether the clock request reported anything.
    const auto errorRows = [&] {
        frmError* errors = main->errorLog().frmErrorForm();
        return errors ? errors->grdComm().Rows() : 0;
    };
    const int32_t errorsBefore = errorRows();
    timers.advance(1000);
    // Zero stands for no timer running, so the request does not repeat.
    EXPECT_EQ(dialog->tmrRTCget(), 0) << "asked exactly once";
    EXPECT_EQ(errorRows(), errorsBefore);
    EXPECT_EQ(control<QLineEdit>("txtRTCnew").text(), "2026-03-04T05:06:07:008");

    tick("chkRTC");
    // Ticking the box ends the updates from the PC clock; otherwise the next tick would overwrite
    // what the user types.
    EXPECT_EQ(dialog->tmrRTCupdatePCdate(), 0);
    type("txtRTCnew", "typed");
    timers.advance(2000);
    EXPECT_EQ(control<QLineEdit>("txtRTCnew").text(), "typed");

    // No one is logged in, so the button ends in a hint on the status line.
    click("cmdRTC");
    EXPECT_EQ(main->statusText(), "Please login to set the ZEQ's clock.");
}

// A remembered password logs the operator in as the program starts, from the keyring or from an
// old "pswd" setting, which then moves into the keyring.
TEST(RememberedLogin, LogsInAtProgramStart) {
    // The operator's real password is "secret" in each case, so "guess" stands for a remembered
    // password that no longer fits.
    const struct {
        const char* name;
        const char* keyring;     // the password in the keyring, null for none
        const char* oldSetting;  // the old cipher setting's password, null for none
        bool loggedIn;
    } cases[] = {{"keyring", "secret", nullptr, true},
                 {"old setting", nullptr, "secret", true},
                 {"wrong password", "guess", nullptr, false}};
    for (const auto& c : cases) {
        // A new fixture for each case keeps the keyring and settings of one from reaching the
        // next.
        test::MainWindowFixture fixture;
        const QString db = QDir(test::freshFolder()).filePath("ZEQ15.db");
        ASSERT_TRUE(HistorySchema::createDatabase(db, nullptr));
        ProgramState state;
        OperatorLogin login(state, {}, PasswordHash(1000));
        // The operator is stored in the database before the program starts, through a state the
        // program does not share.
        ASSERT_TRUE(login.NewUser({"ann", "secret", {"Ann", "Acme"}, db}, [] { return "secret"; }));
        SettingsStore settings;
        settings.WriteString(kHive, kOptions, "database", db);
        settings.WriteString(kHive, kOptions, "login", "ann");
        // A remembered password is used at the start when this is set; the next test leaves it
        // out.
        settings.WriteLong(kHive, kOptions, "rememberpswd", 1);
        if (c.keyring) fixture.services.secrets.secrets.insert(kOptions + "\\pswd", c.keyring);
        // Written in the old form, enciphered under the login and listed as numbers, to be read
        // once and moved.
        if (c.oldSetting)
            settings.WriteString(
                kHive, kOptions, "pswd",
                cCrypto::StringToByteList(cCrypto::EncryptText(c.oldSetting, "ann"), "O"));
        auto main = fixture.start();
        EXPECT_EQ(main->state().bLoggedIn, c.loggedIn) << c.name;
        if (!c.loggedIn) {
            EXPECT_TRUE(
                fixture.services.dialogs.prompts().contains("User login/password not found"))
                << c.name;
            // What follows holds for a successful login.
            continue;
        }
        EXPECT_EQ(main->state().sLogin, "ann") << c.name;
        // In the old-setting case the keyring started empty, so finding the password here proves
        // the move; the check after it proves that the old copy was blanked.
        EXPECT_EQ(fixture.services.secrets.secrets.value(kOptions + "\\pswd"), "secret") << c.name;
        EXPECT_EQ(settings.ReadString(kHive, kOptions, "pswd", ""), "") << c.name;
    }
}

TEST(RememberedLogin, NoRememberedPasswordMeansNoLoginAtStart) {
    test::MainWindowFixture fixture;
    SettingsStore().WriteString(kHive, kOptions, "login", "ann");
    // The password is there but the setting to remember it is not, so it must stay unused, without
    // any question to the user.
    fixture.services.secrets.secrets.insert(kOptions + "\\pswd", "secret");
    auto main = fixture.start();
    EXPECT_FALSE(main->state().bLoggedIn);
    EXPECT_TRUE(fixture.services.dialogs.questions().isEmpty());
}

// Started on a serial port, the program holds it only while it uses it: not as it starts, and
// not once Options chose TCP or another port; the port it goes on using stays held, and polled.
TEST(OptionsConnection, TheSerialPortIsHeldOnlyWhileTheProgramUsesIt) {
    if (QStandardPaths::findExecutable("socat").isEmpty())
        GTEST_SKIP() << "socat is not installed: the serial line cannot be made";
    const struct {
        // Each case changes one thing in the dialog and says whether the port must still be held
        // after OK.
        const char* name;
        std::function<void(frmOptions&)> change;
        bool held;
    } cases[] = {
        {"Use TCP/IP ticked",
         [](frmOptions& o) {
             o.findChild<QCheckBox*>("chkIP")->click();
             o.findChild<QLineEdit*>("txtIP")->setText("127.0.0.1");
         },
         false},
        {"another port",
         [](frmOptions& o) { o.findChild<QComboBox*>("cmbPort")->setEditText("12"); }, false},
        {"the connection unchanged",
         [](frmOptions& o) { o.findChild<QLineEdit*>("txtCompany")->setText("Acme"); }, true},
    };
    for (const auto& c : cases) {
        test::SocatPair line;
        ASSERT_TRUE(line.ready()) << c.name;
        sim::SimServer sim;
        // The simulated device answers on the bus id that is typed into the editor below.
        sim.addDevice("05");
        QString error;
        ASSERT_TRUE(sim.openSerial(line.deviceSide(), &error)) << error.toStdString();
        test::MainWindowFixture fixture{test::MainWindowFixture::Store::Empty};
        SettingsStore settings;
        // The "ports" branch maps a port number to a device path. Number 9 leads to the line made
        // here; 12 leads nowhere, so choosing it can only release the line.
        settings.WriteString(kHive, kOptions + "\\ports", "9", line.hostSide());
        settings.WriteString(kHive, kOptions + "\\ports", "12", "/nonexistent/tty");
        settings.WriteLong(kHive, kOptions, "port", 9);
        auto main = fixture.start();
        // Tries the line as a second program would. A serial port is opened for exclusive use, so
        // this fails while the program holds it; the trial port closes again on return and leaves
        // the line as it was.
        const auto othersMayOpen = [&] {
            QSerialPort other(line.hostSide());
            return other.open(QIODevice::ReadWrite);
        };
        EXPECT_TRUE(othersMayOpen()) << c.name << ": not held as the program starts";

        frmSimpleView& editor = *main->frmS();
        editor.findChild<QLineEdit*>("txtBusID")->setText("05");
        QTest::mouseClick(editor.findChild<QPushButton*>("cmdConnect"), Qt::LeftButton);
        // Moves the program's timers by hand, then waits in real time, up to 5 s, until the
        // simulator has received more frames than before.
        const auto polled = [&](qsizetype after) {
            fixture.services.timers.advance(250);
            return test::waitUntil([&] { return sim.recorder().receivedFrames().size() > after; },
                                   5000);
        };
        ASSERT_TRUE(polled(0)) << c.name;
        EXPECT_FALSE(othersMayOpen()) << c.name << ": held while it is polled";

        test::FakeSecretStore secrets;
        // The dialog goes once closed.
        QPointer<frmOptions> options = new frmOptions(*main, secrets, PasswordHash(1000));
        c.change(*options);
        options->findChild<QPushButton*>("cmdOK")->click();
        // Deletes the dialog at once if closing has not done so yet; it must go before the secret
        // store it refers to.
        delete options.data();
        EXPECT_EQ(main->comm().PortOpen(), c.held) << c.name;
        // Checked from outside as well: the program's own view of the port and what another
        // program finds must agree.
        EXPECT_EQ(othersMayOpen(), !c.held) << c.name;
        if (c.held) {
            // The frames received so far are passed in, so it takes a new one to show that polling
            // goes on.
            EXPECT_TRUE(polled(sim.recorder().receivedFrames().size())) << c.name;
        }
    }
}

}  // namespace
