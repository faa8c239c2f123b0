#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

#include "app/connection/StatusPoll.h"
#include "app/services/TimeStamp.h"
#include "app/settings/frmOptions.h"
#include "common/GeneralDate.h"
#include "common/SettingsStore.h"
#include "tests/app/connection/PolledMainWindow.h"

using namespace zeq;
using zeq::test::PolledMainWindow;

namespace {

using P = ProfileParameterID;
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);

class StatusPolling : public ::testing::Test {
protected:
    void SetUp() override {
        w.loadThreeItems();
    }
    PolledMainWindow w;
};

TEST_F(StatusPolling, PollsAtTheSampleRateAndFillsProfileAndGrid) {
    w.connect("250");
    EXPECT_EQ(w.cmdConnect().text(), "Disconnect");
    EXPECT_EQ(w.main->statusText(), "Connecting to ZEQ (BusID:05)");
    ASSERT_EQ(w.timers().interval(w.state().lPollTimer), 250);
    EXPECT_EQ(w.grdStatus().Rows(), 1) << "every row hidden until its value arrives";

    w.advance(249);
    EXPECT_EQ(w.framesReceived(), 0) << "the first request goes one period after connect";
    w.advance(1);
    ASSERT_EQ(w.framesReceived(), 1);
    EXPECT_EQ(w.lastItems(), "R47=00000101:00000004;");
    EXPECT_EQ(w.sim.recorder().receivedFrames().last().request->meter, "01");
    EXPECT_FALSE(w.state().bPollPending) << "the block-2 answer ends the cycle";

    Profile& profile = w.profile();
    EXPECT_EQ(profile.ReportItem(0).Value, "12.5");
    EXPECT_EQ(profile.ReportItem(0).EU, "Hz");
    EXPECT_EQ(profile.ReportItem(0).Counts, "100");
    EXPECT_EQ(profile.ParameterID(P(324), "00"), "12.5") << "status id = report id + 300";
    const auto meter = profile.Meters()->Item(1);
    EXPECT_EQ(meter->ReportItem(0).Value, "70.123");
    EXPECT_EQ(profile.ParameterID(P(316), "01"), "70.123");
    EXPECT_EQ(meter->ReportItem(26).Value, "14.7");
    EXPECT_EQ(profile.Meters()->Item(2)->ReportItem(0).Value, "") << "only the shown meter";

    // Rows, names and formats: "Temperature" has two decimals built in, the others the grid's
    // whole numbers.
    EXPECT_EQ(w.grdStatus().Rows(), 4);
    const struct {
        int16_t item;
        const char* name;
        const char* value;
        const char* eu;
        const char* counts;
    } rows[] = {{0, "Frequency Out 1", "13", "Hz", "100"},
                {16, "Temperature", "70.12", "F", "200"},
                {42, "Pressure", "15", "PSIA", "300"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(w.cell(row.item, 0), row.name);
        EXPECT_EQ(w.cell(row.item, 1), row.value);
        EXPECT_EQ(w.cell(row.item, 2), row.eu);
        EXPECT_EQ(w.cell(row.item, 3), row.counts);
    }
    EXPECT_EQ(w.busColour(), kGreen);
    EXPECT_EQ(w.main->statusText(), "Connected to ZEQ (BusID:05)");

    w.advance(250);
    EXPECT_EQ(w.framesReceived(), 2) << "each period asks again once answered";
}

TEST_F(StatusPolling, DeviceSwitchesTheReportStyleBothWays) {
    // Device row 0 has pid 24 and meter row 0 pid 16: the old-style cycle ends on pid 24.
    w.device->oldReportStyle = true;
    w.device->statusItems = {"R10=70.5:F:200}", "R18=12.5:Hz:100}"};
    w.connect();
    w.advance(250);
    ASSERT_EQ(w.framesReceived(), 2);
    EXPECT_EQ(w.sim.recorder().receivedFrames()[0].request->items[0].id, 47);
    EXPECT_EQ(w.lastItems(), "R0=?;") << "the pending poll asked again at once, as run poll";
    EXPECT_TRUE(w.state().bOldReportStyle);
    EXPECT_TRUE(w.profile().OldReportStyle());
    EXPECT_FALSE(w.state().bPollPending);
    EXPECT_EQ(w.grdStatus().Count(), 30);
    EXPECT_EQ(w.cell(6, 0), "Temperature");
    EXPECT_EQ(w.cell(6, 1), "70.50") << "index 6 has two decimals built in";
    EXPECT_EQ(w.cell(0, 1), "13");
    EXPECT_EQ(w.profile().ParameterID(P(316), "01"), "70.5:F:200");
    EXPECT_EQ(w.profile().ParameterID(P(324), "00"), "12.5:Hz:100");
    EXPECT_EQ(w.busColour(), kGreen);

    w.advance(250);
    EXPECT_EQ(w.lastItems(), "R0=?;") << "the old style goes on";

    // Back to masks: the run poll is answered "OK".
    w.device->oldReportStyle = false;
    w.advance(250);
    EXPECT_FALSE(w.state().bOldReportStyle);
    EXPECT_FALSE(w.profile().OldReportStyle());
    EXPECT_EQ(w.lastItems(), "R47=00000101:00000004;");
    EXPECT_EQ(w.grdStatus().Count(), 54);
    EXPECT_EQ(w.cell(42, 0), "Pressure");
    EXPECT_FALSE(w.state().bPollPending);
}

TEST_F(StatusPolling, FirmwareChecksumAnswersAskForTheTableChecksumAndStayOutOfTheGrid) {
    w.device->reportItems.clear();  // the device's own answers, not the scripted ones
    w.device->profile()->setFirmwareProgramChecksum("1A2B");
    w.device->profile()->setFirmwareTableChecksum("3C4D");
    w.connect();
    w.main->comm().RequestStatus("05", "01", "00000000:00008000");
    ASSERT_TRUE(test::waitUntil([&] { return w.profile().FirmwareTableChecksum() == "3C4D"; }));
    QTest::qWait(100);
    EXPECT_EQ(w.profile().FirmwareProgramChecksum(), "1A2B");
    ASSERT_EQ(w.framesReceived(), 2) << "one request for the table checksum, nothing after it";
    EXPECT_EQ(w.lastItems(), "R47=00000000:00010000;");
    EXPECT_EQ(w.grdStatus().Rows(), 1);
}

TEST_F(StatusPolling, DisconnectStopPollAndTheLinkErrorsDisconnect) {
    TVcomm& comm = w.main->comm();
    w.connect();
    w.advance(250);
    ASSERT_TRUE(comm.PortOpen());

    // A link error stops polling and leaves the port alone.
    w.editor().Disconnect();
    EXPECT_EQ(w.cmdConnect().text(), "Connect");
    EXPECT_EQ(w.busColour(), kRed);
    EXPECT_EQ(w.main->statusText(), "Connected to ZEQ (BusID:05)") << "no status text";
    EXPECT_TRUE(comm.PortOpen());
    EXPECT_EQ(w.timers().runningCount(), 0u);

    // Stop Poll while disconnected still says so and closes the port.
    w.editor().StopPoll();
    EXPECT_EQ(w.main->statusText(), "Disconnected from ZEQ (BusID:05)");
    EXPECT_FALSE(comm.PortOpen());

    w.connect();
    w.advance(250);
    const qsizetype frames = w.framesReceived();
    QTest::mouseClick(&w.cmdConnect(), Qt::LeftButton);
    EXPECT_EQ(w.cmdConnect().text(), "Connect");
    EXPECT_EQ(w.main->statusText(), "Disconnected from ZEQ (BusID:05)");
    EXPECT_FALSE(comm.PortOpen());
    w.advance(1000);
    EXPECT_EQ(w.framesReceived(), frames) << "no poll after disconnect";
}

TEST_F(StatusPolling, ARefusedRequestIsALinkErrorThatStopsPolling) {
    w.connect();
    w.txtBusID().setText("G5");  // no hexadecimal bus id: the link refuses the frame
    w.advance(250);
    EXPECT_EQ(w.framesReceived(), 0);
    EXPECT_EQ(w.cmdConnect().text(), "Connect");
    EXPECT_EQ(w.busColour(), kRed);
    // Nothing went on the line: it is no communication error.
    EXPECT_EQ(w.main->statusText(), "Bus id must be one or two hexadecimal digits");
    EXPECT_TRUE(w.main->tbConnections().isEnabled());
    EXPECT_EQ(w.timers().runningCount(), 0u);
}

TEST_F(StatusPolling, ADeviceThatStopsAnsweringTurnsRedThenGreenAgain) {
    w.connect();
    w.advance(250);
    ASSERT_EQ(w.busColour(), kGreen);

    w.sim.faults().dropFirst[{'R', 47}] = 1000;
    const qsizetype before = w.framesReceived();
    w.advance(250);
    EXPECT_TRUE(w.state().bPollPending);
    QTest::qWait(700);
    EXPECT_EQ(w.framesReceived(), before + 1) << "the link does not resend a poll";
    // The link's wait (learnt of a device that answers at once) passed: each poll asks again.
    w.advance(250);
    w.advance(250);
    EXPECT_EQ(w.framesReceived(), before + 3);
    EXPECT_EQ(w.busColour(), kGreen) << "two periods are not yet silence";
    w.advance(250);
    EXPECT_EQ(w.busColour(), kRed);
    EXPECT_EQ(w.main->statusText(), "No answer from ZEQ (BusID:05)");
    const qsizetype asked = w.framesReceived();

    w.sim.faults().dropFirst.clear();
    w.advance(250);
    EXPECT_GT(w.framesReceived(), asked) << "the next tick asks again";
    EXPECT_EQ(w.busColour(), kGreen);
    EXPECT_EQ(w.main->statusText(), "Connected to ZEQ (BusID:05)");
}

// A device slower than the poll period and the answer time setting is asked once a poll: the
// poll waits the link's wait for its answer, and never calls the device silent.
TEST(StatusPollingSlow, ASlowDeviceIsAskedOnceAPollAndNeverCalledSilent) {
    for (const int delayMs : {400, 1000}) {
        PolledMainWindow w;
        w.loadThreeItems();
        w.sim.faults().replyDelayMs = delayMs;
        w.connect("250");
        for (int tick = 0; tick < 20; ++tick) {
            w.timers().advance(250);
            QTest::qWait(250);
            EXPECT_NE(w.main->statusText(), "No answer from ZEQ (BusID:05)") << delayMs;
            EXPECT_NE(w.busColour(), kRed) << delayMs << " ms, tick " << tick;
        }
        const auto& requests = w.sim.recorder().receivedFrames();
        ASSERT_GE(requests.size(), 3) << delayMs;
        for (qsizetype i = 1; i < requests.size(); ++i)
            EXPECT_GE(requests[i].atUs - requests[i - 1].atUs, delayMs * 1000)
                << delayMs << " ms: request " << i << " went before the answer to the last";
    }
}

// A device that turns ten times slower than the link learnt: each poll whose wait passed is
// asked again with a wait twice as long, and none goes while an answer is owed within it, so
// that after a few copies requests and answers pair up again, one request per answer.
TEST(StatusPollingSlow, ADeviceThatTurnsSlowerIsAskedOnceMoreThenWaitedFor) {
    PolledMainWindow w;
    w.loadThreeItems();
    w.connect("250");
    for (int tick = 0; tick < 4; ++tick) {
        w.timers().advance(250);
        QTest::qWait(50);
    }
    const qsizetype fast = w.sim.recorder().receivedFrames().size();
    ASSERT_GE(fast, 3);
    w.sim.faults().replyDelayMs = 1000;
    for (int tick = 0; tick < 40; ++tick) {
        w.timers().advance(250);
        QTest::qWait(250);
    }
    const auto& requests = w.sim.recorder().receivedFrames();
    ASSERT_GE(requests.size(), fast + 4);
    int early = 0;  // requests that went before the answer to the one before could come
    for (qsizetype i = fast; i < requests.size(); ++i)
        if (requests[i].atUs - requests[i - 1].atUs < 1000 * 1000) ++early;
    EXPECT_LE(early, 4);
    for (qsizetype i = requests.size() - 3; i < requests.size(); ++i)
        EXPECT_GE(requests[i].atUs - requests[i - 1].atUs, 1000 * 1000) << i;
    EXPECT_EQ(w.main->statusText(), "Connected to ZEQ (BusID:05)");
    EXPECT_NE(w.busColour(), kRed);
}

TEST_F(StatusPolling, ATcpDropTurnsRedAndTheNextPollReconnects) {
    w.connect();
    w.advance(250);
    ASSERT_EQ(w.busColour(), kGreen);
    w.sim.closeConnection();
    ASSERT_TRUE(test::waitUntil([&] { return w.busColour() == kRed; }));
    EXPECT_EQ(w.main->statusText(), "No answer from ZEQ (BusID:05)");
    EXPECT_EQ(w.cmdConnect().text(), "Disconnect") << "polling goes on";

    w.advance(250);
    EXPECT_TRUE(w.sim.connected());
    EXPECT_EQ(w.busColour(), kGreen);
    EXPECT_FALSE(w.state().bPollPending);
}

TEST_F(StatusPolling, RightClickMenuCopiesTheShownItemsAndSetsDecimals) {
    const QDateTime now(QDate(2026, 5, 6), QTime(7, 8, 9));
    w.fixture.services.clock.set(now);
    w.control<QLineEdit>("txtZEQSerialNumber").setText("SN-77");
    w.connect();
    w.advance(250);
    ASSERT_EQ(w.grdStatus().Rows(), 4);

    FlexGrid& cells = *w.grdStatus().findChild<FlexGrid*>();
    const auto rowCentre = [&](int row) {
        return cells.visualItemRect(cells.item(row - 1, 0)).center();
    };
    QTest::mouseClick(cells.viewport(), Qt::RightButton, {}, rowCentre(1));
    QMenu& menu = w.main->DisplayMenu();
    ASSERT_TRUE(menu.isVisible()) << "the status menu pops up";
    menu.hide();
    w.main->findChild<QAction*>("mnuCopyStatus")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Status\r\n\tSN: SN-77\t" + GeneralDate::Text(now) +
                  "\r\nItem\tValue\tCount\tEU\t\r\n"
                  "Frequency Out 1\t12.5\t100\tHz\r\n"
                  "Temperature\t70.123\t200\tF\r\n"
                  "Pressure\t14.7\t300\tPSIA\r\n");

    // Rows 1 to 3 chosen (from the bottom up) take two decimals, stored by item index.
    QTest::mouseClick(cells.viewport(), Qt::RightButton, {}, rowCentre(3));
    QTest::mouseClick(cells.viewport(), Qt::RightButton, Qt::ShiftModifier, rowCentre(1));
    menu.hide();
    w.main->findChild<QAction*>("mnuDecimals2")->trigger();
    EXPECT_EQ(w.cell(0, 1), "12.50");
    EXPECT_EQ(w.cell(42, 1), "14.70");
    const SettingsStore settings;
    const QString key = w.state().sRegBase + "\\options\\statusdecimals";
    for (const char* item : {"0", "16", "42"})
        EXPECT_EQ(settings.ReadLong(SettingsStore::Hive::CurrentUser, key, item, -2), 2) << item;
    EXPECT_EQ(settings.ReadLong(SettingsStore::Hive::CurrentUser, key, "17", -2), -2);
}

TEST(StatusPollSampleRate, WholeMillisecondsFrom100To6000000) {
    const struct {
        const char* text;
        bool seconds;
        std::optional<int32_t> rate;
    } cases[] = {
        {"250", false, 250},     {"2", true, 2000},       {"100", false, 100},
        {"99", false, {}},       {"6000000", false, 6000000}, {"6000", true, 6000000},
        {"6001", true, {}},      {"0.05", true, {}},      {"250.4", false, 250},
        {"", false, {}},         {"fast", false, {}},     {"-250", false, {}},
        {"1E+300", true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusPoll::SampleRate(c.text, c.seconds), c.rate) << c.text << " " << c.seconds;
}

TEST_F(StatusPolling, ConnectRefusesARateOutOfRangeAndWaitsARateInSeconds) {
    w.connect("20", false);
    EXPECT_EQ(w.fixture.services.dialogs.prompts(),
              QStringList{"Samplerate must be between 100ms and 6,000,000ms!"});
    EXPECT_EQ(w.cmdConnect().text(), "Connect");
    EXPECT_FALSE(w.editor().Connected());
    EXPECT_EQ(w.timers().runningCount(), 0u);

    w.connect("2", true);
    w.advance(1999);
    EXPECT_EQ(w.framesReceived(), 0);
    w.advance(1);
    EXPECT_EQ(w.framesReceived(), 1);
}

TEST(StatusPollingWithoutMeter, PollsMeter00AndStoresOnlyDeviceItems) {
    PolledMainWindow w;
    w.load([](Profile& profile) {
        profile.ReportItemSetEnabled(0, true);
        profile.Meters()->Remove(2);
        profile.Meters()->Remove(1);
    });
    ASSERT_EQ(w.editor().MeterListNumber(), 0);
    w.device->reportItems = {"R01=12.5:Hz:100:100}", "R01=70.1:F:200:1}"};
    w.connect();
    w.advance(250);
    w.advance(250);
    ASSERT_EQ(w.framesReceived(), 2) << "every cycle ends";
    EXPECT_EQ(w.sim.recorder().receivedFrames().last().request->meter, "00");
    EXPECT_EQ(w.lastItems(), "R47=00000100:00000000;");
    EXPECT_EQ(w.profile().ReportItem(0).Value, "12.5");
    EXPECT_EQ(w.cell(16, 1), "70.10") << "shown, stored nowhere";
    EXPECT_TRUE(w.fixture.services.dialogs.prompts().isEmpty());
    EXPECT_EQ(w.errorRows(), 0);
}

TEST_F(StatusPolling, DeviceClockIsReadAndSetAndReachesTheOptionsWindowOnlyWhileItIsShown) {
    w.device->setValue(229, "00", "2026-07-08T09:10:11:000");
    w.txtBusID().setText("05");
    frmOptions& options = w.main->Options();
    options.show();
    w.timers().advance(1000);  // the clock page asks once
    QLineEdit& current = *options.findChild<QLineEdit*>("txtRTCcurrent");
    ASSERT_TRUE(test::waitUntil([&] { return current.text() == "2026-07-08T09:10:11:000"; }))
        << "longer than the box takes typed";
    current.clear();
    QTest::keyClicks(&current, QStringLiteral("2026-07-08T09:10:11:000"));
    EXPECT_EQ(current.text(), "2026-07-08T09:10:11:") << "at most 20 typed characters";
    current.setText(QStringLiteral("2026-07-08T09:10:11:000"));

    // Set, ticked for the computer's clock, sends its time once a technician is logged in.
    w.state().bLoggedIn = true;
    QTest::mouseClick(options.findChild<QPushButton*>("cmdRTC"), Qt::LeftButton);
    const QByteArray stamp = modTime::TimeStamp(w.fixture.services.clock).toLatin1();
    EXPECT_TRUE(test::waitUntil([&] { return w.device->value(229, "00") == stamp; }));

    options.hide();
    w.device->setValue(229, "00", "2026-07-08T09:10:12:000");
    w.main->comm().RequestProfileRead("05", "00", P::pid_RTC);
    QTest::qWait(300);
    EXPECT_EQ(current.text(), "2026-07-08T09:10:11:000") << "a hidden window is not filled";
}

// The clock page's read of a slow device backs off as a transfer's frames do (the next copy
// after three, then nine times the wait): a device answering after 300 ms is asked twice, one
// answering after 1000 ms three times, and the clock shows what it answered.
TEST(StatusPollingClock, TheClockReadOfASlowDeviceBacksOff) {
    for (const auto& [delayMs, copies] : {std::pair(300, 2), std::pair(1000, 3)}) {
        PolledMainWindow w;
        w.loadThreeItems();
        w.device->setValue(229, "00", "2026-07-08T09:10:11:000");
        w.sim.faults().replyDelayMs = delayMs;
        w.txtBusID().setText("05");
        frmOptions& options = w.main->Options();
        options.show();
        w.timers().advance(1000);  // the clock page asks once
        QLineEdit& current = *options.findChild<QLineEdit*>("txtRTCcurrent");
        ASSERT_TRUE(test::waitUntil([&] { return !current.text().isEmpty(); })) << delayMs;
        QTest::qWait(delayMs);  // the answers to the copies come, and no copy goes after them
        EXPECT_EQ(current.text(), "2026-07-08T09:10:11:000") << delayMs;
        int reads = 0;
        for (const auto& received : w.sim.recorder().receivedFrames())
            reads += received.frame.contains("PE5=?") ? 1 : 0;
        EXPECT_EQ(reads, copies) << delayMs;
    }
}

}  // namespace

namespace {

// A device whose profile asks for no report item answers every poll with a frame of no items,
// in either report style: the status line says so and where to choose items, not "No answer",
// and the bus id box shows the device answering.
TEST(StatusPollingNoItems, APollAnsweredWithNoItemsSaysSo) {
    for (const bool oldStyle : {false, true}) {
        PolledMainWindow w;
        w.load([](Profile&) {});
        w.device->oldReportStyle = oldStyle;
        w.state().bOldReportStyle = oldStyle;
        w.connect();
        for (int tick = 0; tick < 4; ++tick) w.advance(250);
        EXPECT_EQ(w.framesReceived(), 4) << "every tick asks, none waits for an answer";
        EXPECT_EQ(w.lastItems(), oldStyle ? "R0=?;" : "R47=00000000:00000000;");
        EXPECT_EQ(w.main->statusText(),
                  "The ZEQ reports no items: choose report items in Options > Report Display");
        EXPECT_EQ(w.busColour(), kGreen);
        EXPECT_FALSE(w.state().bPollPending);
    }
}

}  // namespace
