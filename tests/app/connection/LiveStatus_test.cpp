// The editor polling a simulated device that reports live values of its own: the status grid,
// the profile, the status log and the Real Time Log hold what the device sent, poll after poll.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QRegularExpression>

#include "app/connection/StatusLogControls.h"
#include "app/connection/frmLogView.h"
#include "tests/app/connection/PolledMainWindow.h"
#include "tests/app/support/Screenshot.h"
#include "tools/zeqsim/SimLiveValues.h"

using namespace zeq;
using zeq::test::PolledMainWindow;

namespace {

using P = ProfileParameterID;
using Reading = sim::SimLiveValues::Reading;

// Recomputes what the simulated device sends for a row, so the tests compare with its own
// generator and not with fixed texts. Meter 0 is the device itself, and `sample` is the device's
// poll count before the poll in question.
Reading reading(int meter, int item, qint64 sample) {
    return sim::SimLiveValues::reading(1, meter, item, sample);
}
// Joins a reading the way an old-style status is kept in the profile, for example "12.5:Hz:100".
QString statusText(const Reading& r) {
    return QString::fromLatin1(r.value + ':' + r.eu + ':' + r.counts);
}

// The three loaded rows of the new style as the grid numbers them: "Frequency Out 1" of the
// device, "Temperature" and "Pressure" of meter 01.
struct Row {
    int16_t item;
    int meter;
};
// A meter's report row n is item 16 + n in the new style: Temperature is row 0, hence 16, and
// Pressure is row 26, hence 42.
constexpr Row kRows[] = {{0, 0}, {16, 1}, {42, 1}};

// Value, EU and counts of every report in the frames the device wrote, in the order written.
QList<QStringList> sentReports(const sim::SimRecorder& recorder) {
    QByteArray written;
    // The chunks are joined before matching because a report may be split across two of them.
    for (const auto& chunk : recorder.writtenChunks()) written += chunk.bytes;
    // From "R01=12.5:Hz:100:100}" this captures "12.5", "Hz" and "100"; the last field, after the
    // third colon, is left out.
    static const QRegularExpression report(QStringLiteral("R0[12]=([^:}]*):([^:}]*):([^:}]*):"));
    QList<QStringList> reports;
    for (const auto& m : report.globalMatch(QString::fromLatin1(written))) {
        reports.append({m.captured(1), m.captured(2), m.captured(3)});
    }
    return reports;
}

QStringList lines(const QString& path) {
    QFile in(path);
    // A missing file yields one telling line, so the caller's comparison fails with a readable
    // text.
    if (!in.open(QIODevice::ReadOnly)) return {QStringLiteral("<no file>")};
    // Skipping empty parts drops the piece after the final line end, so the count equals the lines
    // written.
    return QString::fromLatin1(in.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

class LiveStatus : public ::testing::Test {
protected:
    // The shown value, unit and counts of each loaded row.
    QStringList shown() const {
        QStringList cells;
        for (const Row& row : kRows) {
            // Nine cells in all; a row that is not on the grid contributes "<hidden>" three times.
            for (int col = 1; col <= 3; ++col) cells << w.cell(row.item, col);
        }
        return cells;
    }
    PolledMainWindow w;
};

}  // namespace

TEST_F(LiveStatus, ConnectShowsTheDevicesValuesAndEachPollNewOnes) {
    w.loadThreeRows();
    w.connect();
    QStringList before;
    for (int poll = 0; poll < 3; ++poll) {
        SCOPED_TRACE(poll);
        // Taken before the timers move: the poll about to run is answered with this sample number,
        // and the count then goes up by one.
        const qint64 sample = w.device->polls();
        // 250 ms is the sample rate that connect() types by default, so each step brings one poll.
        w.advance(250);
        ASSERT_EQ(w.device->polls(), sample + 1) << "one answer of live values per poll";
        // Listed in the order of kRows, so one index serves both; the meter's ReportItem(26) is
        // grid item 42.
        const udtReportItem rows[] = {w.profile().ReportItem(0),
                                      w.profile().Meters()->Item(1)->ReportItem(0),
                                      w.profile().Meters()->Item(1)->ReportItem(26)};
        for (int i = 0; i < 3; ++i) {
            const Reading sent = reading(kRows[i].meter, kRows[i].item, sample);
            EXPECT_EQ(rows[i].Value, sent.value);
            EXPECT_EQ(rows[i].EU, sent.eu);
            EXPECT_EQ(rows[i].Counts, sent.counts);
            EXPECT_EQ(w.cell(kRows[i].item, 2), sent.eu);
            EXPECT_EQ(w.cell(kRows[i].item, 3), sent.counts);
        }
        const QStringList now = shown();
        EXPECT_FALSE(now.contains(QStringLiteral("<hidden>")));
        // The first pass has no earlier grid to differ from.
        if (poll > 0) {
            EXPECT_NE(now, before) << "the grid moves with the device";
        }
        before = now;
    }
    // The heading and the three loaded rows.
    EXPECT_EQ(w.grdStatus().Rows(), 4) << "only the rows asked for";
    EXPECT_EQ(w.main->statusText(), "Connected to ZEQ (BusID:05)");
    EXPECT_EQ(w.errorRows(), 0);
    test::saveScreenshot(w.editor(), QStringLiteral("status-grid-live"));
}

TEST_F(LiveStatus, AnOldStyleDeviceIsRunPolledForTheRowsItsFlagsSwitchOn) {
    // The style and both flags are set before connecting, so the first poll already meets an
    // old-style device. Pressure gets no flag and is not expected below.
    w.device->oldReportStyle = true;
    w.device->setValue(24, "00", "1");  // Frequency Out 1
    w.device->setValue(16, "01", "1");  // Temperature
    w.loadThreeRows();
    w.connect();
    QString before;
    for (int poll = 0; poll < 2; ++poll) {
        SCOPED_TRACE(poll);
        const qint64 sample = w.device->polls();
        w.advance(250);
        ASSERT_TRUE(w.state().bOldReportStyle);
        EXPECT_FALSE(w.state().bPollPending) << "the run poll's last report ends the cycle";
        const Reading out1 = reading(0, 0, sample);
        const Reading temperature = reading(1, 16, sample);
        // Each status sits 300 above the parameter that switches it on: 24 gives 324 for the
        // device, 16 gives 316 for meter 01.
        EXPECT_EQ(w.profile().ParameterID(P(324), "00"), statusText(out1));
        EXPECT_EQ(w.profile().ParameterID(P(316), "01"), statusText(temperature));
        // Old-style items: "Frequency Out 1" at 0, "Temperature" at 6.
        EXPECT_EQ(w.cell(0, 3), out1.counts);
        EXPECT_EQ(w.cell(6, 2), temperature.eu);
        EXPECT_EQ(w.cell(6, 3), temperature.counts);
        if (poll > 0) {
            EXPECT_NE(w.cell(6, 1), before);
        }
        before = w.cell(6, 1);
    }
    // One R0 request covers all the rows; the semicolon is added by lastItems(), not sent by the
    // program.
    EXPECT_EQ(w.lastItems(), "R0=?;");
    EXPECT_EQ(w.errorRows(), 0);
}

TEST_F(LiveStatus, StatusLogRunHoldsWhatTheDeviceSentAndTheRealTimeLogShowsIt) {
    w.loadThreeRows();
    // Connect is never pressed in this test, since starting the log also starts the polling, so
    // the bus id has to be typed here.
    w.txtBusID().setText(QStringLiteral("05"));
    const QString path = w.fixture.home + QStringLiteral("/log/live.txt");
    w.control<QLineEdit>("txtLogPath").setText(path);
    w.control<QLineEdit>("txtLogSampleRate").setText(QStringLiteral("250"));
    w.control<QComboBox>("cmbLogStop").setCurrentIndex(4);  // Sample Stop
    const int samples = 12;                                 // three seconds of polls
    w.control<QLineEdit>("txtLogSampleMax").setText(QString::number(samples));
    QTest::mouseClick(&w.control<QPushButton>("cmdLogStart"), Qt::LeftButton);
    // The watch window is opened before any sample is taken, so it can be held to the complete
    // file.
    QTest::mouseClick(&w.control<QPushButton>("cmdLogWatch"), Qt::LeftButton);
    for (int n = 0; n < samples; ++n) {
        // The time of day and the timers are separate clocks; both move by the same 250 ms to stay
        // in step.
        w.fixture.services.clock.advance(250);
        w.advance(250);
    }
    EXPECT_EQ(w.cmdConnect().text(), "Connect") << "the sample stop ended the run";

    // The device reports a cycle in block and bit order: Temperature, Frequency Out 1,
    // Pressure; the log writes the profile's rows first, then the meter's.
    const QList<QStringList> sent = sentReports(w.sim.recorder());
    // Three reports a cycle for 12 cycles is 36, so the device answered no poll beyond the sample
    // stop.
    ASSERT_EQ(sent.size(), 3 * samples);
    const QStringList logged = lines(path);
    // The heading line and one line per sample.
    ASSERT_EQ(logged.size(), samples + 1);
    EXPECT_EQ(logged[0],
              "Date/Time\tFrequency Out 1\tEU\tCounts\tTemperature\tEU\tCounts\tPressure\tEU\t"
              "Counts");
    FlexGrid& watched = w.editor().logControls().frmLogViewForm()->grdLog();
    ASSERT_EQ(watched.Rows(), samples + 1);
    for (int n = 0; n < samples; ++n) {
        SCOPED_TRACE(n);
        // Puts the sent order into the log's order. For n = 2 that is sent[7] Frequency Out 1,
        // sent[6] Temperature and sent[8] Pressure, nine fields together.
        const QStringList expected = sent[3 * n + 1] + sent[3 * n] + sent[3 * n + 2];
        const QStringList fields = logged[n + 1].split(u'\t');
        // Field 0 is the date and time, which the device does not send.
        EXPECT_EQ(fields.mid(1), expected);
        // The watch window must match the file in every column, the time included; its row 0 is
        // the heading, hence n + 1.
        for (int col = 0; col < fields.size(); ++col)
            EXPECT_EQ(watched.TextMatrix(n + 1, col), fields[col]);
    }
    // Both are Temperature, three reports apart and so from cycles 0 and 1; equal values would let
    // a log that repeats one sample pass.
    EXPECT_NE(sent[0], sent[3]) << "the values moved between cycles";
    EXPECT_EQ(w.errorRows(), 0);
    test::saveScreenshot(w.editor(), QStringLiteral("editor-live-log"));
    test::saveScreenshot(*w.editor().logControls().frmLogViewForm(),
                         QStringLiteral("real-time-log-live"));
}
