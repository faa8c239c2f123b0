/*
 * Runs the status log inside the main window, with the log controls filled in and clicked as a
 * user would and the lines coming from polled answers. Start turns polling on, each finished poll
 * cycle adds a line to the file and moves the progress bar, and a stop rule closes the file and
 * turns polling off again. Time is simulated: the clock that stamps the lines and the timers that
 * send the polls are moved by hand, and they have to move together. The remaining tests cover
 * viewing the file, a failing cycle-end step and a log path that is no regular file.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

#include "app/connection/StatusLogControls.h"
#include "app/connection/StatusPoll.h"
#include "app/connection/frmLogView.h"
#include "app/shell/frmError.h"
#include "common/VbError.h"
#include "tests/app/connection/PolledMainWindow.h"
#include "tests/app/support/Screenshot.h"
#include "tests/support/Deadline.h"
#include "tests/support/SpecialFiles.h"

using namespace zeq;
using zeq::test::PolledMainWindow;

namespace {

const QByteArray kHeader =
    "Date/Time\tFrequency Out 1\tEU\tCounts\tTemperature\tEU\tCounts\tPressure\tEU\tCounts\r\n";

// Ten columns: the stamp, then value, unit and counts for each of the three loaded items. The
// values are fixed, so lines differ only in their stamps.
QByteArray dataLine(const char* stamp) {
    return QByteArray(stamp) + "\t12.5\tHz\t100\t70.123\tF\t200\t14.7\tPSIA\t300\r\n";
}

QByteArray contents(const QString& path) {
    QFile in(path);
    // The marker keeps a file that is missing apart from one that is there but empty.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<no file>");
}

class StatusLogPolling : public ::testing::Test {
protected:
    void SetUp() override {
        w.loadThreeItems();
        w.txtBusID().setText(QStringLiteral("05"));
        path = w.fixture.home + QStringLiteral("/log/run.txt");
    }
    // The log block filled in and Start pressed.
    void start(int stopRule, const QString& limit) {
        w.control<QLineEdit>("txtLogPath").setText(path);
        w.control<QLineEdit>("txtLogSampleRate").setText(QStringLiteral("250"));
        // Option 0 takes the rate as milliseconds, so 250 matches the period that cycle() moves
        // on.
        w.control<QRadioButton>("optLogSampleRate_0").setChecked(true);
        w.control<QComboBox>("cmbLogStop").setCurrentIndex(stopRule);
        w.control<QLineEdit>("txtLogSampleMax").setText(limit);
        QTest::mouseClick(&w.control<QPushButton>("cmdLogStart"), Qt::LeftButton);
    }
    // One poll period on the program's clock and on its timers.
    void cycle() {
        // The clock moves before the timers, because the poll runs while the timers advance and
        // its line is stamped from the clock. The first line after a start at 07:045 therefore
        // reads 07:295.
        w.fixture.services.clock.advance(250);
        w.advance(250);
    }
    QProgressBar& bar() { return w.control<QProgressBar>("pbLog"); }

    PolledMainWindow w;
    QString path;
};

}  // namespace

TEST_F(StatusLogPolling, SampleStopLogsThatManyCyclesOfRealPollsThenStopsPolling) {
    start(4, QStringLiteral("3"));
    EXPECT_EQ(w.cmdConnect().text(), "Disconnect") << "Start starts polling";
    EXPECT_EQ(contents(path), kHeader) << "the folder made, the header written";
    for (int n = 0; n < 3; ++n) cycle();
    EXPECT_EQ(contents(path), kHeader + dataLine("2007-03-02T09:05:07:295") +
                                  dataLine("2007-03-02T09:05:07:545") +
                                  dataLine("2007-03-02T09:05:07:795"));
    EXPECT_EQ(w.cmdConnect().text(), "Connect");
    EXPECT_FALSE(w.timers().isRunning(w.state().lPollTimer));
    EXPECT_FALSE(w.editor().logControls().log().fileOpen());
    // The maximum is one more than the number of samples, 3 + 1 = 4, and the stop fills the bar to
    // that last step.
    EXPECT_EQ(bar().maximum(), 4);
    EXPECT_EQ(bar().value(), 4);
    // The count is taken after the stop, so one more period must leave it unchanged.
    const qsizetype frames = w.framesReceived();
    cycle();
    EXPECT_EQ(w.framesReceived(), frames) << "nothing polls once the log has stopped";
    EXPECT_EQ(w.errorRows(), 0);
}

TEST_F(StatusLogPolling, ViewOpensTheLogOrSaysWhereItWasSavedWhenNoProgramOpensIt) {
    start(4, QStringLiteral("1"));
    // One sample reaches the limit, so the log is finished and closed before it is viewed.
    cycle();
    ASSERT_FALSE(w.editor().logControls().log().fileOpen());
    auto& launcher = w.fixture.services.launcher;
    auto& dialogs = w.fixture.services.dialogs;
    const QString missing = w.fixture.home + QStringLiteral("/log/none.txt");
    // The rows depend on their order, since the count of opened files runs on. A failed opening
    // still counts as handed over, which takes it from 1 to 2, while the missing file leaves it at
    // 2.
    const struct {
        QString file;
        bool desktopOpens;
        qsizetype opened;  // files handed to the desktop so far
        QStringList said;
    } cases[] = {
        {path, true, 1, {}},
        {path,
         false,
         2,
         {QStringLiteral("Saved ") + QDir::toNativeSeparators(path) +
          QStringLiteral("; no program to open it was found")}},
        {missing, false, 2, {}},  // no such file: nothing at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + (c.desktopOpens ? " opens" : " no program"));
        // Clears the prompts of the row before, so that each row sees only its own.
        dialogs.clear();
        launcher.setSucceeds(c.desktopOpens);
        w.control<QLineEdit>("txtLogPath").setText(c.file);
        QTest::mouseClick(&w.control<QPushButton>("cmdLogView"), Qt::LeftButton);
        EXPECT_EQ(launcher.opened().size(), c.opened);
        EXPECT_EQ(dialogs.prompts(), c.said);
    }
}

TEST_F(StatusLogPolling, TimedStopOnTheProgramsTimerWhileTheRealTimeLogWatches) {
    start(1, QStringLiteral("1"));
    ASSERT_TRUE(w.timers().isRunning(w.state().lLogStopTimer));
    EXPECT_EQ(w.timers().interval(w.state().lLogStopTimer), 1000);
    // A limit of 1 gives a 1000 ms timer, which holds four periods of 250 ms, and the bar gets one
    // step more: 4 + 1 = 5.
    EXPECT_EQ(bar().maximum(), 5);
    // The window is opened before the first cycle, so it receives all the lines of this log.
    QTest::mouseClick(&w.control<QPushButton>("cmdLogWatch"), Qt::LeftButton);
    frmLogView* watch = w.editor().logControls().frmLogViewForm();
    ASSERT_NE(watch, nullptr);
    EXPECT_TRUE(watch->isVisible());
    for (int n = 0; n < 3; ++n) cycle();
    EXPECT_EQ(bar().value(), 3);
    test::saveScreenshot(w.editor(), QStringLiteral("editor-logging"));
    test::saveScreenshot(*watch, QStringLiteral("real-time-log"));
    // The fourth period's poll goes out together with the log-stop timer's expiry.
    cycle();
    EXPECT_EQ(w.cmdConnect().text(), "Connect");
    EXPECT_FALSE(w.timers().isRunning(w.state().lLogStopTimer));
    EXPECT_EQ(bar().value(), bar().maximum());
    const QByteArray written = contents(path);
    EXPECT_TRUE(written.startsWith(kHeader + dataLine("2007-03-02T09:05:07:295")));
    // The header and three lines: the fourth cycle reaches the stop and adds no line of its own.
    EXPECT_EQ(written.count("\r\n"), 4);
    // The window shows the lines written, under the header.
    FlexGrid& grid = watch->grdLog();
    ASSERT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.TextMatrix(0, 1), "Frequency Out 1");
    EXPECT_EQ(grid.TextMatrix(3, 0), "2007-03-02T09:05:07:795");
    EXPECT_EQ(grid.TextMatrix(3, 9), "300");
    EXPECT_EQ(w.errorRows(), 0);
}

TEST_F(StatusLogPolling, AFailedCycleEndStepIsReportedAsTheAnswersHandlerAndPollingGoesOn) {
    // The step that runs at the end of a poll cycle is replaced by one that throws, so the error
    // arises while an answer is being handled and no log is needed.
    w.editor().statusPoll().setCycleEnd(
        [] { throw VbError::service(QStringLiteral("Disk full")); });
    w.connect();
    w.advance(250);
    ASSERT_EQ(w.errorRows(), 1);
    EXPECT_EQ(w.main->errorLog().frmErrorForm()->grdComm().TextMatrix(w.errorCount(), 1),
              "Error in frmSimpleView:updateStatusReport\r\nDisk full");
    EXPECT_FALSE(w.state().bPollPending) << "the next poll is free all the same";
    w.advance(250);
    // The second frame shows that the failure of the first cycle did not block the next poll.
    EXPECT_EQ(w.framesReceived(), 2);
}

// Start onto a named pipe: the window answers at once with the refusal, naming the file and
// why, and nothing polls. It froze while no reader opened the pipe.
TEST_F(StatusLogPolling, ANamedPipeAsTheLogIsRefusedAtOnceInTheErrorsWindow) {
    const test::Deadline deadline;
    // The pipe goes directly into the home folder, because the log folder used by the other tests
    // does not exist until a start makes it.
    path = w.fixture.home + QStringLiteral("/log.txt");
    ASSERT_TRUE(test::makeSpecial(test::Special::NamedPipe, path));
    start(0, QString());
    EXPECT_EQ(w.cmdConnect().text(), "Connect");
    EXPECT_FALSE(w.editor().logControls().log().bLogging());
    ASSERT_EQ(w.errorRows(), 1);
    frmError& errors = *w.main->errorLog().frmErrorForm();
    FlexGrid& grid = errors.grdComm();
    EXPECT_EQ(grid.TextMatrix(grid.Rows() - 1, 1),
              "Error in frmSimpleView : cmdLogStart_Click\r\nStatus log " + path +
                  ": it is not a file (a named pipe)");
    // The refusal must leave the pipe in place, neither deleted nor replaced by a regular file.
    EXPECT_TRUE(QFileInfo(path).exists() && !QFileInfo(path).isFile());
    test::saveScreenshot(w.editor(), QStringLiteral("status-log-onto-a-pipe"));
    test::saveScreenshot(errors, QStringLiteral("status-log-refused"));
}
