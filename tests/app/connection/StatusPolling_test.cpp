#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>

#include "app/connection/StatusPoll.h"
#include "tests/app/connection/PolledMainWindow.h"

using namespace zeq;
using zeq::test::PolledMainWindow;

namespace {

using P = ProfileParameterID;
const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);

// Device row 0 "Frequency Out 1" (block 1, 0x100), meter row 0 "Temperature" (block 1, 0x1)
// and meter row 26 "Pressure" (block 2, 0x4) of meter 1: the cycle ends on block 2, 0x4.
void threeItems(Profile& profile) {
    profile.ReportItemSetEnabled(0, true);
    auto first = profile.Meters()->Item(1);
    first->ReportItemSetEnabled(0, true);
    first->ReportItemSetEnabled(26, true);
}

class StatusPolling : public ::testing::Test {
protected:
    void SetUp() override {
        w.load(threeItems);
        w.device->reportItems = {"R01=12.5:Hz:100:100}", "R01=70.123:F:200:1}",
                                 "R02=14.7:PSIA:300:4}"};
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

}  // namespace
