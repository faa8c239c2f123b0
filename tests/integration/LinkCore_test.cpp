#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSerialPort>
#include <functional>

#include "LinkRig.h"
#include "common/Notifier.h"
#include "common/SettingsStore.h"
#include "profile/Profile.h"
#include "tests/profile/SampleProfile.h"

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

// A serial port that does not open names itself, by number and device path, and what is wrong,
// with bus id "0": a path that does not exist, a number no port stands for, a port another
// program holds, named by a link or by its own path under /dev. (No permission cannot be tried
// here: the tests may run as root.)
TEST(LinkCoreSerial, APortThatCannotBeOpenedIsNamedWithWhatIsWrong) {
    LinkRig rig(Wire::Serial);
    ASSERT_TRUE(rig.connectLink());
    rig.comm.setPortOpen(false);
    const QString pty = QFileInfo(rig.socat->hostSide()).symLinkTarget();
    ASSERT_TRUE(pty.startsWith("/dev/")) << pty.toStdString();
    const auto map = [](const char* number, const QString& path) {
        SettingsStore().WriteString(SettingsStore::Hive::CurrentUser,
                                    SettingsStore::DefaultRoot + "\\options\\ports", number, path);
    };
    map("12", "/nonexistent/tty");
    map("13", pty);
    const struct {
        const char* name;
        int16_t port;
        QString held;  // the path another program holds the port by
        QString error;
    } cases[] = {
        {"a path that does not exist", 12, "",
         "Serial port 12 (/nonexistent/tty) is not found: check that its adapter is plugged in"},
        {"a number no port stands for", 28, "",
         "Serial port 28 is not found: this computer has no serial port of that number"},
        {"a port in use", LinkRig::SerialPortNumber, rig.socat->hostSide(),
         "Serial port 9 (" + rig.socat->hostSide() + ") is in use by another program"},
        {"a port under /dev in use", 13, pty,
         "Serial port 13 (" + pty + ") is in use by another program"},
    };
    for (const auto& c : cases) {
        QSerialPort holder(c.held);
        if (!c.held.isEmpty()) {
            ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << c.name;
        }
        rig.log.clear();
        rig.comm.setPort(c.port);
        EXPECT_EQ(rig.log, QStringList{"sendError:0|" + c.error}) << c.name;
        EXPECT_FALSE(rig.comm.PortOpen()) << c.name;
    }
    // Held by no other program, the port opens.
    rig.log.clear();
    rig.comm.setPort(LinkRig::SerialPortNumber);
    EXPECT_TRUE(rig.comm.PortOpen());
    EXPECT_EQ(rig.log, QStringList());
}

// A connection chosen away from the serial port lets go of it at once, so another program opens
// it; chosen again, the port opens on the next request, which the device answers.
TEST(LinkCoreSerial, AConnectionChosenAwayFromThePortLetsGoOfIt) {
    LinkRig rig(Wire::Serial);
    ASSERT_TRUE(rig.connectLink());
    const auto othersMayOpen = [&] {
        QSerialPort other(rig.socat->hostSide());
        return other.open(QIODevice::ReadWrite);
    };
    EXPECT_FALSE(othersMayOpen());
    rig.comm.setConnection(false, "127.0.0.1", LinkRig::SerialPortNumber);
    EXPECT_TRUE(othersMayOpen());
    rig.comm.setConnection(true, "127.0.0.1", LinkRig::SerialPortNumber);
    EXPECT_TRUE(othersMayOpen()) << "nothing opens until it is used";
    rig.device.setValue(9, "00", "3.2.1");
    rig.comm.RequestProfileRead("01", "00", ProfileParameterID(9));
    EXPECT_TRUE(LinkRig::waitUntil([&] { return !rig.entries("Profile:").isEmpty(); }));
    EXPECT_FALSE(othersMayOpen());
    EXPECT_EQ(rig.entries("sendError"), QStringList());
}

// A serial port that goes while in use (its adapter unplugged: here the pseudo-terminal pair
// ends) is named as gone, at once: idle, during a read and during a write, which also says what
// it left on the device.
TEST(LinkCoreSerial, APortThatGoesWhileInUseIsNamedAsGone) {
    const QString gone = " is gone: it was unplugged or removed while in use";
    const struct {
        const char* name;
        std::function<void(TVcomm&)> start;
        qsizetype steps;  // the progress it makes before the port goes
        QString bus;
        QString tail;
    } cases[] = {
        {"idle", [](TVcomm&) {}, 0, "0", ""},
        {"a read", [](TVcomm& comm) { comm.RequestProfileReadAll("01"); }, 1, "01", ""},
        {"a write",
         [](TVcomm& comm) {
             auto profile = std::make_shared<Profile>();
             sample::fillProfile(*profile, 2, 5);
             profile->setBusID("01");
             comm.RequestProfileWriteAll(profile);
         },
         6, "01", ". The ZEQ was erased and is partly written: "},
    };
    for (const auto& c : cases) {
        LinkRig rig(Wire::Serial);
        ASSERT_TRUE(rig.connectLink()) << c.name;
        rig.sim.faults().lineRateBaud = 9600;  // long enough to be cut short
        const QString port = "Serial port 9 (" + rig.socat->hostSide() + ")";
        c.start(rig.comm);
        ASSERT_TRUE(LinkRig::waitUntil([&] {
            return rig.entries("ProfileProgress").size() >= c.steps;
        })) << c.name;
        rig.socat.reset();
        ASSERT_TRUE(LinkRig::waitUntil([&] { return !rig.entries("sendError").isEmpty(); }))
            << c.name;
        const QStringList errors = rig.entries("sendError");
        ASSERT_EQ(errors.size(), 1) << c.name << ": " << errors.join('|').toStdString();
        EXPECT_TRUE(errors.front().startsWith("sendError:" + c.bus + "|" + port + gone + c.tail))
            << c.name << ": " << errors.front().toStdString();
        EXPECT_FALSE(rig.comm.PortOpen()) << c.name;
        LinkRig::pause(300);  // nothing more is told of it
        EXPECT_EQ(rig.entries("sendError").size(), 1) << c.name;
    }
}

// A reply frame split in two, its halves apart as a network-backed serial port or a USB adapter
// under load may hold them, is read whole while the gap stays within the byte silence (500 ms and
// a few characters), at 9600 and at 115200 baud; past it the frame is cut off and named.
TEST(LinkCoreSerial, AFrameSplitApartIsReadWholeWithinTheByteSilence) {
    const struct {
        int32_t baud;
        int gapMs;
        bool whole;
    } cases[] = {{9600, 60, true},    {9600, 400, true},    {9600, 800, false},
                 {115200, 60, true},  {115200, 400, true},  {115200, 800, false}};
    for (const auto& c : cases) {
        LinkRig rig(Wire::Serial);
        ASSERT_TRUE(rig.connectLink());
        rig.comm.setbaud(c.baud);
        rig.sim.faults().lineRateBaud = c.baud;
        rig.sim.faults().splitInto = 2;
        rig.sim.faults().splitGapMs = c.gapMs;
        rig.device.setValue(9, "00", "3.2.1");
        rig.comm.RequestProfileRead("01", "00", ProfileParameterID(9));
        const std::string what = std::to_string(c.baud) + " " + std::to_string(c.gapMs);
        ASSERT_TRUE(LinkRig::waitUntil([&] {
            return !rig.entries("Profile:").isEmpty() || !rig.entries("replyIgnored").isEmpty();
        })) << what;
        EXPECT_EQ(rig.entries("Profile:"),
                  c.whole ? QStringList{"Profile:01|00|3.2.1|9"} : QStringList())
            << what;
        const QStringList ignored = rig.entries("replyIgnored");
        EXPECT_EQ(ignored.size(), c.whole ? 0 : 1) << what;
        if (!c.whole && !ignored.isEmpty()) {
            EXPECT_TRUE(ignored.front().contains("cut off before its end"))
                << ignored.front().toStdString();
        }
    }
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
