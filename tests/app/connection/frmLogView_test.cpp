/*
 * Checks the real time log window: how tab-separated lines become grid rows under a fixed header,
 * what its Edit menu copies and erases, and how many lines it keeps. The fixture sets the header
 * before it shows the window, and the tests add lines and read them back from the grid or the
 * clipboard. The window deletes itself when closed, so the fixture holds it through a QPointer.
 */
#include "app/connection/frmLogView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QTest>

#include "tests/support/QStringPrinter.h"
#include "widgets/FlexGrid.h"

using namespace zeq;

namespace {

const QString kHeader = "Date/Time\tFrequency Out 1\tEU\tCounts";

struct LogWindow {
    LogWindow() {
        window->setHeader(kHeader);
        window->show();
    }
    // A window that was closed and deleted during the test has left the pointer null, and deleting
    // null does nothing; otherwise the window goes here.
    ~LogWindow() { delete window; }
    FlexGrid& grid() const { return window->grdLog(); }
    QAction& action(const char* name) const { return *window->findChild<QAction*>(name); }

    QPointer<frmLogView> window = new frmLogView(nullptr);
};

}  // namespace

TEST(frmLogView, ShowsTheHeaderAndEveryLineAsItsCells) {
    LogWindow w;
    EXPECT_EQ(w.window->windowTitle(), "Real Time Log");
    EXPECT_EQ(w.grid().Rows(), 1);
    EXPECT_EQ(w.grid().Cols(), 4);
    EXPECT_EQ(w.grid().TextMatrix(0, 0), "Date/Time");
    // The stamp's column is wide enough for a whole stamp.
    EXPECT_GE(w.grid().columnWidth(0),
              w.grid().fontMetrics().horizontalAdvance("2007-03-02T09:05:07:045"));
    w.window->AddLine("2007-03-02T09:05:07:045\t1.5\tGPM\t120");
    // A value that held a ":" brings one column more; nothing of the line is dropped.
    w.window->AddLine("2007-03-02T09:05:07:295\t7\t30\tGPM\t121");
    ASSERT_EQ(w.grid().Rows(), 3);
    // The second line has five cells, so the grid grows from four columns to five and the shorter
    // row above keeps its cells where they were.
    EXPECT_EQ(w.grid().Cols(), 5);
    EXPECT_EQ(w.grid().TextMatrix(1, 3), "120");
    EXPECT_EQ(w.grid().TextMatrix(2, 4), "121");
}

TEST(frmLogView, CopyAndEraseFromTheEditMenu) {
    LogWindow w;
    EXPECT_EQ(w.action("mnuErase").shortcut(), QKeySequence("Ctrl+E"));
    EXPECT_EQ(w.action("mnuCopy").shortcut(), QKeySequence("Ctrl+C"));
    w.action("mnuCopy").trigger();
    // Rows are joined by CR LF with none after the last, so a log without lines copies as the bare
    // header.
    EXPECT_EQ(QApplication::clipboard()->text(), kHeader);
    w.window->AddLine("2007-03-02T09:05:07:045\t1.5\tGPM\t120");
    w.window->AddLine("2007-03-02T09:05:07:295\t1.6\tGPM\t121");
    // Ctrl+C while the grid has the focus is the menu's Copy, not the grid's own.
    w.window->activateWindow();
    // A menu shortcut takes effect only in the active window, so the key must not be sent before
    // the window has become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window));
    w.grid().setFocus();
    QTest::keyClick(&w.grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              kHeader +
                  "\r\n2007-03-02T09:05:07:045\t1.5\tGPM\t120\r\n2007-03-02T09:05:07:295\t1.6\tGPM"
                  "\t121");
    QTest::keyClick(&w.grid(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(w.grid().Rows(), 1);
    EXPECT_EQ(w.window->CopyText(), kHeader);
}

TEST(frmLogView, ClosingTheWindowEndsIt) {
    LogWindow w;
    w.window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.window.isNull());
}

TEST(frmLogView, AShiftOfLinesKeepsTheNewestAtTheBound) {
    LogWindow w;
    const int lines = frmLogView::kMaxLines * 3 + 7;
    for (int i = 1; i <= lines; ++i) {
        w.window->AddLine(QString::number(i) + "\t1.5\tGPM\t" + QString::number(100 + i));
        // The event loop gets a turn every 500 lines, so that work left to it also runs between
        // additions and not just after the last one.
        if (i % 500 == 0) QCoreApplication::processEvents();
    }
    // The header stays; the oldest lines went, the newest is last and in view.
    ASSERT_EQ(w.grid().Rows(), frmLogView::kMaxLines + 1);
    EXPECT_EQ(w.grid().TextMatrix(0, 0), "Date/Time");
    EXPECT_EQ(w.grid().TextMatrix(1, 0), QString::number(lines - frmLogView::kMaxLines + 1));
    EXPECT_EQ(w.grid().TextMatrix(frmLogView::kMaxLines, 0), QString::number(lines));
    EXPECT_EQ(w.grid().TextMatrix(frmLogView::kMaxLines, 3), QString::number(100 + lines));
    EXPECT_EQ(w.grid().Cols(), 4);
}
