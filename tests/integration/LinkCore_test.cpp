#include <gtest/gtest.h>

#include "LinkRig.h"
#include "common/Notifier.h"
#include "common/SettingsStore.h"

namespace zeq::test {
namespace {

class LinkCore : public ::testing::TestWithParam<Wire> {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.connectLink()) << "link could not be set up";
        rig.device.setValue(5, "00", "01");
        rig.device.setValue(9, "00", "3.2.1");
    }
    bool profileEvents(int n) {
        return LinkRig::waitUntil([&] { return rig.entries("Profile:").size() >= n; });
    }
    RecordingNotifier boxes;
    LinkRig rig{GetParam()};
};

TEST_P(LinkCore, SingleReadsAndWritesAreAnswered) {
    rig.comm.RequestProfileRead("1", "00", ProfileParameterID(9));
    ASSERT_TRUE(profileEvents(1));
    rig.comm.RequestProfileWriteValue("01", "00", ProfileParameterID(229), "12/15/2026 04:00:00");
    ASSERT_TRUE(LinkRig::waitUntil([&] { return !rig.entries("ProfileOk").isEmpty(); }));
    EXPECT_EQ(rig.log, QStringList({"commReceived:01|00|0100P09=3.2.1}", "Profile:01|00|3.2.1|9",
                                    "commReceived:01|00|0100PE5=OK}", "ProfileOk:01|00|229"}));
    EXPECT_EQ(rig.device.value(229, "00"), "12/15/2026 04:00:00");
    EXPECT_TRUE(boxes.messages().isEmpty()) << boxes.messages().join("; ").toStdString();
}

TEST_P(LinkCore, DroppedAnswersAreResent) {
    rig.sim.faults().dropFirst[{'P', 5}] = 2;
    const qint64 askedUs = rig.sim.recorder().nowUs();
    rig.comm.RequestProfileRead("01", "00", ProfileParameterID(5));
    ASSERT_TRUE(profileEvents(1));
    const auto& received = rig.sim.recorder().receivedFrames();
    ASSERT_EQ(received.size(), 3);
    EXPECT_EQ(received[1].frame, received[0].frame);
    EXPECT_EQ(received[2].frame, received[0].frame);
    // Resend k leaves no sooner than k times 100 ms after the request (a coarse timer may fire
    // a little early). Measured from the request, since a busy machine can delay any arrival.
    EXPECT_GE(received[1].atUs - askedUs, 90000);
    EXPECT_GE(received[2].atUs - askedUs, 180000);
}

TEST_P(LinkCore, FramesSplitJoinedOrFollowedByLfAreRead) {
    const auto check = [&](const char* what) {
        rig.log.clear();
        rig.comm.RequestProfileRead("01", "00", ProfileParameterID(9));
        EXPECT_TRUE(profileEvents(1)) << what;
        EXPECT_EQ(rig.entries("Profile:"), QStringList({"Profile:01|00|3.2.1|9"})) << what;
    };
    rig.sim.faults().splitInto = 5;
    check("split");
    rig.sim.faults().splitInto = 1;
    rig.sim.faults().lfAfterCr = true;
    check("LF after CR");
    rig.sim.faults().lfAfterCr = false;
    rig.sim.faults().replyDelayMs = 50;
    check("delayed");
}

TEST_P(LinkCore, BadChecksumRaisesCommReceivedBadAndSendError) {
    rig.sim.faults().checksum = sim::SimCodec::ChecksumStyle::Wrong;
    rig.comm.RequestProfileRead("01", "00", ProfileParameterID(9));
    ASSERT_TRUE(LinkRig::waitUntil([&] { return !rig.entries("sendError").isEmpty(); }));
    EXPECT_EQ(rig.entries("commReceivedBad").size(), 1);
    EXPECT_EQ(rig.entries("sendError"),
              QStringList({"sendError:01|A reply of the ZEQ failed its checksum"}));
    EXPECT_TRUE(rig.entries("Profile:").isEmpty());
}

// Another device's answer answers nothing asked: it is named, and the request goes again until
// its own device answers.
TEST_P(LinkCore, AnAnswerFromAnotherBusIdIsIgnoredAndNamed) {
    rig.sim.faults().answerAsBus = "07";
    rig.comm.RequestProfileRead("01", "00", ProfileParameterID(9));
    ASSERT_TRUE(
        LinkRig::waitUntil([&] { return rig.sim.recorder().receivedFrames().size() >= 2; }));
    rig.sim.faults().answerAsBus.clear();
    ASSERT_TRUE(profileEvents(1));
    EXPECT_EQ(rig.entries("Profile:"), QStringList({"Profile:01|00|3.2.1|9"}));
    const QStringList ignored = rig.entries("replyIgnored");
    ASSERT_FALSE(ignored.isEmpty());
    EXPECT_EQ(ignored.first(),
              "replyIgnored:07|a frame from bus 07 while bus 01 was asked; ignored");
    EXPECT_TRUE(rig.entries("commReceived:07").isEmpty());
}

TEST_P(LinkCore, ConsoleLinesReachTheHost) {
    rig.comm.CommandHeader_Set({"V"});
    rig.sim.setConsoleReply("ver", "V 3.2.1\r\n");
    rig.comm.Send("ver\r");
    ASSERT_TRUE(LinkRig::waitUntil([&] { return !rig.entries("CommandReceived").isEmpty(); }));
    EXPECT_EQ(rig.entries("CommandReceived"), QStringList({"CommandReceived:V|V 3.2.1\r\n"}));
}

TEST_P(LinkCore, ConsoleRequestsAreAnsweredByTheirDeviceALineAnItem) {
    rig.comm.CommandHeader_Set({"P", "R"});
    rig.comm.Send("0700P09=?\r\n");  // no device 07: no answer
    rig.comm.Send("0100P09=?\r\n");
    rig.comm.Send("0100R2F=00000000:00008000\r\n");
    ASSERT_TRUE(LinkRig::waitUntil([&] { return rig.entries("CommandReceived").size() == 2; }));
    LinkRig::pause(200);
    EXPECT_EQ(
        rig.entries("CommandReceived"),
        QStringList({"CommandReceived:P|P09=3.2.1\r\n", "CommandReceived:R|R02=:hex:0:8000\r\n"}));
    EXPECT_TRUE(rig.entries("Status").isEmpty()) << "console lines are not reply frames";
}

INSTANTIATE_TEST_SUITE_P(Wires, LinkCore, ::testing::Values(Wire::Tcp, Wire::Serial),
                         [](const auto& info) {
                             return info.param == Wire::Tcp ? "Tcp" : "Serial";
                         });

TEST(LinkCoreTcp, PeerCloseRaisesOffline) {
    LinkRig rig(Wire::Tcp);
    ASSERT_TRUE(rig.connectLink());
    ASSERT_TRUE(LinkRig::waitUntil([&] { return rig.sim.connected(); }));
    rig.sim.closeConnection();
    ASSERT_TRUE(LinkRig::waitUntil([&] { return !rig.entries("Offline").isEmpty(); }));
    EXPECT_FALSE(rig.comm.PortOpen());
    // The next request connects again.
    rig.device.setValue(9, "00", "3.2.1");
    rig.comm.RequestProfileRead("01", "00", ProfileParameterID(9));
    EXPECT_TRUE(LinkRig::waitUntil([&] { return !rig.entries("Profile:").isEmpty(); }));
}

TEST(LinkCoreTcp, RefusedConnectionRaisesSendErrorAndOffline) {
    LinkRig rig(Wire::Tcp);
    rig.comm.setRemoteIP("127.0.0.1");
    rig.comm.setPort(1);  // nothing listens there
    EXPECT_FALSE(rig.comm.SendTo("01", "00", "P05=?"));
    ASSERT_EQ(rig.log.size(), 2);
    EXPECT_TRUE(rig.log[0].startsWith("sendError:0|"));
    EXPECT_EQ(rig.log[1], "Offline:01");
}

TEST(LinkCoreSerial, PortThatCannotBeOpenedRaisesSendErrorWithBusIdZero) {
    LinkRig rig(Wire::Serial);
    SettingsStore().WriteString(SettingsStore::Hive::CurrentUser,
                                SettingsStore::DefaultRoot + "\\options\\ports", "12",
                                "/nonexistent/tty");
    rig.comm.setRS232Connection(true);
    rig.comm.setPort(12);
    ASSERT_EQ(rig.log.size(), 1);
    EXPECT_TRUE(rig.log[0].startsWith("sendError:0|")) << rig.log[0].toStdString();
    EXPECT_FALSE(rig.comm.PortOpen());
}

TEST(LinkCoreSerial, LineRateDelaySlowsTheReply) {
    LinkRig rig(Wire::Serial);
    ASSERT_TRUE(rig.connectLink());
    rig.sim.faults().lineRateBaud = 1200;  // 120 bytes a second
    rig.device.setValue(9, "00", QByteArray(24, 'c'));
    rig.comm.RequestProfileRead("01", "00", ProfileParameterID(9));
    const qint64 start = rig.sim.recorder().nowUs();
    ASSERT_TRUE(LinkRig::waitUntil([&] { return !rig.entries("Profile:").isEmpty(); }));
    // "$0100P09=" + 24 + "}" + checksum + CR = 37 bytes: at least 0.3 s on the line.
    EXPECT_GE(rig.sim.recorder().nowUs() - start, 37 * 10 * 1000000LL / 1200 - 20000);
}

}  // namespace
}  // namespace zeq::test
