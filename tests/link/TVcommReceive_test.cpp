#include <gtest/gtest.h>

#include "LinkHarness.h"
#include "common/Notifier.h"
#include "link/LinkFrame.h"

namespace zeq::test {
namespace {

QByteArray reply(const QByteArray& body) {
    return '$' + body + LinkFrame::checksum(body) + '\r';
}

QStringList received(const QByteArray& bytes, const QStringList& headers = {}) {
    LinkHarness h;
    h.comm->CommandHeader_Set(headers);
    h.socket->feed(bytes);
    return h.log;
}

TEST(TVcommReceive, FramesAndTheirItems) {
    const QByteArray lowerCase =
        "$0100P05=ab}" + LinkFrame::checksum("0100P05=ab}").toLower() + "\r";
    const QByteArray wrongSum = "$0100P05=2}" + LinkFrame::checksum("0100P05=1}") + "\r";
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList log;
    } cases[] = {
        {"two items",
         reply("0301P05=12}P09=OK}"),
         {"commReceived:03|01|0301P05=12}P09=OK}", "Profile:03|01|12|5", "ProfileOk:03|01|9"}},
        {"last item without its brace",
         reply("0301P05=12}P09=7"),
         {"commReceived:03|01|0301P05=12}P09=7", "Profile:03|01|12|5"}},
        {"lower-case id",
         reply("0100P2f=x}"),
         {"commReceived:01|00|0100P2f=x}", "Profile:01|00|x|47"}},
        {"no items", reply("0100"), {"commReceived:01|00|0100"}},
        {"other letters skipped",
         reply("0100p05=1}X05=1}"),
         {"commReceived:01|00|0100p05=1}X05=1}"}},
        {"value with a colon and equals",
         reply("0100P05=a=b:c}"),
         {"commReceived:01|00|0100P05=a=b:c}", "Profile:01|00|a=b:c|5"}},
        {"bad checksum",
         wrongSum,
         {"commReceivedBad:01|" + QString::fromLatin1(wrongSum),
          "sendError:01|Failed reading all profile values from ZEQ."}},
        {"lower-case checksum digits",
         lowerCase,
         {"commReceivedBad:01|" + QString::fromLatin1(lowerCase),
          "sendError:01|Failed reading all profile values from ZEQ."}},
        {"two frames in one read",
         reply("0100P05=1}") + reply("0200P05=2}"),
         {"commReceived:01|00|0100P05=1}", "Profile:01|00|1|5", "commReceived:02|00|0200P05=2}",
          "Profile:02|00|2|5"}},
    };
    for (const auto& c : cases) EXPECT_EQ(received(c.bytes), c.log) << c.what;
}

TEST(TVcommReceive, AFrameSplitAnywhereGivesTheSameEvents) {
    const QByteArray stream = reply("0100P05=1}P06=2}") + "Ahello\r\n" + reply("0201P0A=OK}");
    const QStringList whole = received(stream, {"A"});
    ASSERT_EQ(whole.size(), 6);
    for (int chunk = 1; chunk < stream.size(); ++chunk) {
        LinkHarness h;
        h.comm->CommandHeader_Set({"A"});
        for (int at = 0; at < stream.size(); at += chunk) h.socket->feed(stream.mid(at, chunk));
        EXPECT_EQ(h.log, whole) << "chunk " << chunk;
    }
}

TEST(TVcommReceive, WatchCommPrecedesWhatEachByteCauses) {
    LinkHarness h(false, true);
    h.socket->feed(reply("0100P05=1}"));
    const QStringList& log = h.log;
    ASSERT_EQ(log.size(), 14 + 2);
    EXPECT_EQ(log[13], "WatchComm:\r");
    EXPECT_EQ(log[14], "commReceived:01|00|0100P05=1}");
    EXPECT_EQ(log[15], "Profile:01|00|1|5");
}

TEST(TVcommReceive, ConsoleLines) {
    const QByteArray fifty = "A" + QByteArray(47, 'x') + "\r\n";
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList log;
    } cases[] = {
        {"registered header", "A 1.5 kg\r\n", {"CommandReceived:A|A 1.5 kg\r\n"}},
        {"unregistered header", "Q 1.5\r\n", {}},
        {"two-character header cannot match", "BC 1\r\n", {}},
        {"fifty bytes with CR LF", fifty, {"CommandReceived:A|" + QString::fromLatin1(fifty)}},
        {"fifty-one bytes: dropped, rest judged alone",
         "A" + QByteArray(49, 'x') + "ZA1\r\n",
         {"CommandReceived:A|A1\r\n"}},
        {"LF after a reply's CR goes to the console line",
         reply("0100") + "\nA1\r\n",
         {"commReceived:01|00|0100"}},
        {"a dollar inside console text starts a frame",
         "A1$0100\r",
         {"commReceivedBad:01|$0100\r",
          "sendError:01|Failed reading all profile values from ZEQ."}},
    };
    for (const auto& c : cases) EXPECT_EQ(received(c.bytes, {"A", "BC"}), c.log) << c.what;
    EXPECT_TRUE(received("A1\r\n").isEmpty());  // no headers registered
}

TEST(TVcommReceive, HeadersAreKeptAsRegistered) {
    LinkHarness h;
    h.comm->CommandHeader_Set({"A", "BC"});
    EXPECT_EQ(h.comm->CommandHeader_Get(), QStringList({"A", "BC"}));
}

TEST(TVcommReceive, MalformedFramesShowBoxes) {
    const QString shortFrame =
        "Error in TVComm : HandleIncoming\r\nInvalid procedure call or argument";
    const QString badItem =
        "Error in TVComm : sortIncomingMessage\r\nInvalid procedure call or argument";
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList boxes;
        QStringList log;
    } cases[] = {
        {"dollar and CR", "$\r", {shortFrame}, {}},
        {"one character", "$0\r", {shortFrame}, {}},
        {"text shorter than bus and meter", reply("010"), {badItem}, {"commReceived:01|0|010"}},
        {"empty piece stops the rest",
         reply("0100P05=1}}P06=2}"),
         {badItem},
         {"commReceived:01|00|0100P05=1}}P06=2}", "Profile:01|00|1|5"}},
        {"id that is not hexadecimal",
         reply("0100P05=1}PXY=2}P06=3}"),
         {"Error in TVComm : sortIncomingMessage\r\nType mismatch"},
         {"commReceived:01|00|0100P05=1}PXY=2}P06=3}", "Profile:01|00|1|5"}},
    };
    for (const auto& c : cases) {
        RecordingNotifier boxes;
        EXPECT_EQ(received(c.bytes), c.log) << c.what;
        EXPECT_EQ(boxes.messages(), c.boxes) << c.what;
    }
}

TEST(TVcommReceive, OverlongFrameIsDiscardedUpToItsCr) {
    LinkHarness h;
    const QByteArray longFrame = "$0100P05=" + QByteArray(4200, '9') + "}00\r";
    h.socket->feed(longFrame + reply("0100P05=1}"));
    ASSERT_EQ(h.log.size(), 4);
    EXPECT_EQ(h.log[0], "commReceivedBad:01|" + QString::fromLatin1(longFrame.left(4097)));
    EXPECT_EQ(h.log[1], "sendError:01|Reply frame longer than 4096 bytes discarded.");
    EXPECT_EQ(h.log[2], "commReceived:01|00|0100P05=1}");
}

TEST(TVcommReceive, AFrameOf4096BytesIsAccepted) {
    const QByteArray body = "0100P05=" + QByteArray(4096 - 4 - 9, '7') + "}";
    ASSERT_EQ(reply(body).size(), 4096);
    EXPECT_EQ(received(reply(body)).size(), 2);
}

TEST(TVcommReceive, HandlerSendingInsideDispatchKeepsTheItemOrder) {
    LinkHarness h;
    h.openLink();
    QObject::connect(h.comm.get(), &TVcomm::Profile, [&h](auto, auto, auto, ProfileParameterID id) {
        if (id == ProfileParameterID(5))
            h.socket->feed(reply("0100P07=late}"));  // arrives while dispatching
    });
    h.socket->feed(reply("0100P05=1}P06=2}"));
    EXPECT_EQ(h.entries("Profile:"),
              QStringList({"Profile:01|00|1|5", "Profile:01|00|2|6", "Profile:01|00|late|7"}));
}

}  // namespace
}  // namespace zeq::test
