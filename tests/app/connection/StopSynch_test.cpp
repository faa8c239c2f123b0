/*
 * Triggers the Stop Synch menu action and the transfer watchdog against a real main window, and
 * checks that either one leaves nothing of a transfer behind. The fixture puts the window into a
 * busy state by hand, so no device has to answer. A test then ends that state through the menu or
 * by advancing the fixture's timers, and reads the outcome from the status line, the toolbar, the
 * override cursor, the synch flags and the log on disk. The last test covers File New, which
 * resets the synch history that the transfer object holds.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QToolBar>

#include "app/connection/WriteLog.h"
#include "app/shell/ProfileTransfer.h"
#include "link/TVcomm.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/support/QStringPrinter.h"

namespace zeq {
namespace {

// The window is a member of the derived fixture, so it is destroyed before the base fixture whose
// services and home folder it was started with.
struct TransferFixture : test::MainWindowFixture {
    TransferFixture() : main(start()) {}
    QAction& stopSynch() { return *main->findChild<QAction*>(QStringLiteral("mnuStopSynch")); }
    // A transfer under way: busy, in a synch, the traffic log open.
    void busy() {
        main->writeLog().StartWriteLog(QStringLiteral("9"));
        main->state().bSynchActive = true;
        main->transfer().history().bUndoPending = true;
        main->transfer().beginBusy("01", [] { return true; });
    }
    // A log that cannot be opened reads as empty, so the endsWith checks fail instead of passing
    // by accident.
    QByteArray log() const {
        QFile f(QDir(home).filePath(QStringLiteral("WriteLog.xls")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::unique_ptr<frmMain> main;
};

TEST(StopSynch, WithoutATransferItClosesThePortAndFreesTheToolbarSilently) {
    TransferFixture f;
    // Only the toolbar and the flag are set, without beginBusy, so the action finds no transfer to
    // report and the status line must stay as it was.
    f.main->tbConnections().setEnabled(false);
    f.main->state().bSynchActive = true;
    const QString before = f.main->statusText();
    f.stopSynch().trigger();
    EXPECT_TRUE(f.main->tbConnections().isEnabled());
    EXPECT_FALSE(f.main->state().bSynchActive);
    EXPECT_FALSE(f.main->comm().PortOpen());
    EXPECT_EQ(f.main->statusText(), before);
}

TEST(StopSynch, DuringATransferItEndsItAndSaysSo) {
    TransferFixture f;
    f.busy();
    // Checked before the stop as well, since the same checks afterwards would otherwise pass on a
    // window that was never busy.
    EXPECT_FALSE(f.main->tbConnections().isEnabled());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    f.stopSynch().trigger();
    EXPECT_EQ(f.main->statusText(), QStringLiteral("Profile synch aborted by user."));
    EXPECT_TRUE(f.main->tbConnections().isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(f.main->transfer().watchdog().Enabled());
    EXPECT_FALSE(f.main->state().bSynchActive);
    EXPECT_FALSE(f.main->transfer().history().bUndoPending);
    EXPECT_FALSE(f.main->writeLog().bWriteLogActive());
    EXPECT_TRUE(f.log().endsWith("Stopping Log\t2007-03-02T09:05:07:045\r\n"));
    // Nothing is left to fire.
    f.services.timers.advance(120000);
    EXPECT_EQ(f.main->statusText(), QStringLiteral("Profile synch aborted by user."));
}

// A read of its own is no synch: stopped, it says "read".
TEST(StopSynch, DuringAReadItSaysRead) {
    TransferFixture f;
    // bSynchActive stays unset here, unlike in busy(), and that makes the message say "read"
    // instead of "synch".
    f.main->transfer().beginBusy("01", [] { return true; });
    f.stopSynch().trigger();
    EXPECT_EQ(f.main->statusText(), QStringLiteral("Profile read aborted by user."));
    EXPECT_TRUE(f.main->tbConnections().isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(f.main->transfer().watchdog().Enabled());
}

TEST(StopSynch, TheWatchdogEndsAStalledTransferLikeStopSynch) {
    TransferFixture f;
    f.busy();
    // Restarting the watchdog must give a full 60000 ms again. The two advances of 59999 add up to
    // 119998 ms with the toolbar still disabled, and the next millisecond ends the transfer.
    // Without the restart it would have ended 1 ms into the second advance.
    f.services.timers.advance(59999);
    f.main->transfer().watchdog().start();  // progress
    f.services.timers.advance(59999);
    EXPECT_FALSE(f.main->tbConnections().isEnabled());
    f.services.timers.advance(1);
    EXPECT_EQ(f.main->statusText(), QStringLiteral("Profile synch failed!!!"));
    EXPECT_TRUE(f.main->tbConnections().isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(f.main->state().bSynchActive);
    EXPECT_FALSE(f.main->transfer().history().bUndoPending);
    EXPECT_FALSE(f.main->comm().PortOpen());
    EXPECT_FALSE(f.main->writeLog().bWriteLogActive());
    EXPECT_TRUE(f.log().endsWith("Stopping Log\t2007-03-02T09:05:07:045\r\n"));
}

TEST(StopSynch, FileNewStartsANewSynchHistory) {
    TransferFixture f;
    // Gives the history something to lose, so that the zero count below comes from File New.
    f.main->transfer().history().recordSynch(QStringLiteral("D"), QStringLiteral("A"));
    f.main->findChild<QAction*>(QStringLiteral("mnuFileNew"))->trigger();
    EXPECT_EQ(f.main->transfer().history().iHistoryCount(), 0);
    EXPECT_EQ(f.main->transfer().history().sGUIDHistory(), QStringList{QString()});
}

}  // namespace
}  // namespace zeq
