#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QToolBar>

#include "app/console/frmCommand.h"
#include "app/shell/ErrorLog.h"
#include "app/shell/InstanceLock.h"
#include "app/shell/MainStatusBar.h"
#include "app/shell/StartUp.h"
#include "app/shell/WindowPlacement.h"
#include "link/TVcomm.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/app/support/ScopedEnv.h"
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

namespace zeq {
namespace {

using test::MainWindowFixture;

QString placementValue(const char* name) {
    return SettingsStore().ReadString(SettingsStore::Hive::CurrentUser, WindowPlacement::SettingsKey,
                                      QString::fromUtf8(name), QStringLiteral("absent"));
}

void storePlacement(const char* name, const QString& value) {
    SettingsStore().WriteString(SettingsStore::Hive::CurrentUser, WindowPlacement::SettingsKey,
                                QString::fromUtf8(name), value);
}

// One pixel of the screen in twips: positions come back within it.
constexpr int kPixel = 16;
int32_t twipsWidth(const QWidget& w) { return Twips::fromPixelsX(w, w.width()); }

TEST(frmMain, FirstStartOpensTheDefaultProfileAtTheDefaultPlacement) {
    MainWindowFixture f;
    auto main = f.start();
    EXPECT_NEAR(Twips::fromPixelsX(*main, main->x()), 1000, kPixel);
    EXPECT_NEAR(Twips::fromPixelsY(*main, main->y()), 1000, kPixel);
    EXPECT_NEAR(twipsWidth(*main), 6500, kPixel);
    EXPECT_NEAR(Twips::fromPixelsY(*main, main->height()), 6800, kPixel);
    ASSERT_NE(main->frmS(), nullptr);
    EXPECT_EQ(main->frmS()->filePath, main->defaultProfilePath());
    EXPECT_EQ(main->frmS()->oProfile()->Meters()->Count(), 1);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ZEQ (comm 1 - default.tvp)"));
    EXPECT_EQ(main->statusText(), QStringLiteral("Opened profile: ") + main->defaultProfilePath());
    EXPECT_FALSE(main->state().saveEnabled());
    EXPECT_FALSE(main->findChild<QWidget*>(QStringLiteral("tbSave"))->isEnabled());
    // The write button starts disabled and follows "Enable".
    EXPECT_FALSE(main->tbConnectionsButton(1)->isEnabled());
    ASSERT_EQ(main->mnuMeter().size(), 1);
    EXPECT_EQ(main->mnuMeter()[0]->text(), QStringLiteral("Meter &1"));
    EXPECT_TRUE(main->mnuMeter()[0]->isChecked());
}

TEST(frmMain, PlacementIsSavedOnExitAndRestoredAtTheNextStart) {
    MainWindowFixture f;
    {
        auto main = f.start();
        main->move(Twips::toPixelsX(*main, 1500), Twips::toPixelsY(*main, 1200));
        main->resize(Twips::toPixelsX(*main, 9000), Twips::toPixelsY(*main, 7500));
        main->close();
    }
    EXPECT_NEAR(placementValue("MainLeft").toInt(), 1500, kPixel);
    EXPECT_NEAR(placementValue("MainWidth").toInt(), 9000, kPixel);
    auto again = f.start();
    EXPECT_NEAR(Twips::fromPixelsX(*again, again->x()), 1500, kPixel);
    EXPECT_NEAR(Twips::fromPixelsY(*again, again->y()), 1200, kPixel);
    EXPECT_NEAR(twipsWidth(*again), 9000, kPixel);
    EXPECT_NEAR(Twips::fromPixelsY(*again, again->height()), 7500, kPixel);
}

TEST(frmMain, APlacementValueThatIsNoNumberFallsBackAndStartUpGoesOn) {
    MainWindowFixture f;
    storePlacement("MainLeft", QStringLiteral("wide"));
    storePlacement("MainWidth", QStringLiteral("9000"));
    auto main = f.start();
    EXPECT_NEAR(Twips::fromPixelsX(*main, main->x()), 1000, kPixel);
    EXPECT_NEAR(twipsWidth(*main), 9000, kPixel);
    ASSERT_NE(main->frmS(), nullptr);
    frmError* errors = main->errorLog().frmErrorForm();
    ASSERT_NE(errors, nullptr);
    EXPECT_TRUE(errors->grdComm().TextMatrix(1, 1).startsWith(
        QStringLiteral("Error in frmMain : MDIForm_Load\r\n")));
}

TEST(frmMain, ResizeKeepsTheProfileNameAtTheRightEdgeOfWideWindows) {
    MainWindowFixture f;
    auto main = f.start();
    auto* profile = main->findChild<QLineEdit*>(QStringLiteral("txtProfile"));
    auto* label = main->findChild<QLineEdit*>(QStringLiteral("txtLabel"));
    const int before = profile->x();
    main->resize(Twips::toPixelsX(*main, 7900), main->height());
    EXPECT_EQ(profile->x(), before);  // narrower than 8000 twips: nothing moves
    main->resize(Twips::toPixelsX(*main, 12000), main->height());
    EXPECT_NEAR(Twips::fromPixelsX(*main, profile->x()), 12000 - 2465, kPixel);
    EXPECT_EQ(profile->x() - label->x(), Twips::toPixelsX(*main, 585));
}

TEST(frmMain, EnableTicksTheWriteButton) {
    MainWindowFixture f;
    auto main = f.start();
    auto* enable = main->findChild<QAbstractButton*>(QStringLiteral("chkLockWrite"));
    EXPECT_EQ(enable->text(), QStringLiteral("Enable"));
    enable->click();
    EXPECT_TRUE(main->tbConnectionsButton(1)->isEnabled());
    enable->click();
    EXPECT_FALSE(main->tbConnectionsButton(1)->isEnabled());
}

TEST(frmMain, SaveAsWritesTheDocumentAndNamesTheFile) {
    MainWindowFixture f;
    auto main = f.start();
    const QString path = QDir(f.home).filePath(QStringLiteral("copy.tvp"));
    f.services.fileDialog.answer(path);
    main->mnuFileSaveAs_Click();
    EXPECT_TRUE(f.services.dialogs.questions().isEmpty());  // a new file: no question
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ZEQ (comm 1 - copy.tvp)"));
    EXPECT_EQ(main->statusText(), QStringLiteral("Saved profile: ") + path);
    EXPECT_EQ(main->frmS()->filePath, path);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(saved.readAll()), main->frmS()->oProfile()->ProfileToXml(f.services.clock.now()));
}

TEST(frmMain, SaveOverAnExistingFileAsksFirst) {
    MainWindowFixture f;
    auto main = f.start();
    const QString path = QDir(f.home).filePath(QStringLiteral("kept.tvp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    main->frmS()->filePath = path;
    f.services.dialogs.answer(2);  // Cancel
    main->mnuFileSave_Click();
    ASSERT_EQ(f.services.dialogs.questions().size(), 1);
    const auto& asked = f.services.dialogs.questions()[0];
    EXPECT_EQ(asked.prompt, QStringLiteral("Overwrite file?\r\n\r\n") + path);
    EXPECT_EQ(asked.title, QStringLiteral("Save File"));
    EXPECT_EQ(asked.style, 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
    file.close();
    f.services.dialogs.answer(1);  // OK
    main->mnuFileSave_Click();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("<Profile"));
    EXPECT_EQ(main->statusText(), QStringLiteral("Saved profile: ") + path);
}

TEST(frmMain, SaveRightAfterStartUpAsksAboutTheDefaultProfile) {
    MainWindowFixture f;
    auto main = f.start();
    f.services.dialogs.answer(2);
    main->mnuFileSave_Click();
    ASSERT_EQ(f.services.dialogs.prompts().size(), 1);
    EXPECT_EQ(f.services.dialogs.prompts()[0],
              QStringLiteral("Overwrite file?\r\n\r\n") + main->defaultProfilePath());
}

TEST(frmMain, AFailedSaveIsReportedAndChangesNothing) {
    MainWindowFixture f;
    auto main = f.start();
    const QString caption = main->windowTitle();
    const QString status = main->statusText();
    const QString path = QDir(f.home).filePath(QStringLiteral("missing/folder/p.tvp"));
    f.services.fileDialog.answer(path);
    main->mnuFileSaveAs_Click();
    EXPECT_EQ(main->windowTitle(), caption);
    EXPECT_EQ(main->statusText(), status);
    EXPECT_EQ(main->frmS()->filePath, main->defaultProfilePath());
    ASSERT_EQ(f.services.dialogs.questions().size(), 1);
    EXPECT_TRUE(f.services.dialogs.prompts()[0].startsWith(QStringLiteral("The profile was not saved")));
    ASSERT_NE(main->errorLog().frmErrorForm(), nullptr);
    EXPECT_TRUE(main->errorLog().frmErrorForm()->grdComm().TextMatrix(1, 1).startsWith(
        QStringLiteral("Error in frmSimpleView : SaveProfile\r\n")));
}

TEST(frmMain, OpenLoadsTheChosenProfileAndACancelChangesNothing) {
    MainWindowFixture f;
    auto main = f.start();
    f.services.fileDialog.cancel();
    main->mnuFileOpen_Click();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ZEQ (comm 1 - default.tvp)"));
    const QString path = test::fixturePath(QStringLiteral("profile/meter_new_style.tvp"));
    f.services.fileDialog.answer(path);
    main->state().EnableSave();
    main->mnuFileOpen_Click();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ZEQ (comm 1 - meter_new_style.tvp)"));
    EXPECT_EQ(main->frmS()->filePath, path);
    EXPECT_EQ(main->frmS()->oProfile()->GUID(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    EXPECT_FALSE(main->state().saveEnabled());
}

TEST(frmMain, CommandLineProfileIsLoadedOverTheDefault) {
    MainWindowFixture f;
    const QString path = test::fixturePath(QStringLiteral("profile/meter_new_style.tvp"));
    auto main = f.start({path});
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ZEQ (comm 1 - meter_new_style.tvp)"));
    EXPECT_EQ(main->frmS()->filePath, main->defaultProfilePath());
}

TEST(StartUp, CommandLine) {
    const struct {
        QStringList arguments;
        QString profile;
    } cases[] = {
        {{}, {}},
        {{QStringLiteral("a.tv")}, {}},  // under 5 characters
        {{QStringLiteral("\"a.tvp\"")}, QStringLiteral("a.tvp")},
        {{QStringLiteral("/p/My"), QStringLiteral("Profile.TVP")}, QStringLiteral("/p/My Profile.TVP")},
        {{QStringLiteral("/p/o'brien.tvp")}, QStringLiteral("/p/o'brien.tvp")},
        {{QStringLiteral("'/p/x.tvp'")}, QStringLiteral("/p/x.tvp")},
        {{QStringLiteral("/p/x.xml")}, {}},
        {{QStringLiteral("/p/x.tvp ")}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartUp::commandLineProfile(c.arguments), c.profile) << c.arguments.join(u'|').toStdString();
}

TEST(StartUp, LoadLocalZoneOnceNamesTheZoneFileOnlyWhenTZIsUnset) {
    const test::ScopedEnv zone("TZ");
    const bool zoneFile = QFile::exists(QStringLiteral("/etc/localtime"));
    const QTime before = QDateTime::currentDateTime().time();
    qunsetenv("TZ");
    StartUp::LoadLocalZoneOnce();
    EXPECT_EQ(qgetenv("TZ"), zoneFile ? QByteArray(":/etc/localtime") : QByteArray());
    // The local time reads the same zone as before.
    EXPECT_LE(std::abs(QDateTime::currentDateTime().time().secsTo(before)), 5);
    qputenv("TZ", "Europe/Berlin");
    StartUp::LoadLocalZoneOnce();
    EXPECT_EQ(qgetenv("TZ"), "Europe/Berlin") << "a zone the user chose stays";
}

TEST(InstanceLock, ASecondCopyUsesTheSecondRoot) {
    const QString folder = test::freshFolder();
    InstanceLock first(folder);
    EXPECT_EQ(first.sRegBase(), QStringLiteral("Software\\Talvora\\ZEQ\\Base"));
    InstanceLock second(folder);
    EXPECT_FALSE(second.firstCopy());
    EXPECT_EQ(second.sRegBase(), QStringLiteral("Software\\Talvora\\ZEQ\\Base2"));
}

TEST(frmMain, ASecondCopyKeepsItsSettingsUnderBase2) {
    MainWindowFixture f;
    SettingsStore().WriteLong(SettingsStore::Hive::CurrentUser,
                              QStringLiteral("Software\\Talvora\\ZEQ\\Base2\\options"),
                              QStringLiteral("port"), 4);
    auto main = f.start({}, SettingsStore::SecondRoot);
    EXPECT_EQ(main->state().sRegBase, SettingsStore::SecondRoot);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ZEQ (comm 4 - default.tvp)"));
}

TEST(frmMain, ShutDownStopsEveryTimerBeforeTheWindowsGo) {
    MainWindowFixture f;
    auto main = f.start();
    ProgramState& state = main->state();
    state.lPollTimer = f.services.timers.start(250);
    state.lLoginTimer = f.services.timers.start(60000);
    main->state().LogError(QStringLiteral("shown at exit"));
    ASSERT_TRUE(main->errorLog().frmErrorForm()->isVisible());
    main->close();
    EXPECT_FALSE(main->errorLog().frmErrorForm()->isVisible());
    EXPECT_EQ(f.services.timers.runningCount(), 0u);
    EXPECT_EQ(state.lPollTimer, 0);
    EXPECT_EQ(main->frmS(), nullptr);
    EXPECT_EQ(main->sbStatusBar().oPBar(), nullptr);
}

TEST(frmMain, MinimisedAtExitKeepsThePlacementButStillCleansUp) {
    MainWindowFixture f;
    auto main = f.start();
    main->showMinimized();
    main->close();
    EXPECT_EQ(placementValue("MainLeft"), QStringLiteral("absent"));
    EXPECT_EQ(main->frmS(), nullptr);
}

TEST(MainStatusBar, ProgressBarBounds) {
    MainStatusBar bar;
    bar.pbTerminate();  // nothing to remove: no error
    bar.pbInitialize(255);
    bar.pbInitialize(255);
    EXPECT_EQ(bar.findChildren<QProgressBar*>().size(), 1);
    bar.pbUpdate(255);
    EXPECT_EQ(bar.oPBar()->value(), 255);
    bar.pbUpdate(256);
    EXPECT_EQ(bar.oPBar()->value(), 255);
    bar.pbUpdate(7);
    EXPECT_EQ(bar.oPBar()->value(), 7);
    bar.pbTerminate();
    EXPECT_EQ(bar.oPBar(), nullptr);
    EXPECT_TRUE(bar.findChildren<QProgressBar*>().isEmpty());
}

TEST(frmMain, EditCopyAndPasteWorkOnTheFocusedTextBox) {
    MainWindowFixture f;
    auto main = f.start();
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    auto* sn = main->frmS()->findChild<QLineEdit*>(QStringLiteral("txtMeterSN"));
    sn->setText(QStringLiteral("SN-77"));
    sn->setFocus();
    sn->selectAll();
    QApplication::processEvents();
    main->findChild<QAction*>(QStringLiteral("mnuEditCopy"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("SN-77"));
    auto* model = main->frmS()->findChild<QLineEdit*>(QStringLiteral("txtMeterModelNumber"));
    model->setFocus();
    QApplication::processEvents();
    main->findChild<QAction*>(QStringLiteral("mnuEditPaste"))->trigger();
    EXPECT_EQ(model->text(), QStringLiteral("SN-77"));
    main->findChild<QAction*>(QStringLiteral("mnuEditCut"))->trigger();
    EXPECT_EQ(model->text(), QStringLiteral("SN-77"));  // Cut has no target
    // A grid focused: Copy empties the clipboard.
    main->frmS()->findChild<FlexGrid*>(QStringLiteral("grdLin"))->setFocus();
    QApplication::processEvents();
    main->findChild<QAction*>(QStringLiteral("mnuEditCopy"))->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST(frmMain, MenusAndToolbarsCarryTheirTexts) {
    MainWindowFixture f;
    auto main = f.start();
    auto action = [&](const char* name) {
        return main->findChild<QAction*>(QString::fromUtf8(name));
    };
    EXPECT_EQ(action("mnuFileNew")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(action("mnuGridPaste")->text(), QStringLiteral("Paste G&rid"));
    EXPECT_TRUE(action("mnuViewToolbar")->isChecked());
    EXPECT_FALSE(action("mnuViewDispense")->isVisible());
    EXPECT_EQ(action("ZEQUpLoad")->toolTip(), QStringLiteral("Write Profile to ZEQ15"));
    EXPECT_EQ(action("RotorSave")->toolTip(), QStringLiteral("Save RotorTable"));
    EXPECT_EQ(main->tbFilesButton(6), action("RotorSave"));
    action("mnuViewToolbar")->trigger();
    EXPECT_FALSE(main->findChild<QWidget*>(QStringLiteral("tbToolBar"))->isVisible());
}

TEST(frmMain, ViewCommandsOpensOneConsoleThatOutlivesItsCloseAndHearsTheLink) {
    MainWindowFixture f;
    auto main = f.start();
    QAction* commands = main->findChild<QAction*>(QStringLiteral("mnuViewCommands"));
    commands->trigger();
    ASSERT_EQ(main->findChildren<frmCommand*>().size(), 1);
    QPointer<frmCommand> console = main->findChildren<frmCommand*>().first();
    EXPECT_TRUE(console->isWindow());
    EXPECT_TRUE(console->isVisible());
    EXPECT_EQ(console->windowTitle(), QStringLiteral("Commands (comm 1 - default.tvp)"));
    emit main->comm().CommandReceived(QStringLiteral("X"), QStringLiteral("X1\r\n"));
    EXPECT_EQ(console->findChild<QLineEdit*>(QStringLiteral("txtReceive"))->text(),
              QStringLiteral("X1"));

    console->close();
    ASSERT_FALSE(console.isNull());
    EXPECT_FALSE(console->isVisible());
    commands->trigger();
    EXPECT_EQ(main->findChildren<frmCommand*>(), QList<frmCommand*>{console.data()});
    EXPECT_TRUE(console->isVisible());

    main->close();
    EXPECT_TRUE(console.isNull());
}

}  // namespace
}  // namespace zeq
