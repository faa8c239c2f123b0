/*
 * Checks how TVcomm turns the bytes arriving on a link into events: checksummed reply frames,
 * console lines, watched bytes, and frames it refuses or drops. A test feeds raw bytes to the
 * harness's fake transport, moves its clock where timing matters, and compares h.log, where events
 * stand in the order raised as texts like "Profile:01|00|1|5". Tests of plain parsing feed bytes
 * with no request made; those that match a reply to its request open the link, ask, then answer,
 * in that order. Table cases build a fresh harness per case, so no half-read frame or pending
 * request carries over to the next.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LinkHarness.h"
#include "common/Notifier.h"
#include "link/LinkFrame.h"

namespace zeq::test {
namespace {

// Builds a valid frame: a dollar, the body, its two checksum characters and a CR, so four bytes
// more than the body. The checksum covers the body alone, not the dollar.
QByteArray reply(const QByteArray& body) {
    return '$' + body + LinkFrame::checksum(body) + '\r';
}

// Runs bytes through a new harness without opening the link or asking for anything, so a reply is
// taken from whichever bus and meter it names. Headers are set before the bytes, since a console
// line is judged against them as it ends.
QStringList received(const QByteArray& bytes, const QStringList& headers = {}) {
    LinkHarness h;
    h.comm->CommandHeader_Set(headers);
    h.socket->feed(bytes);
    return h.log;
}

TEST(TVcommReceive, FramesAndTheirItems) {
    // Checksum digits must match in upper case, while item ids may come in either case (P2f below
    // gives id 47). The case tells something only while this body's checksum contains a letter, so
    // keep that in mind when changing the body.
    const QByteArray lowerCase =
        "$0100P05=ab}" + LinkFrame::checksum("0100P05=ab}").toLower() + "\r";
    // A well-formed frame whose checksum belongs to a body differing in one digit, so nothing but
    // the checksum can reject it.
    const QByteArray wrongSum = "$0100P05=2}" + LinkFrame::checksum("0100P05=1}") + "\r";
    // Items end at a closing brace and their ids are hexadecimal in the frame but decimal in the
    // log. In "0301P05=12}P09=7" the last item has no brace, so the frame is announced but P09
    // raises nothing. A value of OK gives ProfileOk without a value, and letters other than the
    // known ones are passed over silently.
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
          "sendError:01|A reply of the ZEQ failed its checksum"}},
        {"lower-case checksum digits",
         lowerCase,
         {"commReceivedBad:01|" + QString::fromLatin1(lowerCase),
          "sendError:01|A reply of the ZEQ failed its checksum"}},
        {"two frames in one read",
         reply("0100P05=1}") + reply("0200P05=2}"),
         {"commReceived:01|00|0100P05=1}", "Profile:01|00|1|5", "commReceived:02|00|0200P05=2}",
          "Profile:02|00|2|5"}},
    };
    for (const auto& c : cases) EXPECT_EQ(received(c.bytes), c.log) << c.what;
}

TEST(TVcommReceive, AFrameSplitAnywhereGivesTheSameEvents) {
    // Two frames around a console line, so the splits also fall at the changes between framed and
    // console text. The six events are commReceived and two Profile, one CommandReceived, then
    // commReceived and ProfileOk.
    const QByteArray stream = reply("0100P05=1}P06=2}") + "Ahello\r\n" + reply("0201P0A=OK}");
    const QStringList whole = received(stream, {"A"});
    ASSERT_EQ(whole.size(), 6);
    // Chunk sizes run from one byte to one short of the whole stream, and mid() shortens the last
    // piece. With each size the splits fall elsewhere, among them inside an id, a checksum and a
    // CR LF pair.
    for (int chunk = 1; chunk < stream.size(); ++chunk) {
        LinkHarness h;
        h.comm->CommandHeader_Set({"A"});
        for (int at = 0; at < stream.size(); at += chunk) h.socket->feed(stream.mid(at, chunk));
        EXPECT_EQ(h.log, whole) << "chunk " << chunk;
    }
}

// A frame whose bytes pause (a network-backed serial port, a USB adapter under load) is read
// whole while the pause stays within the byte silence, and cut off and named once it passes it:
// the silence is as long on every line, and a few characters longer on a slow serial one.
TEST(TVcommReceive, AFrameIsCutOffOnlyAfterTheByteSilenceOfItsLine) {
    const QByteArray frame = reply("0100P05=1}");
    // The silences fit 500 ms plus 40000 / baud in whole milliseconds, the time of four ten-bit
    // characters: 0 at 115200, 4 at 9600 and 133 at 300. TCP has no baud rate and keeps the plain
    // 500.
    const struct {
        const char* line;
        bool serial;
        int32_t baud;
        int silenceMs;
    } cases[] = {
        {"TCP", false, 0, 500},
        {"serial 115200", true, 115200, 500},
        {"serial 9600", true, 9600, 504},
        {"serial 300", true, 300, 633},
    };
    for (const auto& c : cases) {
        // Both sides of the limit are tried: a pause one millisecond short of the silence keeps
        // the frame, a pause of exactly the silence cuts it.
        for (const bool cut : {false, true}) {
            LinkHarness h(c.serial);
            h.openLink();
            h.comm->setbaud(c.baud);
            FakeTransport& link = c.serial ? *h.serialPort : *h.socket;
            h.comm->RequestProfileRead("01", "00", ProfileParameterID(5));
            h.clock->advance(10);
            // Stops after "$0100", in the middle of a frame, so the silence runs with a frame
            // begun but no item read yet.
            link.feed(frame.left(5));
            h.clock->advance(c.silenceMs - (cut ? 0 : 1));
            link.feed(frame.mid(5));
            // The colon in the prefix matters: it keeps ProfileOk entries out of the result.
            const QStringList read = h.entries("Profile:");
            EXPECT_EQ(read, cut ? QStringList() : QStringList{"Profile:01|00|1|5"})
                << c.line << (cut ? " cut" : " whole");
            EXPECT_EQ(h.entries("replyIgnored").size(), cut ? 1 : 0) << c.line;
        }
    }
}

TEST(TVcommReceive, WatchCommPrecedesWhatEachByteCauses) {
    // The second argument turns on the WatchComm entries, one for each byte received.
    LinkHarness h(false, true);
    h.socket->feed(reply("0100P05=1}"));
    const QStringList& log = h.log;
    // The frame has 14 bytes: the dollar, ten of body, two of checksum and the CR. Entries 0 to 13
    // are therefore the bytes, and the two events follow the CR that completes the frame.
    ASSERT_EQ(log.size(), 14 + 2);
    EXPECT_EQ(log[13], "WatchComm:\r");
    EXPECT_EQ(log[14], "commReceived:01|00|0100P05=1}");
    EXPECT_EQ(log[15], "Profile:01|00|1|5");
}

TEST(TVcommReceive, ConsoleLines) {
    // The longest console line accepted, counted with its CR LF: 1 + 47 + 2 = 50 bytes.
    const QByteArray fifty = "A" + QByteArray(47, 'x') + "\r\n";
    // A line is matched by its first character, so the registered "BC" never fits and a leading LF
    // hides the A behind it. In the overlong case A, 49 x and Z make 51 bytes, which are dropped
    // together; "A1" then starts a new line and is reported. A dollar ends console text at once,
    // and the "1}" before the CR is then read as the checksum.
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
         "A1$0100P05=1}\r",
         {"commReceivedBad:01|$0100P05=1}\r",
          "sendError:01|A reply of the ZEQ failed its checksum"}},
    };
    for (const auto& c : cases) EXPECT_EQ(received(c.bytes, {"A", "BC"}), c.log) << c.what;
    EXPECT_TRUE(received("A1\r\n").isEmpty());  // no headers registered
}

TEST(TVcommReceive, HeadersAreKeptAsRegistered) {
    LinkHarness h;
    // "BC" can match no console line, yet it is handed back unchanged rather than filtered out or
    // cut to one letter.
    h.comm->CommandHeader_Set({"A", "BC"});
    EXPECT_EQ(h.comm->CommandHeader_Get(), QStringList({"A", "BC"}));
}

// A frame that cannot be read is named for the host's list, never a box: a device may send
// one with every answer, and the poll keeps asking while a box waits.
TEST(TVcommReceive, MalformedFramesAreNamedWithoutABox) {
    // Between the dollar and the CR a frame needs six characters: two of bus, two of meter and two
    // of checksum. reply("010") has five and is refused, reply("0100") has six and passes. The bus
    // is given as 0 because it was not read.
    const QString tooShort = "replyIgnored:0|a frame too short to check; dropped";
    // Two kinds of fault behave differently. An empty piece or an id that is not hexadecimal ends
    // the frame, so P06 after it raises nothing, though items before it stand. A status value with
    // fewer than three colon-separated fields costs just that item: after "OK" and "1:2" are
    // named, "1:Hz:3" still gives its Status.
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList log;
    } cases[] = {
        {"dollar and CR", "$\r", {tooShort}},
        {"one character", "$0\r", {tooShort}},
        {"two characters", "$01\r", {tooShort}},
        {"checksum without a meter id", reply("01"), {tooShort}},
        {"text shorter than bus and meter", reply("010"), {tooShort}},
        {"a dollar in console text, too short", "A1$0100\r", {tooShort}},
        {"empty piece stops the rest",
         reply("0100P05=1}}P06=2}"),
         {"commReceived:01|00|0100P05=1}}P06=2}", "Profile:01|00|1|5",
          "replyIgnored:01|a frame from bus 01 with an item too short to read; the rest of the "
          "frame dropped"}},
        {"id that is not hexadecimal",
         reply("0100P05=1}PXY=2}P06=3}"),
         {"commReceived:01|00|0100P05=1}PXY=2}P06=3}", "Profile:01|00|1|5",
          "replyIgnored:01|a frame from bus 01 with an item id that is not hexadecimal; the rest "
          "of the frame dropped"}},
        {"a status item of two fields",
         reply("0100R05=OK}R05=1:2}R05=1:Hz:3}"),
         {"commReceived:01|00|0100R05=OK}R05=1:2}R05=1:Hz:3}",
          "replyIgnored:01|Error in TVComm : handleRun\r\nSubscript out of range\r\nPID = "
          "5\tValue = OK",
          "replyIgnored:01|Error in TVComm : handleRun\r\nSubscript out of range\r\nPID = "
          "5\tValue = 1:2",
          "Status:01|00|1:Hz:3|5"}},
    };
    for (const auto& c : cases) {
        // Made before the bytes are fed, so that a message box raised while reading them would be
        // recorded here.
        RecordingNotifier boxes;
        EXPECT_EQ(received(c.bytes, {"A"}), c.log) << c.what;
        EXPECT_TRUE(boxes.messages().isEmpty()) << c.what;
    }
}

// 500 frames too short to check, then the answer: the answer is taken as if they had not come.
TEST(TVcommReceive, AFloodOfShortFramesLeavesTheAnswerItsPlace) {
    RecordingNotifier boxes;
    LinkHarness h;
    h.openLink();
    h.comm->RequestStatus("01", "00", "00000100:00000000");
    QByteArray flood;
    // Cycles through "$", "$0" and "$01", each closed by a CR, so the flood covers the three
    // shortest frames.
    for (int i = 0; i < 500; ++i) flood += QByteArray("$01\r").left(1 + i % 3) + "\r";
    h.socket->feed(flood);
    EXPECT_EQ(h.entries("replyIgnored:").size(), 500);
    // The harness's reply takes the bare body, as the expected entry shows a frame that passed its
    // checksum. In that entry the item id, 1, stands between the third and fourth fields of the
    // value.
    h.reply("0100R01=12.5:Hz:100:100}");
    EXPECT_EQ(h.entries("StatusReport:"), QStringList({"StatusReport:01|00|12.5|Hz|100|1|100"}));
    EXPECT_TRUE(boxes.messages().isEmpty());
}

// A reply that fails its checksum outside a transfer is named by the request it answered.
TEST(TVcommReceive, AnUnreadableReplyIsNamedByItsRequest) {
    // The body is a status item with "00" where its checksum belongs. It stays the same for all
    // requests, so a differing error text can come only from what was asked: the clock read gets
    // the general wording although the frame holds a status item.
    const QByteArray garbled = "$0100R01=1:Hz:2:100}00\r";
    const struct {
        const char* what;
        std::function<void(TVcomm&)> ask;
        QString error;
    } cases[] = {
        {"status request", [](TVcomm& c) { c.RequestStatus("01", "00", "00000100:00000000"); },
         "sendError:01|A status reply of the ZEQ failed its checksum"},
        {"run poll", [](TVcomm& c) { c.RequestRunPoll("01", "00"); },
         "sendError:01|A status reply of the ZEQ failed its checksum"},
        {"clock read", [](TVcomm& c) { c.RequestProfileRead("01", "00", ProfileParameterID(229)); },
         "sendError:01|A reply of the ZEQ failed its checksum"},
        {"console text", [](TVcomm& c) { c.Send("0100R2F=1\r\n"); },
         "sendError:01|A reply of the ZEQ failed its checksum"},
    };
    for (const auto& c : cases) {
        LinkHarness h;
        h.openLink();
        c.ask(*h.comm);
        h.socket->feed(garbled);
        EXPECT_EQ(h.entries("sendError:"), QStringList({c.error})) << c.what;
        EXPECT_TRUE(h.entries("StatusReport:").isEmpty()) << c.what;
    }
}

// The log without the writes.
QStringList events(const LinkHarness& h) {
    QStringList found;
    for (const QString& entry : h.log) {
        // The expected lists hold no writes, so anything the link sends on its own account must
        // not disturb the comparison.
        if (!entry.startsWith("write:")) found.append(entry);
    }
    return found;
}

// A request, the one reply frame that follows it (its body), and what the link raises for it.
struct Answered {
    const char* what;
    std::function<void(TVcomm&)> ask;
    // Without dollar, checksum and CR; the harness adds them when it replies.
    QByteArray body;
    QStringList log;
};

// Taking the array by reference lets N be deduced, so a case can be added to a table without
// keeping a count.
template <std::size_t N>
void expectEvents(const Answered (&cases)[N]) {
    for (const Answered& c : cases) {
        LinkHarness h;
        h.openLink();
        c.ask(*h.comm);
        // Must stand between asking and replying: it drops what opening the link and making the
        // request logged, leaving just what the reply causes.
        h.log.clear();
        h.reply(c.body);
        EXPECT_EQ(events(h), c.log) << c.what;
    }
}

// On the bus a frame from another address answers nothing asked: it is named, and changes
// nothing else; the device asked is heard as before.
TEST(TVcommReceive, AReplyIsTakenOnlyFromTheBusIdAsked) {
    const QString from02 = "replyIgnored:02|a frame from bus 02 while bus 01 was asked; ignored";
    // Bus ids are compared as hexadecimal numbers: "1" matches "01" and "1F" matches "1f", while
    // the events keep the reply's own spelling. For text sent as it is, the bus comes from its
    // leading digits or from the request frame in it. "ver" names no bus, so a reply from 02 is
    // then accepted, as it is before anything has been asked.
    const Answered cases[] = {
        {"a read of bus 1 answered from 02",
         [](TVcomm& c) { c.RequestProfileRead("1", "00", ProfileParameterID(9)); },
         "0200P09=9.9}",
         {from02}},
        {"the same read answered by its device",
         [](TVcomm& c) { c.RequestProfileRead("1", "00", ProfileParameterID(9)); },
         "0100P09=3.2}",
         {"commReceived:01|00|0100P09=3.2}", "Profile:01|00|3.2|9"}},
        {"hexadecimal digits in either case name one bus",
         [](TVcomm& c) { c.RequestRunPoll("1F", "00"); },
         "1f00R18=1:Hz:2}",
         {"commReceived:1f|00|1f00R18=1:Hz:2}", "Status:1f|00|1:Hz:2|24"}},
        {"a bus id that is no number",
         [](TVcomm& c) { c.RequestRunPoll("01", "00"); },
         "ZZ00R18=1:Hz:2}",
         {"replyIgnored:ZZ|a frame from bus ZZ while bus 01 was asked; ignored"}},
        {"a console request names its bus ahead of its item",
         [](TVcomm& c) { c.Send("0100P09=?\r\n"); },
         "0200P09=9.9}",
         {from02}},
        {"a request frame sent as text",
         [](TVcomm& c) { c.Send(QString::fromLatin1(LinkFrame::request("03", "00", "P09=?"))); },
         "0200P09=9.9}",
         {"replyIgnored:02|a frame from bus 02 while bus 03 was asked; ignored"}},
        {"a text that names no bus",
         [](TVcomm& c) { c.Send("ver\r"); },
         "0200P09=9.9}",
         {"commReceived:02|00|0200P09=9.9}", "Profile:02|00|9.9|9"}},
        {"nothing asked yet",
         [](TVcomm&) {},
         "0200P09=9.9}",
         {"commReceived:02|00|0200P09=9.9}", "Profile:02|00|9.9|9"}},
    };
    expectEvents(cases);
}

// A reply names the meter it concerns: one for another meter than the request went to is another
// meter's answer, named and changing nothing else. The device level ("00") answers for any meter;
// the device's run poll is answered with the reports of every meter.
TEST(TVcommReceive, AReplyIsTakenOnlyFromTheMeterAsked) {
    // The placeholder is filled with the meter asked, so one text serves requests to 00 and to 01.
    const QString meter07 =
        "replyIgnored:01|a frame from bus 01 for meter 07 while meter %1 was asked; ignored";
    // A reply passes if its meter equals the one asked, or if it is 00. Asking 00 does not open
    // the door to other meters in general: a read, a clock set or a console request to 00 refuses
    // meter 07, and just the run poll of 00 accepts meter 02.
    const Answered cases[] = {
        {"the status of meter 01 answered for meter 07",
         [](TVcomm& c) { c.RequestStatus("01", "01", "00000100:00000000"); },
         "0107R01=270:Hz:5:100}",
         {meter07.arg("01")}},
        {"the status answered by its meter",
         [](TVcomm& c) { c.RequestStatus("01", "01", "00000100:00000000"); },
         "0101R01=270:Hz:5:100}",
         {"commReceived:01|01|0101R01=270:Hz:5:100}", "StatusReport:01|01|270|Hz|5|1|100"}},
        {"the status answered after the next request went out",
         [](TVcomm& c) {
             // Two requests are made before the one reply. It must be matched with the first, for
             // meter 01; held against the later request to meter 00 alone, it would be refused.
             c.RequestStatus("01", "01", "00000100:00000000");
             c.RequestSetRTC("01", "00", "2024-05-06T07:08:09:000");
         },
         "0101R01=270:Hz:5:100}",
         {"commReceived:01|01|0101R01=270:Hz:5:100}", "StatusReport:01|01|270|Hz|5|1|100"}},
        {"the status answered at the device level",
         [](TVcomm& c) { c.RequestStatus("01", "01", "00000100:00000000"); },
         "0100R01=270:Hz:5:100}",
         {"commReceived:01|00|0100R01=270:Hz:5:100}", "StatusReport:01|00|270|Hz|5|1|100"}},
        {"the device clock answered for meter 07",
         [](TVcomm& c) { c.RequestProfileRead("1", "00", ProfileParameterID(229)); },
         "0107PE5=2020-01-01T00:00:00:000}",
         {meter07.arg("00")}},
        {"the clock set acknowledged for meter 07",
         [](TVcomm& c) { c.RequestSetRTC("01", "00", "2024-05-06T07:08:09:000"); },
         "0107PE5=OK}",
         {meter07.arg("00")}},
        {"a console request answered for meter 07",
         [](TVcomm& c) { c.Send("0100P09=?\r\n"); },
         "0107P09=9.9}",
         {meter07.arg("00")}},
        {"hexadecimal digits in either case name one meter",
         [](TVcomm& c) { c.RequestProfileRead("01", "0A", ProfileParameterID(16)); },
         "010aP10=1}",
         {"commReceived:01|0a|010aP10=1}", "Profile:01|0a|1|16"}},
        {"the device's run poll answered with a meter's reports",
         [](TVcomm& c) { c.RequestRunPoll("01", "00"); },
         "0102R18=1:Hz:2}",
         {"commReceived:01|02|0102R18=1:Hz:2}", "Status:01|02|1:Hz:2|24"}},
        {"a run poll of one meter answered for another",
         [](TVcomm& c) { c.RequestRunPoll("01", "01"); },
         "0107R18=1:Hz:2}",
         {meter07.arg("01")}},
    };
    expectEvents(cases);
}

// A frame from another bus id or for another meter does not stand for the answer: the request
// is sent again after the answer time, as when nothing came, and given up as usual; its own
// answer stops it.
TEST(TVcommReceive, AFrameFromAnotherBusIdOrMeterLeavesTheRequestToBeResent) {
    for (const QByteArray body : {"0200P09=9.9}", "0107P09=9.9}", "0100P09=3.2}"}) {
        // The third body comes from the bus and meter asked and serves as the control; the other
        // two differ in bus or in meter.
        const bool own = body.startsWith("0100");
        LinkHarness h;
        h.openLink();
        h.comm->RequestProfileRead("01", "00", ProfileParameterID(9));
        // The reply comes at 50 ms, and the checks fall at 149 and 150 ms after the request. A
        // resend at exactly 150 shows that a foreign frame neither stops the answer time nor
        // starts it anew, which would move the resend to 200.
        h.clock->advance(50);
        h.reply(body);
        h.clock->advance(99);
        EXPECT_EQ(h.socket->written.size(), 1) << own;
        h.clock->advance(1);
        EXPECT_EQ(h.socket->written.size(), own ? 1 : 2) << own;
        // Long enough for the repeats to run out, showing that the refused frame is not delivered
        // late and that the accepted one is delivered once.
        h.clock->advance(1000);
        EXPECT_EQ(h.entries("ProfileOk:").size(), 0) << own;
        EXPECT_EQ(h.entries("Profile:").size(), own ? 1 : 0) << own;
    }
}

TEST(TVcommReceive, OverlongFrameIsDiscardedUpToItsCr) {
    LinkHarness h;
    const QByteArray longFrame = "$0100P05=" + QByteArray(4200, '9') + "}00\r";
    h.socket->feed(longFrame + reply("0100P05=1}"));
    ASSERT_EQ(h.log.size(), 4);
    // The frame is given up at its 4097th byte, so the log holds that many bytes and not the rest.
    // What follows up to the CR raises nothing, and the next frame is read normally, giving the
    // last two of the four entries.
    EXPECT_EQ(h.log[0], "commReceivedBad:01|" + QString::fromLatin1(longFrame.left(4097)));
    EXPECT_EQ(h.log[1], "sendError:01|Reply frame longer than 4096 bytes discarded.");
    EXPECT_EQ(h.log[2], "commReceived:01|00|0100P05=1}");
}

TEST(TVcommReceive, AFrameOf4096BytesIsAccepted) {
    // Fills the frame to the limit: 4 bytes for the dollar, checksum and CR, and 9 for "0100P05="
    // and the brace, leave 4083 sevens. Together with the test above this fixes the limit at 4096
    // accepted, 4097 refused.
    const QByteArray body = "0100P05=" + QByteArray(4096 - 4 - 9, '7') + "}";
    ASSERT_EQ(reply(body).size(), 4096);
    EXPECT_EQ(received(reply(body)).size(), 2);
}

TEST(TVcommReceive, HandlerSendingInsideDispatchKeepsTheItemOrder) {
    LinkHarness h;
    h.openLink();
    // The handler feeds a whole new frame while the first item of the outer frame is still being
    // raised. Id 7 must wait until id 6 has gone out; handled at once, it would come between 5 and
    // 6. Reacting to id 5 alone keeps the handler from feeding itself again.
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
