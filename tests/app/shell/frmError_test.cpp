/*
 * Drives the error log and the window it owns: a report goes in through LogError or LogRepeated
 * and is read back as a grid row, a clipboard text or a tool tip. The tests share a fixture whose
 * clock counts its calls, so a row's time shows which call made it. They cover the window's life
 * from first report through erase and close, the counting of repeated reports, the layout of rows,
 * and the fallback that takes a report the window cannot show.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMainWindow>

#include "app/shell/ErrorLog.h"
#include "tests/support/ToolTipAt.h"
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

namespace zeq {
namespace {

// Member order matters: log is declared last, so the owner window, the counter and the fallback
// list it refers to are built before it and destroyed after it.
struct ErrorsFixture {
    ErrorsFixture() { owner.setWindowTitle(QStringLiteral("ZEQ")); }
    QMainWindow owner;
    int stamps = 0;
    QStringList fallback;
    // The counter is appended to the fixed text, so the first stamp ends in 07:040, the second in
    // 07:041 and the third in 07:042.
    ErrorLog log{&owner, [this] { return QStringLiteral("2007-03-02T09:05:07:04") + QString::number(stamps++); },
                 [this](const QString& text) { fallback.append(text); }};
};

TEST(ErrorLog, TheFirstReportCreatesAndShowsTheWindowWithOneRow) {
    ErrorsFixture f;
    // The window is not made with the log; until the first report there is only a null pointer.
    EXPECT_EQ(f.log.frmErrorForm(), nullptr);
    f.log.LogError(QStringLiteral("Error in frmMain : mnuMeter_Click\r\nOverflow"));
    frmError* window = f.log.frmErrorForm();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Errors "));
    FlexGrid& grid = window->grdComm();
    // Row 0 holds the headings, so one report makes two rows.
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(0, 0), QStringLiteral("Time"));
    EXPECT_EQ(grid.TextMatrix(0, 1), QStringLiteral("Description"));
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("2007-03-02T09:05:07:040"));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("Error in frmMain : mnuMeter_Click\r\nOverflow"));
    EXPECT_TRUE(f.fallback.isEmpty());
}

TEST(ErrorLog, ClosingDropsTheRowsAndTheNextReportShowsOnlyItself) {
    ErrorsFixture f;
    f.log.LogError(QStringLiteral("one"));
    f.log.LogError(QStringLiteral("two"));
    frmError* window = f.log.frmErrorForm();
    EXPECT_EQ(window->grdComm().Rows(), 3);
    window->close();
    // The part of the owner's title after "ZEQ" is carried over behind "Errors ", which itself
    // ends in a space; hence the two spaces in the title expected below. A change made while the
    // window is closed shows with the next report.
    f.owner.setWindowTitle(QStringLiteral("ZEQ (comm 1 - a.tvp)"));
    f.log.LogError(QStringLiteral("three"));
    // Closing empties the window but does not replace it: the same object comes back, so the
    // pointer taken earlier stays valid.
    EXPECT_EQ(f.log.frmErrorForm(), window);
    ASSERT_EQ(window->grdComm().Rows(), 2);
    EXPECT_EQ(window->grdComm().TextMatrix(1, 1), QStringLiteral("three"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Errors  (comm 1 - a.tvp)"));
}

TEST(frmError, EraseAndCopy) {
    ErrorsFixture f;
    f.log.LogError(QStringLiteral("a\r\nb"));
    frmError& window = *f.log.frmErrorForm();
    window.mnuCopy_Click();
    // Cells are parted by a tab and rows end in CR LF. The line break inside the description is
    // copied as it is, so this one row spans two lines of text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Time\tDescription\r\n2007-03-02T09:05:07:040\ta\r\nb\r\n"));
    window.mnuErase_Click();
    EXPECT_EQ(window.grdComm().Rows(), 1);
    window.mnuCopy_Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Time\tDescription\r\n"));
    f.log.LogError(QStringLiteral("after"));
    EXPECT_EQ(window.grdComm().TextMatrix(1, 1), QStringLiteral("after"));
}

TEST(frmError, ARowShowsBothLinesOfAReportInAFixedPitchFace) {
    ErrorsFixture f;
    f.log.LogError(QStringLiteral("one line"));
    f.log.LogError(QStringLiteral("Error in frmMain : MDIForm_Load\r\nType mismatch"));
    FlexGrid& grid = f.log.frmErrorForm()->grdComm();
    const QFontMetricsF metrics(grid.font());
    // Ten narrow letters are as wide as ten broad ones only in a face of fixed pitch.
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiiiiiiiii")),
              metrics.horizontalAdvance(QStringLiteral("WWWWWWWWWW")))
        << "a face of one width: " << QFontInfo(grid.font()).family().toStdString();
    const int line = QFontMetrics(grid.font()).lineSpacing();
    EXPECT_GE(grid.rowHeight(1), 2 * line) << "the description under its heading";
    EXPECT_LT(grid.rowHeight(0), 2 * line);
}

TEST(frmError, ADescriptionLongerThanItsCellReadsWholeInATip) {
    ErrorsFixture f;
    const QString report =
        QStringLiteral("Error in frmHistory:loadFields\r\nDatabase path invalid: ") +
        QString(40, u'x') + QStringLiteral("/database/ZEQ15.db");
    f.log.LogError(report);
    FlexGrid& grid = f.log.frmErrorForm()->grdComm();
    const QRect cell = grid.visualRect(grid.model()->index(0, 0));
    // The precondition of the test: the second line of the report, taken from after the line feed,
    // is wider than the cell and cannot be read there in full.
    ASSERT_LT(cell.width(), grid.fontMetrics().horizontalAdvance(report.section(u'\n', 1)));
    EXPECT_EQ(test::toolTipAt(*grid.viewport(), cell.center()), report);
}

TEST(frmError, NarrowerThan5000TwipsSnapsBack) {
    ErrorsFixture f;
    f.log.LogError(QStringLiteral("x"));
    frmError& window = *f.log.frmErrorForm();
    window.resize(50, window.height());
    // The width is a whole number of pixels, so it can miss 5000 by part of one. At 96 dpi a pixel
    // is 15 twips: 333 pixels give 4995, which is within the 16 allowed.
    EXPECT_NEAR(Twips::fromPixelsX(window, window.width()), 5000, 16);
}

// A run of one report is counted in its row; any other row, an Erase or a close ends the run.
TEST(ErrorLog, ARepeatedReportIsCountedInTheLastRow) {
    ErrorsFixture f;
    const QString a = QStringLiteral("a frame too short to check; dropped");
    f.log.LogRepeated(a);
    f.log.LogRepeated(a);
    f.log.LogRepeated(a);
    frmError& window = *f.log.frmErrorForm();
    FlexGrid& grid = window.grdComm();
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("2007-03-02T09:05:07:040"));
    // The row keeps the time of the first report, ending in 040, while the count and the time of
    // the third, ending in 042, are added to its text.
    EXPECT_EQ(grid.TextMatrix(1, 1),
              a + QStringLiteral(" (3 times, the last at 2007-03-02T09:05:07:042)"));
    f.log.LogRepeated(QStringLiteral("another"));
    f.log.LogError(QStringLiteral("other"));
    f.log.LogRepeated(QStringLiteral("other"));
    f.log.LogRepeated(a);
    // The six are the headings, the counted row, "another", "other" twice, and a new row for the
    // first text. A row made by LogError does not start a run, so the same text through
    // LogRepeated gets its own row.
    EXPECT_EQ(grid.Rows(), 6) << "a run is of one report, each row its own";
    window.mnuErase_Click();
    f.log.LogRepeated(a);
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 1), a);
    window.close();
    f.log.LogRepeated(a);
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 1), a);
}

TEST(ErrorLog, AReportThatCannotReachTheWindowGoesToTheFallback) {
    QMainWindow owner;
    QStringList fallback;
    // The throwing clock makes the report fail inside the log. LogError must keep the exception to
    // itself and hand the unchanged text to the fallback.
    ErrorLog log(&owner, []() -> QString { throw std::runtime_error("no clock"); },
                 [&](const QString& text) { fallback.append(text); });
    log.LogError(QStringLiteral("late"));
    EXPECT_EQ(fallback, QStringList{QStringLiteral("late")});
}

}  // namespace
}  // namespace zeq
