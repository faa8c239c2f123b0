/*
 * Tests how TVcomm sends: what it frames or refuses, when a frame waits or goes again, and how the
 * port and its properties behave. LinkHarness stands in for the line: built with true it records
 * writes in h.serialPort, otherwise in h.socket, and events land in h.log in the order they are
 * raised. Time is moved with h.clock->advance, so a test can step to one millisecond before a
 * deadline and then across it. A serial line postpones sends for a while after a reply, and frames
 * left unanswered go again with growing waits.
 */
#include <gtest/gtest.h>

#include "LinkHarness.h"
#include "common/Notifier.h"
#include "common/SettingsStore.h"
#include "link/LinkFrame.h"
#include "link/LinkIntervals.h"

namespace zeq::test {
namespace {

QByteArray frame(const char* bus, const char* meter, const char* items) {
    return LinkFrame::request(bus, meter, items);
}

TEST(TVcommSend, SendToFramesAndWritesWithWatchCommFirst) {
    LinkHarness h(false, true);
    h.openLink();
    EXPECT_TRUE(h.comm->SendTo("5", "01", "P05=?"));
    const QString sent = QString::fromLatin1(frame("05", "01", "P05=?"));
    // The whole log is compared, so the order counts: the watcher is told of the frame before it
    // is written. Bus "5" is padded to "05".
    EXPECT_EQ(h.log, QStringList({"WatchComm:" + sent, "write:" + sent}));
    EXPECT_EQ(h.comm->sLastSent(), sent);
}

TEST(TVcommSend, SendToRefusesWhatCannotBeFramed) {
    const struct {
        const char* bus;
        const char* meter;
        const char* items;
        // Tells a silent refusal from a reported one: an empty bus id or item text just returns
        // false, whereas an empty meter id is an error.
        bool raisesError;
    } cases[] = {
        {"", "01", "P05=?", false},  // nothing to address: silent
        {"05", "01", "", false},     {"123", "01", "P05=?", true},
        {"0x", "01", "P05=?", true}, {"05", "0\r", "P05=?", true},
        {"05", "1", "P05=?", true},  // the meter id is two hexadecimal digits
        {"05", "", "P05=?", true},   {"05", "01", "P05=?}\r{0100P00=Erase All:", true},
        {"05", "01", "P05=$", true},
    };
    // One item text holds "}", a CR and "{": sent as it is, it would end its own frame and begin
    // another carrying an Erase All.
    for (const auto& c : cases) {
        LinkHarness h;
        h.openLink();
        EXPECT_FALSE(h.comm->SendTo(c.bus, c.meter, c.items)) << c.items;
        EXPECT_TRUE(h.socket->written.isEmpty());
        EXPECT_EQ(h.entries("sendError").size(), c.raisesError ? 1 : 0) << c.bus << c.items;
    }
}

TEST(TVcommSend, TokenIsMaskedInWatchCommButSentInClear) {
    const AccessTokenSetting token("K9x2");
    LinkHarness h(false, true);
    h.openLink();
    h.comm->RequestProfileRead("01", "00", ProfileParameterID(5));
    const QByteArray sent = frame("01", "00", "P05=?:K9x2");
    EXPECT_EQ(h.socket->written, QList<QByteArray>({sent}));
    // Only the token's characters differ from the frame sent; the rest, checksum included, is
    // shown as it went out.
    EXPECT_EQ(h.entries("WatchComm"),
              QStringList({"WatchComm:" + QString::fromLatin1(sent).replace("K9x2", "****")}));
}

TEST(TVcommSend, SerialPauseKeepsOnlyTheLatestRequest) {
    LinkHarness h(true);
    h.openLink();
    h.reply("0100P05=1}");
    EXPECT_FALSE(h.comm->bOKtoSend());
    // False here means "not sent now" rather than "refused": the frame is kept until the pause
    // ends.
    EXPECT_FALSE(h.comm->SendTo("01", "00", "P05=?"));
    h.clock->advance(5);
    // Takes the place of the P05 frame, which is then never sent. The pause still runs from the
    // reply, so this frame goes at 15 ms, not at 20.
    EXPECT_FALSE(h.comm->SendTo("01", "00", "P09=?"));
    EXPECT_TRUE(h.serialPort->written.isEmpty());
    h.clock->advance(9);  // 14 ms after the reply
    EXPECT_TRUE(h.serialPort->written.isEmpty());
    h.clock->advance(1);
    EXPECT_EQ(h.serialPort->written, QList<QByteArray>({frame("01", "00", "P09=?")}));
    EXPECT_TRUE(h.comm->bOKtoSend());
    EXPECT_TRUE(h.comm->SendTo("01", "00", "P01=?"));  // after the pause: at once
}

TEST(TVcommSend, EachReplyRestartsThePause) {
    LinkHarness h(true);
    h.openLink();
    h.reply("0100P05=1}");
    h.comm->SendTo("01", "00", "P05=?");
    // The first reply's pause would end at 15 ms. The second reply comes at 10 and moves the end
    // to 25: nothing at 24, the frame at 25.
    h.clock->advance(10);
    h.reply("0100P09=1}");
    h.clock->advance(14);
    EXPECT_TRUE(h.serialPort->written.isEmpty());
    h.clock->advance(1);
    EXPECT_EQ(h.serialPort->written.size(), 1);
}

TEST(TVcommSend, StopRequestingDuringPauseStillSendsThePostponedFrame) {
    LinkHarness h(true);
    h.openLink();
    h.reply("0100P05=1}");
    h.comm->SendTo("01", "00", "P05=?");
    h.comm->StopRequesting();
    // StopRequesting makes sending OK again at once but leaves the postponed frame waiting; it
    // still goes when the 15 ms are over.
    EXPECT_TRUE(h.comm->bOKtoSend());
    EXPECT_TRUE(h.serialPort->written.isEmpty());
    h.clock->advance(15);
    EXPECT_EQ(h.serialPort->written.size(), 1);
}

// The answer time runs from when the frame has gone out: on a serial line after the pause after a
// reply and after its bytes have left at the line's rate, for each copy alike.
TEST(TVcommSend, OnASerialLineTheAnswerTimeRunsOnceTheFrameHasGoneOut) {
    LinkHarness h(true);
    h.openLink();  // 19200 baud
    h.reply("0100P05=1}");
    h.comm->RequestProfileRead("01", "00", ProfileParameterID(9));
    h.clock->advance(LinkIntervals::SendPauseMs - 1);
    EXPECT_TRUE(h.serialPort->written.isEmpty());
    h.clock->advance(1);
    ASSERT_EQ(h.serialPort->written.size(), 1);
    // Bytes times ten bits times 1000 ms, divided by the baud rate and rounded up: 19 bytes give
    // 190000 / 19200, so 10 ms.
    const int wireMs = int((h.serialPort->written[0].size() * 10000 + 19199) / 19200);
    EXPECT_GE(wireMs, 10);  // ten bits a byte
    // Each copy backs off: the answer time, three times it, nine times it.
    for (int sent = 1; sent <= 3; ++sent) {
        const int waitMs = LinkIntervals::NoResponseMs * (sent == 1 ? 1 : sent == 2 ? 3 : 9);
        // The clock stands at the moment of the write, so the bytes' time on the wire is added to
        // each wait; one millisecond short of the sum no copy may go.
        h.clock->advance(waitMs + wireMs - 1);
        EXPECT_EQ(h.serialPort->written.size(), sent);
        h.clock->advance(1);
        EXPECT_EQ(h.serialPort->written.size(), sent + 1);
    }
}

TEST(TVcommSend, TcpSendsAreNeverPaused) {
    LinkHarness h;
    h.openLink();
    h.reply("0100P05=1}");
    EXPECT_TRUE(h.comm->SendTo("01", "00", "P05=?"));
    EXPECT_EQ(h.socket->written.size(), 1);
}

// Each copy waits longer, as a transfer's do: three times the answer time, nine times, then
// twice as long up to the back-off's cap.
TEST(TVcommSend, UnansweredFrameIsResentFiveTimesBackingOffThenDropped) {
    LinkHarness h;
    h.openLink();
    h.comm->RequestStatus("01", "00", "00000000:00008000");
    // Twice 900 is 1800, and the next doubling is held there by the cap. The copies go at 100,
    // 400, 1300, 3100 and 4900 ms.
    const int waits[] = {100, 300, 900, 1800, 1800};
    for (int miss = 1; miss <= 5; ++miss) {
        h.clock->advance(waits[miss - 1] - 1);
        EXPECT_EQ(h.socket->written.size(), miss) << miss;
        h.clock->advance(1);
        EXPECT_EQ(h.comm->iNoResponse(), miss);
        EXPECT_EQ(h.socket->written.size(), miss + 1);
    }
    // The last copy gets its full wait too before the frame is given up; the further 5 s show that
    // no seventh frame follows.
    h.clock->advance(LinkIntervals::BackOffCapMs);
    h.clock->advance(5000);
    EXPECT_EQ(h.socket->written.size(), 6);
    EXPECT_TRUE(h.entries("ProfileOk").isEmpty());  // nothing answers in the device's name
    EXPECT_TRUE(h.entries("Profile:").isEmpty());
}

// The no-response time is the answer time setting, kept within its bounds; the next copy waits
// three times as long, up to the back-off's cap unless the time itself is longer.
TEST(TVcommSend, FramesAreResentAfterTheAnswerTime) {
    const struct {
        int stored;
        int resendMs;
        int againMs;
    } cases[] = {{100, 100, 300}, {350, 350, 1050}, {10, 50, 150}, {90000, 5000, 5000}};
    // Stored 10 is raised to 50 and 90000 lowered to 5000. For the latter, three times the answer
    // time would be 15000 and the cap is 1800, but a wait is not cut below the answer time itself,
    // so it stays 5000.
    for (const auto& c : cases) {
        const AnswerTimeSetting setting(c.stored);
        LinkHarness h;
        h.openLink();
        // Id 47 is 0x2F and not zero: a run poll with id zero would not be resent outside a
        // transfer.
        h.comm->RequestRunPoll("01", "00", ProfileParameterID(47));
        h.clock->advance(c.resendMs - 1);
        EXPECT_EQ(h.socket->written.size(), 1) << c.stored;
        h.clock->advance(1);
        EXPECT_EQ(h.socket->written.size(), 2) << c.stored;
        h.clock->advance(c.againMs - 1);
        EXPECT_EQ(h.socket->written.size(), 2) << c.stored;
        h.clock->advance(1);
        EXPECT_EQ(h.socket->written.size(), 3) << c.stored;
    }
}

// A reply that begins stops the resending; only one that passes its checksum answers the frame,
// so a garbled answer leaves the misses counted.
TEST(TVcommSend, MissCountStartsAgainForANewFrameAndWhenAnAnswerComes) {
    LinkHarness h;
    h.openLink();
    h.comm->RequestProfileRead("01", "00", ProfileParameterID(5));
    h.clock->advance(1300);  // copies after 100, 400 and 1300 ms
    EXPECT_EQ(h.comm->iNoResponse(), 3);
    // A new frame clears the count and starts again from the first wait, so its copies go after
    // 100 and 400 ms, not after the longer wait the old frame had reached.
    h.comm->RequestProfileRead("01", "00", ProfileParameterID(9));
    EXPECT_EQ(h.comm->iNoResponse(), 0);
    h.clock->advance(400);
    EXPECT_EQ(h.comm->iNoResponse(), 2);
    h.socket->feed("$");
    EXPECT_EQ(h.comm->iNoResponse(), 2);
    // The "$" stopped the timer, until its frame would be taken as cut off.
    h.clock->advance(LinkIntervals::MinByteSilenceMs - 1);
    EXPECT_EQ(h.socket->written.size(), 1 + 3 + 1 + 2);
    // No "$" here: it was fed above, and these bytes complete the same reply.
    h.socket->feed("0100P09=1.2}" + LinkFrame::checksum("0100P09=1.2}") + "\r");
    EXPECT_EQ(h.comm->iNoResponse(), 0);
}

TEST(TVcommSend, RawTextsAndIdZeroFramesOutsideATransferAreNotResent) {
    LinkHarness h;
    h.openLink();
    h.comm->RequestRunPoll("01", "00");
    h.clock->advance(500);
    h.comm->RequestProfileRead("01", "00", ProfileParameterID(5));
    // The raw text also ends the resending of the read sent just before, so the total is three:
    // poll, read and raw text.
    h.comm->Send("{0100P2F=?}ab\r");  // raw, although it reads like a frame
    h.clock->advance(500);
    EXPECT_EQ(h.socket->written.size(), 3);
}

TEST(TVcommSend, TcpConnectFailureSaysNothingWasSentAndRaisesOfflineWithTheFrameBusId) {
    LinkHarness h;
    h.comm->setRemoteIP("127.0.0.1");
    h.socket->refuseOpen = true;
    EXPECT_FALSE(h.comm->SendTo("2A", "00", "P05=?"));
    // The error carries bus id 0, while Offline names the bus the frame was for, so the host can
    // tell which one is out of reach.
    EXPECT_EQ(h.log, QStringList({"sendError:0|No such device. Nothing was sent to the ZEQ.",
                                  "Offline:2A"}));
}

TEST(TVcommSend, TcpConnectsOnDemandToRemoteIpAndPort) {
    LinkHarness h;
    h.comm->setRemoteIP("10.0.0.7");
    h.comm->setPort(4001);
    EXPECT_TRUE(h.serialPort->opened.isEmpty());  // Port on TCP only stores the number
    EXPECT_TRUE(h.comm->SendTo("01", "00", "P05=?"));
    EXPECT_EQ(h.socket->opened, QStringList({"10.0.0.7:4001"}));
    EXPECT_TRUE(h.comm->PortOpen());
    h.comm->setPortOpen(false);
    EXPECT_FALSE(h.comm->PortOpen());
}

TEST(TVcommSend, PortOpenOnTcpWithoutRemoteIpDoesNothing) {
    LinkHarness h;
    h.comm->setPortOpen(true);
    EXPECT_TRUE(h.socket->opened.isEmpty());
    EXPECT_TRUE(h.log.isEmpty());
}

TEST(TVcommSend, SerialPortThatCannotBeOpenedRaisesSendErrorWithBusIdZero) {
    LinkHarness h(true);
    h.comm->setPort(29);  // no setting, no such system port
    EXPECT_EQ(h.log, QStringList({"sendError:0|Serial port 29 is not found: this computer has no "
                                  "serial port of that number"}));
    h.log.clear();
    h.openLink();
    h.comm->setPortOpen(false);
    h.serialPort->refuseOpen = true;
    // Only what SendTo raises is compared below. On a serial line that is the error alone, without
    // the Offline that a failed TCP connection adds.
    h.log.clear();
    EXPECT_FALSE(h.comm->SendTo("01", "00", "P05=?"));
    EXPECT_EQ(h.log, QStringList({"sendError:0|No such device. Nothing was sent to the ZEQ."}));
}

TEST(TVcommSend, BaudReachesTheOpenPortAndARefusedRateIsReported) {
    RecordingNotifier boxes;
    LinkHarness h(true);
    h.comm->setbaud(9600);  // closed: stored only
    EXPECT_TRUE(boxes.messages().isEmpty());
    h.openLink();
    EXPECT_EQ(h.serialPort->baudRate, 19200);
    h.serialPort->refuseBaud = true;
    h.comm->setbaud(7);
    EXPECT_EQ(boxes.messages(),
              QStringList({"Error in TVcomm : SetBaudRate\r\nCould not set port to "
                           "specified baud rate"}));
    // The property keeps the rate asked for, even though the port refused it.
    EXPECT_EQ(h.comm->baud(), 7);
}

TEST(TVcommSend, PersistedPropertiesDefaultAndReportBadValues) {
    RecordingNotifier boxes;
    LinkHarness h;
    EXPECT_EQ(h.comm->baud(), 0);
    EXPECT_EQ(h.comm->Port(), 0);
    h.comm->ReadProperties({});
    EXPECT_EQ(h.comm->baud(), 115200);
    EXPECT_EQ(h.comm->Port(), 1);
    h.comm->ReadProperties({{"Baud", "19200"}, {"Port", "3"}});
    EXPECT_EQ(h.comm->WriteProperties(),
              (QHash<QString, QString>{{"Baud", "19200"}, {"Port", "3"}}));
    // Baud is read before Port, so the bad Baud keeps Port 4 from being taken.
    h.comm->ReadProperties({{"Baud", "fast"}, {"Port", "4"}});
    EXPECT_EQ(h.comm->Port(), 3);  // reading stops at the bad value
    ASSERT_EQ(boxes.messages().size(), 1);
    EXPECT_TRUE(boxes.messages()[0].startsWith("Error in TVComm : UserControl_ReadProperties\r\n"));
}

TEST(TVcommSend, PeerCloseRaisesOffline) {
    LinkHarness h;
    h.openLink();
    h.socket->closeByPeer();
    EXPECT_EQ(h.log, QStringList({"Offline:"}));
    EXPECT_FALSE(h.comm->PortOpen());
}

}  // namespace
}  // namespace zeq::test

namespace zeq::test {
namespace {

TEST(TVcommSend, ValidPortsComeFromTheSettingsAndTheSystemWithoutOpeningAny) {
    for (const char* n : {"3", "5"}) {
        SettingsStore().WriteString(SettingsStore::Hive::CurrentUser,
                                    SettingsStore::DefaultRoot + "\\options\\ports", n,
                                    "/dev/pts/x");
    }
    LinkHarness h(true);
    const QStringList ports = h.comm->getValidPorts();
    // The computer's own ports may be listed too, so the test asks for these two rather than for
    // an exact list.
    EXPECT_TRUE(ports.contains("3"));
    EXPECT_TRUE(ports.contains("5"));
    // toInt gives 0 for text that is no number, so the lower bound also rejects such entries.
    for (const QString& p : ports)
        EXPECT_TRUE(p.toInt() >= 1 && p.toInt() <= 30) << p.toStdString();
    EXPECT_TRUE(h.serialPort->opened.isEmpty());
}

}  // namespace
}  // namespace zeq::test
