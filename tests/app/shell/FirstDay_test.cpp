#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

#include "app/editor/frmSimpleView.h"
#include "app/shell/DialogNotifier.h"
#include "app/shell/ErrorLog.h"
#include "app/shell/frmError.h"
#include "common/SqlConnection.h"
#include "link/TVcomm.h"
#include "profile/Profile.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/app/support/SimulatedBus.h"
#include "tests/app/support/WaitUntil.h"
#include "tests/app/support/WhenModal.h"
#include "tests/support/QStringPrinter.h"
#include "widgets/FlexGrid.h"

namespace zeq {
namespace {

constexpr int kWrite = 1, kRead = 2;
constexpr int kTransferMs = 60000;
const QString kDeviceGUID = QStringLiteral("00112233445566778899AABBCCDDEEFF");

// The program on a fresh install, as a technician meets it: nothing in its home (no settings,
// no database), a device on the simulated bus over TCP, and every step through the windows.
class FirstDay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(fixture.home).isEmpty());
        ASSERT_NE(bus.port, 0);
        device = &bus.sim.addDevice("01");
        ASSERT_TRUE(device->profile()->LoadProfileFromXMLFile(
            QDir(test::MainWindowFixture::dataFolder()).filePath("default.tvp")));
        device->profile()->setBusID("01");
        device->profile()->setGUID(kDeviceGUID);
        device->holdWritten(device->profile());  // as the tool last wrote it
        main = fixture.start();
        startErrors = errorRows();
    }
    void TearDown() override { main.reset(); }

    template <class W>
    static W& child(QObject& parent, const char* name) {
        W* w = parent.findChild<W*>(QString::fromUtf8(name));
        if (!w) throw std::runtime_error(name);
        return *w;
    }
    frmSimpleView& editor() { return *main->frmS(); }
    // View > Options, `steps` done on the dialog as it shows, then OK.
    void options(const std::function<void(QWidget&)>& steps) {
        whenModal([&](QWidget* dialog) {
            steps(*dialog);
            child<QPushButton>(*dialog, "cmdOK").click();
        });
        main->findChild<QAction*>(QStringLiteral("mnuViewOptions"))->trigger();
    }
    void type(QWidget& dialog, const char* box, const QString& text) {
        QLineEdit& edit = child<QLineEdit>(dialog, box);
        edit.clear();
        QTest::keyClicks(&edit, text);
    }
    // Presses a transfer button; whether the status line came to `done` in time.
    bool press(int button, const QString& done) {
        main->tbConnectionsButton(button)->trigger();
        return test::waitUntil([&] { return main->statusText().startsWith(done); }, kTransferMs);
    }
    // Message and input boxes shown so far (the password confirmation is not one).
    QStringList boxes() const {
        QStringList out;
        for (const auto& q : fixture.services.dialogs.questions())
            if (q.kind != ScriptedDialogService::Kind::ConfirmPassword) out << q.prompt;
        return out;
    }
    int32_t errorRows() const {
        frmError* errors = main->errorLog().frmErrorForm();
        return errors ? errors->grdComm().Rows() - 1 : 0;
    }
    int operators() const {
        QString error;
        const auto c = SqlConnection::open(database(), &error);
        QSqlQuery q(c ? c->db() : QSqlDatabase());
        return q.exec("SELECT COUNT(*) FROM \"User\"") && q.next() ? q.value(0).toInt() : -1;
    }
    QString database() const { return QDir(fixture.home).filePath("database/ZEQ15.db"); }

    test::MainWindowFixture fixture{test::MainWindowFixture::Store::Empty};
    // The libraries' message boxes reach the dialog service, as in the program.
    DialogNotifier notifier{fixture.services.dialogs};
    test::SimulatedBus bus;
    sim::SimDevice* device = nullptr;
    std::unique_ptr<frmMain> main;
    int32_t startErrors = 0;
};

TEST_F(FirstDay, ReadMakeTheFirstOperatorLogInEditWriteAndTimeOut) {
    // The connection, on the Comm page.
    options([&](QWidget& dialog) {
        child<QTabWidget>(dialog, "oTab").setCurrentIndex(2);
        child<QCheckBox>(dialog, "chkIP").click();
        type(dialog, "txtIP", "127.0.0.1");
        child<QComboBox>(dialog, "cmbPort").setEditText(QString::number(bus.port));
    });
    ASSERT_FALSE(main->comm().RS232Connection());
    QLineEdit& busId = child<QLineEdit>(editor(), "txtBusID");
    busId.clear();
    QTest::keyClicks(&busId, "01");

    ASSERT_TRUE(press(kRead, "Uploaded profile from ZEQ")) << main->statusText().toStdString();
    EXPECT_EQ(child<QLineEdit>(editor(), "txtGUID").text(), kDeviceGUID);
    EXPECT_EQ(boxes(), QStringList());

    // The first operator of the install, then the login.
    fixture.services.dialogs.answerText("secret");
    options([&](QWidget& dialog) {
        type(dialog, "txtLogin", "ann");
        type(dialog, "txtPassword", "secret");
        child<QPushButton>(dialog, "cmdNewUser").click();
        child<QPushButton>(dialog, "cmdLogin").click();
    });
    ASSERT_TRUE(main->state().bLoggedIn) << boxes().join("\n").toStdString();
    EXPECT_EQ(main->statusText(), "Logged in as ann");
    EXPECT_EQ(operators(), 1);

    // One field edited and the profile written.
    QLineEdit& cutOff = child<QLineEdit>(editor(), "txtLowFlowCutOff");
    cutOff.clear();
    QTest::keyClicks(&cutOff, "0.75");
    child<QCheckBox>(*main, "chkLockWrite").click();
    ASSERT_TRUE(press(kWrite, "Profile synch complete")) << main->statusText().toStdString();
    EXPECT_EQ(device->profile()->LowFlowCutOff(), 0.75);
    Profile backup;
    EXPECT_TRUE(backup.LoadProfileFromDb_GUID(database(), kDeviceGUID));
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(errorRows(), startErrors);

    // Left idle for the login's time-out, the default 30 minutes from the write.
    fixture.services.timers.advance(30 * 60000 - 1);
    EXPECT_TRUE(main->state().bLoggedIn);
    fixture.services.timers.advance(1);
    EXPECT_FALSE(main->state().bLoggedIn);
    EXPECT_EQ(main->statusText(), "Login Timed Out for tech: ann");

    // Without a login no further operator can be made.
    fixture.services.dialogs.answerText("pw");
    options([&](QWidget& dialog) {
        type(dialog, "txtLogin", "bob");
        type(dialog, "txtPassword", "pw");
        child<QPushButton>(dialog, "cmdNewUser").click();
    });
    EXPECT_EQ(boxes(), QStringList({"Please login to create a new user."}));
    EXPECT_EQ(operators(), 1);

    // The status log started where the program puts it, then stopped.
    const QString log = child<QLineEdit>(editor(), "txtLogPath").text();
    ASSERT_TRUE(log.startsWith(QDir(fixture.home).filePath("log/"))) << log.toStdString();
    child<QPushButton>(editor(), "cmdLogStart").click();
    ASSERT_TRUE(QFile::exists(log)) << boxes().join("\n").toStdString();
    child<QPushButton>(editor(), "cmdLogStop").click();

    // What the program made for itself is the user's alone; the home was there already.
    constexpr auto kFile =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    const QDir home(fixture.home);
    for (const QString& file : {QStringLiteral("settings.ini"), QStringLiteral("database/ZEQ15.db"),
                                QStringLiteral("WriteLog.xls"), QStringLiteral("WriteLog1.xls"),
                                QStringLiteral("fluids.xml"), log})
        EXPECT_EQ(QFile::permissions(home.filePath(file)), kFile) << file.toStdString();
    for (const char* folder : {"database", "log"})
        EXPECT_EQ(QFile::permissions(home.filePath(folder)),
                  kFile | QFile::ExeOwner | QFile::ExeUser)
            << folder;
}

}  // namespace
}  // namespace zeq
