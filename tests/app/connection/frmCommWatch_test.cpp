/*
 * Drives the traffic window through the main window, as a user would. The fixture starts the main
 * window on a simulated bus, opens Comm Watch from its View menu and emits the link's WatchComm
 * signal in place of real traffic; the tests then read the grid, the clipboard, the status text or
 * the log file. Grid contents are compared as one string with "|" between the text and stamp
 * columns and "/" between rows. The last row is the line still being filled, so an empty grid
 * reads "|".
 */
#include "app/connection/frmCommWatch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenuBar>

#include "app/connection/WriteLog.h"
#include "link/TVcomm.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/app/support/SimulatedBus.h"
#include "tests/support/GridText.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/ToolTipAt.h"
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

namespace zeq {
namespace {

using test::MainWindowFixture;

// Looks an action up by its object name and throws that name when there is none, so a renamed menu
// item fails the test with a readable reason instead of a null dereference.
QAction& action(QWidget& window, const char* name) {
    auto* found = window.findChild<QAction*>(QString::fromUtf8(name));
    if (!found) throw std::runtime_error(name);
    return *found;
}

// The main window with Comm Watch opened from its View menu.
struct WatchFixture : MainWindowFixture {
    // The link settings are stored before the main window is made, so that it comes up on the
    // simulated bus's port, the one the window title shows.
    WatchFixture() {
        bus.storeLinkSettings();
        main = start();
        action(*main, "mnuViewCommWatch").trigger();
    }
    // Usable only while Comm Watch is open, because frmCWatch() is null once the window has been
    // closed.
    frmCommWatch& watch() { return *main->frmCWatch(); }
    FlexGrid& grid() { return watch().grdComm(); }
    // Traffic as the link reports it: a sent frame whole, a reply character by character.
    void sent(const QString& frame) { emit main->comm().WatchComm(frame); }
    void received(const QString& reply) {
        for (const QChar c : reply) emit main->comm().WatchComm(QString(c));
    }
    // Declared before the main window and therefore destroyed after it, so the bus outlives the
    // link that talks to it.
    test::SimulatedBus bus;
    std::unique_ptr<frmMain> main;
};

TEST(frmCommWatch, ViewMenuOpensOneWindowAndClosingItUnchecksTheItem) {
    WatchFixture f;
    ASSERT_NE(f.main->frmCWatch(), nullptr);
    // A QPointer turns null when its object is destroyed, which lets the end of the test see that
    // the closed window was really deleted.
    QPointer<frmCommWatch> first = f.main->frmCWatch();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Comm Watch (comm ") +
                                        QString::number(f.bus.port) +
                                        QStringLiteral(" - default.tvp)"));
    QAction& item = action(*f.main, "mnuViewCommWatch");
    EXPECT_TRUE(item.isChecked());
    // Unchecking keeps the window; checking again makes no second one.
    item.trigger();
    EXPECT_FALSE(item.isChecked());
    EXPECT_TRUE(first->isVisible());
    item.trigger();
    EXPECT_EQ(f.main->frmCWatch(), first.data());
    first->close();
    EXPECT_FALSE(item.isChecked());
    EXPECT_EQ(f.main->frmCWatch(), nullptr);
    // No event loop runs here, so the deletion that close() left pending has to be delivered by
    // hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST(frmCommWatch, EachFrameIsARowWithItsStampWhileTimeStampIsChecked) {
    WatchFixture f;
    EXPECT_EQ(test::cells(f.grid()), QStringLiteral("|"));
    f.sent(QStringLiteral("$01P00=?:****4E\r"));
    // Stamps are off at first, so the frame above has an empty second column. The trigger turns
    // them on for the lines that follow, and 045 plus 21 ms gives the reply's 066.
    action(f.watch(), "mnuTimeStamp").trigger();
    f.services.clock.advance(21);
    f.received(QStringLiteral("{01P05=0A\r"));
    EXPECT_EQ(test::cells(f.grid()),
              QStringLiteral("$01P00=?:****4E|/{01P05=0A|2007-03-02T09:05:07:066/|"));
    // Each row is copied as its text, a tab, its stamp and CR LF. The empty last row is copied
    // too, which is why the text ends in a lone tab and line end, and why an erased grid still
    // copies as exactly that.
    action(f.watch(), "mnuCopy").trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("$01P00=?:****4E\t\r\n{01P05=0A\t2007-03-02T09:05:07:066\r\n\t\r\n"));
    action(f.watch(), "mnuErase").trigger();
    EXPECT_EQ(test::cells(f.grid()), QStringLiteral("|"));
    action(f.watch(), "mnuCopy").trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\t\r\n"));
}

TEST(frmCommWatch, AConsoleExchangeShowsItsLineFeedsAsMarksInRowsOfOneLine) {
    WatchFixture f;
    // A console command ends CR LF, and so does each of the device's answer lines.
    f.sent(QStringLiteral("0100P02=?\r\n"));
    f.received(QStringLiteral("P02=\r\n"));
    f.sent(QStringLiteral("0100P02=?\r\n"));
    f.received(QStringLiteral("P02=4\r\nOK\r\n"));
    // A sent command arrives in one call, so its LF stays in its own row. A reply arrives
    // character by character: its CR closes the row and the LF after it opens the next one, which
    // is why the second command stands behind a mark.
    EXPECT_EQ(test::cells(f.grid()), QStringLiteral("0100P02=?<LF>|/P02=|/<LF>0100P02=?<LF>|/"
                                                    "P02=4|/<LF>OK|/<LF>|"));
    action(f.watch(), "mnuCopy").trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().count(u'\n'), f.grid().Rows()) << "a line a row";
}

TEST(frmCommWatch, AFrameLongerThanItsColumnReadsWholeInATip) {
    WatchFixture f;
    const QString frame = QStringLiteral("$01P00=Erase All:****") + QString(120, u'7') + "4E";
    f.sent(frame + u'\r');
    QHeaderView& rows = *f.grid().verticalHeader();
    // If the frame fitted its column, the tip would prove nothing, so the test stops here in that
    // case. The text column is the grid's vertical header, and the tip is therefore asked of that
    // header's viewport.
    ASSERT_LT(rows.width(), rows.fontMetrics().horizontalAdvance(frame));
    const QPoint onRow(rows.width() / 2, rows.sectionViewportPosition(0) + 2);
    EXPECT_EQ(test::toolTipAt(*rows.viewport(), onRow), frame);
}

TEST(frmCommWatch, KeepsTheNewestFiveThousandLines) {
    WatchFixture f;
    // 5003 finished lines are three over the bound, so 1 to 3 go and row 0 holds "4". The
    // unfinished "part" does not count against the bound, which makes 5001 rows.
    for (int n = 1; n <= frmCommWatch::kMaxLines + 3; ++n) f.sent(QString::number(n) + u'\r');
    f.sent(QStringLiteral("part"));
    FlexGrid& grid = f.grid();
    ASSERT_EQ(grid.Rows(), frmCommWatch::kMaxLines + 1);
    EXPECT_EQ(grid.TextMatrix(0, 0), QStringLiteral("4"));
    EXPECT_EQ(grid.TextMatrix(grid.Rows() - 2, 0), QStringLiteral("5003"));
    EXPECT_EQ(grid.TextMatrix(grid.Rows() - 1, 0), QStringLiteral("part"));
}

TEST(frmCommWatch, SendCommandNeedsALoginAndSendsTheRawTextWithCr) {
    WatchFixture f;
    ASSERT_NE(f.bus.port, 0);
    QAction& send = action(f.watch(), "mnuSendCommand");
    send.trigger();
    EXPECT_TRUE(f.services.dialogs.questions().isEmpty());
    EXPECT_EQ(f.main->statusText(), QStringLiteral("Please login to send commands to the ZEQ."));
    EXPECT_EQ(test::cells(f.grid()), QStringLiteral("|"));

    f.main->state().bLoggedIn = true;
    // A cancelled question and an empty answer both send nothing, yet each has been asked. The
    // question answered with "abc" is therefore the third, at index 2.
    f.services.dialogs.cancelText();
    send.trigger();
    f.services.dialogs.answerText(QString());
    send.trigger();
    EXPECT_EQ(test::cells(f.grid()), QStringLiteral("|"));
    f.services.dialogs.answerText(QStringLiteral("abc"));
    send.trigger();
    ASSERT_EQ(f.services.dialogs.questions().size(), 3);
    EXPECT_EQ(f.services.dialogs.questions()[2].prompt, QStringLiteral("Enter Command: "));
    EXPECT_EQ(f.services.dialogs.questions()[2].title, QStringLiteral("Direct Comm Command"));
    EXPECT_EQ(f.grid().TextMatrix(0, 0), QStringLiteral("abc"));
}

TEST(frmCommWatch, ANarrowWindowIsWidenedAndTheGridFollowsTheWindow) {
    WatchFixture f;
    frmCommWatch& w = f.watch();
    w.resize(100, 300);
    // The least width is 5000 twips, well above 100 pixels. The tolerance of 16 covers rounding to
    // whole pixels, one of which is 15 twips at 96 dpi.
    EXPECT_NEAR(Twips::fromPixelsX(w, w.width()), 5000, 16);
    w.resize(Twips::toPixelsX(w, 9000), 400);
    // The grid is kept 100 twips narrower than the window: 9000 leaves 8900.
    EXPECT_NEAR(f.grid().Width(), 8900, 16);
    EXPECT_GT(f.grid().ColWidth(0), f.grid().ColWidth(1));
}

TEST(frmCommWatch, TrafficGoesToTheLogOnlyWhileItIsActive) {
    WatchFixture f;
    f.sent(QStringLiteral("before\r"));
    f.main->writeLog().StartWriteLog(QStringLiteral("77"));
    f.sent(QStringLiteral("during\r"));
    f.main->writeLog().StopWriteLog();
    f.sent(QStringLiteral("after\r"));
    QFile log(QDir(f.home).filePath(QStringLiteral("WriteLog.xls")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("Starting Log for SN: 77\t2007-03-02T09:05:07:045\r\n"
                                        "during\t2007-03-02T09:05:07:045\r\n"
                                        "Stopping Log\t2007-03-02T09:05:07:045\r\n"));
    // The grid shows traffic whether or not a log is open: three lines and the empty last row.
    EXPECT_EQ(f.grid().Rows(), 4);
}

TEST(frmCommWatch, TheProgramsEndClosesAnOpenLogWithoutItsLastLine) {
    WatchFixture f;
    f.main->writeLog().StartWriteLog(QStringLiteral("5"));
    f.sent(QStringLiteral("x\r"));
    f.main->close();
    // The main window object still exists at this point, so the lines must be on disk through the
    // close itself and not through the log's destruction.
    QFile log(QDir(f.home).filePath(QStringLiteral("WriteLog.xls")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("Starting Log for SN: 5\t2007-03-02T09:05:07:045\r\n"
                                        "x\t2007-03-02T09:05:07:045\r\n"));
}

}  // namespace
}  // namespace zeq
