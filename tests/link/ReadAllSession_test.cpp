/*
 * Feeds a read-all session with streams of items and checks what it sends, how each try is closed,
 * what it hands over and which warning it leaves. A Rig joins the session to a fake line and a
 * hand-moved clock, so timing comes from the scripts alone. Both big tests walk a table of cases:
 * the first covers reading the whole stream again, the second the single reads that fill small
 * gaps. A script must deliver items in the order a device would, since the session judges each
 * against the request it has open. The last test checks the progress text and that a stopped
 * session stays silent.
 */
#include "link/ReadAllSession.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <algorithm>
#include <functional>

#include "FakeTransferLine.h"
#include "ManualScheduler.h"
#include "StreamedItem.h"
#include "link/LinkFrame.h"
#include "link/LinkSettings.h"
#include "profile/Profile.h"
#include "profile/WriteOrder.h"
#include "tests/profile/SampleProfile.h"
#include "tests/support/QStringPrinter.h"

namespace zeq::test {
namespace {

// Compared byte for byte with what the session sends: a repeated read must send this same frame,
// not a variant of it.
const QByteArray kOpening = "{0100P00=?:0000}XX\r";

using Item = StreamedItem;

// The items a device holding a sample profile of `meters` meters streams for a read-all.
QList<Item> stream(int meters = 2) {
    // The 2 gives each linearization table two rows, which the second test relies on when it drops
    // the places count + 1 and count + 2.
    auto profile = std::make_shared<Profile>();
    sample::fillProfile(*profile, meters, 2);
    return Item::streamOf(profile);
}

// The session refers to the line and the clock, so both are declared before it: they are built
// first and destroyed last. The constructor body runs once all three exist, which lets start()
// send its first request at once.
struct Rig {
    Rig() {
        // Ending through the line stops the session, so running() turns false and the loops in
        // feed break off.
        line.onEnd = [this] { session.stop(); };
        session.start("1", kOpening);
    }
    // At once for the first try, else once the line was quiet for the wait (a try after the
    // first goes then), feeds the items `keep` keeps (by place in the stream), each in a frame of
    // its own, those `twice` picks twice, until the read ends.
    void feed(const QList<Item>& items, const std::function<bool(int place)>& keep = {},
              const std::function<bool(int place)>& twice = {}) {
        // The first call finds the opening already sent by the constructor. Later calls move the
        // clock by the full wait first, which is what makes the session send its next opening.
        // Where a request is already open, the same wait must not count as a stall.
        if (tries++ > 0) clock.advance(line.waitMs());
        // running() is asked before each item because one item can end the read midway, as an item
        // for an unknown meter does.
        for (int place = 0; place < items.size() && session.running(); ++place) {
            if (keep && !keep(place)) continue;
            for (int copy = twice && twice(place) ? 2 : 1; copy > 0 && session.running(); --copy)
                give(items[place], place);
        }
    }
    // Returns whether the session took the item. The place serves as the frame's bytes, so two
    // calls in a row with one place look like a frame repeated on its heels, while different
    // places look like different frames.
    bool give(const Item& i, int place) {
        session.frameCame(QByteArray::number(place));
        return session.item("01", i.meter, ProfileParameterID(i.id), i.value);
    }
    FakeTransferLine line;
    ManualScheduler clock;
    ReadAllSession session{line, clock};
    // Counts calls of feed, not requests: a script that calls feed for a lone end item raises it
    // too.
    int tries = 0;
};

// Each try's stream fed by `script`; what the read sends, closes, hands over and how it ends.
TEST(ReadAllSession, EachStreamIsReadAgainUntilItComesWholeOrTheTriesAreOut) {
    const QList<Item> items = stream();
    // The first meter's model number.
    const int modelAt = int(std::find_if(items.begin(), items.end(),
                                         [](const Item& i) { return i.id == 10; }) -
                            items.begin());
    // With no match, find_if gives end() and modelAt would equal the size; no place would then be
    // lost and the cases would test nothing.
    ASSERT_LT(modelAt, items.size());
    // This one is a `keep` filter, true for every place but one; the next is a `twice` filter,
    // true for one place alone.
    const auto lose = [](int at) { return [at](int place) { return place != at; }; };
    const auto at = [](int place) { return [place](int p) { return p == place; }; };
    // A table's first row.
    const int rowAt = int(std::find_if(items.begin(), items.end(),
                                       [](const Item& i) { return WriteOrder::isRowId(i.id); }) -
                          items.begin());
    ASSERT_LT(rowAt, items.size());
    // `sent` counts openings, the constructor's included. `closed` lists how the tries were
    // closed, in order. `warning` is checked when a profile was handed over, `end` when the read
    // failed.
    const struct {
        const char* name;
        std::function<void(Rig&)> script;
        int sent;
        QStringList closed;
        bool handedOver;
        QString warning;
        QString end;
    } cases[] = {
        {"whole", [&](Rig& r) { r.feed(items); }, 1, {"stream"}, true, "", ""},
        {"a device without meters: its end alone",
         [&](Rig& r) { r.feed(stream(0)); },
         1,
         {"stream"},
         true,
         "The profile read could not be checked: it cannot be told whether it came whole. Read "
         "again before you write.",
         ""},
        {"an item lost once",
         [&](Rig& r) {
             // The end item arrives although the model number is missing, so the try closes as
             // "stream" but the read goes on. The wait at the start of the second feed brings the
             // second opening, hence 2 sent.
             r.feed(items, lose(modelAt));
             r.feed(items);
         },
         2,
         {"stream", "stream"},
         true,
         "",
         ""},
        {"an item lost on every try",
         [&](Rig& r) {
             // After the last try the profile is handed over all the same, with a warning that
             // names the gap, rather than failing the read.
             for (int t = 0; t < ReadAllSession::MaxReadTries; ++t) r.feed(items, lose(modelAt));
         },
         ReadAllSession::MaxReadTries,
         {"stream", "stream", "stream"},
         true,
         "The profile read is incomplete: the ZEQ did not send parameter 10 of meter 01. Read "
         "again before you write.",
         ""},
        {"a table's row in a frame repeated on its heels", [&](Rig& r) { r.feed(items, {}, at(rowAt)); },
         1, {"stream"}, true, "", ""},
        {"every frame repeated on its heels",
         [&](Rig& r) { r.feed(items, {}, [](int) { return true; }); }, 1, {"stream"}, true, "",
         ""},
        {"the stream before's end while the line is not quiet, and before any item",
         [&](Rig& r) {
             // The first try is closed here and the session waits for quiet. An end item given now
             // belongs to no open try and is refused.
             r.feed(items, lose(modelAt));
             EXPECT_FALSE(r.give(items.back(), 0));
             // One millisecond short of the wait: the second opening must not have gone yet, so
             // the count of sent frames stays at 1.
             r.clock.advance(r.line.waitMs() - 1);
             EXPECT_FALSE(r.give(items.back(), 0));  // the line was not quiet yet
             EXPECT_EQ(r.line.sent.size(), 1);
             // feed waits in full first, so the second opening goes and this end is the first item
             // after it. It must not close the try: `closed` has one entry for the first stream
             // and one for the whole stream fed next.
             r.feed(items.mid(items.size() - 1));  // an end before any item of this try
             r.feed(items);
         },
         2,
         {"stream", "stream"},
         true,
         "",
         ""},
        {"a stream that stops short, then a whole one",
         [&](Rig& r) {
             // Places 0 to 4 arrive and no end. The quiet of settleMs() after the last bytes
             // closes the try as "stream stopped short"; the next feed then adds the wait for the
             // second opening.
             r.feed(items, [](int place) { return place < 5; });
             r.session.bytesTaken();
             r.clock.advance(r.line.settleMs());
             r.feed(items);
         },
         2,
         {"stream stopped short", "stream"},
         true,
         "",
         ""},
        {"a checksum failure before the last try is read again at the stream's end",
         [&](Rig& r) {
             // An unreadable frame with tries left does not close the try by itself. All items
             // follow, so the one request is enough and no warning remains.
             r.session.unreadable();
             r.feed(items);
         },
         1,
         {"stream"},
         true,
         "",
         ""},
        {"a checksum failure on the last try ends the read",
         [&](Rig& r) {
             // Starts at 1, so it uses up all tries but the last: with three tries, two streams.
             for (int t = 1; t < ReadAllSession::MaxReadTries; ++t) r.feed(items, lose(modelAt));
             r.session.unreadable();  // of the stream before: the line was not quiet yet
             // The wait sends the last opening; only the unreadable frame after it counts against
             // that try and fails the read.
             r.clock.advance(r.line.waitMs());
             r.session.unreadable();
         },
         ReadAllSession::MaxReadTries,
         {"stream", "stream", "stream stopped short"},
         false,
         "",
         "Failed reading all profile values from ZEQ."},
        {"a stream that begins the profile again",
         [&](Rig& r) {
             // Everything but the end item, so the try is still open when the first item comes a
             // second time. The message counts the items before that repeat, which is size - 1.
             r.feed(items.mid(0, items.size() - 1));
             r.feed(items.mid(0, 1));
         },
         1,
         {},
         false,
         "",
         QString("The ZEQ kept sending the profile without its end (parameter 255): it began the "
                 "profile again after %1 items.")
             .arg(items.size() - 1)},
        {"items for a meter the profile cannot hold",
         [&](Rig& r) {
             // A copy is changed because `items` is captured by reference and shared with the
             // other cases.
             QList<Item> other = items;
             for (Item& i : other) i.meter = "07";
             r.feed(other);
         },
         1,
         {},
         false,
         "",
         "The ZEQ sent items for meter 07, which this profile cannot hold."},
    };
    // Each case gets a fresh Rig, so no tries, clock time or sent frames carry over.
    for (const auto& c : cases) {
        Rig rig;
        c.script(rig);
        EXPECT_EQ(rig.line.sent.size(), c.sent) << c.name;
        for (const QByteArray& frame : rig.line.sent) EXPECT_EQ(frame, kOpening) << c.name;
        // Each opening is sent with its counted flag false; the second test expects true for
        // single reads.
        EXPECT_EQ(rig.line.counted, QList<bool>(rig.line.sent.size(), false)) << c.name;
        EXPECT_EQ(rig.line.closed, c.closed) << c.name;
        EXPECT_EQ(rig.line.handedOver.size(), c.handedOver ? 1 : 0) << c.name;
        EXPECT_FALSE(rig.session.running()) << c.name;
        if (c.handedOver) {
            EXPECT_EQ(rig.session.verdict().warning, c.warning) << c.name;
            EXPECT_EQ(rig.session.bus(), "01") << c.name;
            EXPECT_TRUE(rig.line.ends.isEmpty()) << c.name;
        } else {
            // ASSERT rather than EXPECT, since the next lines index ends[0]. A failure here leaves
            // the whole test, cases still to come included.
            ASSERT_EQ(rig.line.ends.size(), 1) << c.name;
            EXPECT_EQ(rig.line.ends[0].words(), c.end) << c.name;
            EXPECT_EQ(rig.line.ends[0].outcome, TransferEnd::Outcome::Failed) << c.name;
            EXPECT_FALSE(rig.line.ends[0].write) << c.name;
        }
    }
}

// The place of the first item of `id` in a stream; the test fails when none is.
int placeOf(const QList<Item>& items, int id) {
    // Finds the first match, so for an id that each meter has, it gives the first meter's item.
    const auto found =
        std::find_if(items.begin(), items.end(), [id](const Item& i) { return i.id == id; });
    // ASSERT cannot be used in a function that returns a value. On a miss the test is marked
    // failed and the size of the list comes back, a place that must not be indexed.
    EXPECT_NE(found, items.end()) << id;
    return int(found - items.begin());
}

// The single read of parameter `id` of meter `meter`, as the session frames it.
QByteArray singleRead(int id, const QString& meter) {
    // Uses the bus "01" that give() passes for its items, so request and answer belong to the same
    // bus.
    return LinkFrame::request("01", meter,
                              LinkFrame::itemHead(u'P', id) + "?:" + LinkSettings::accessToken());
}

// A stream that lacks only values read singly: each is asked for once the stream ended, and
// only its own answer is taken; whatever else it lacks, or a single read given up, reads the
// whole stream again.
TEST(ReadAllSession, WhatAStreamLacksOfPlainValuesIsReadSingly) {
    const QList<Item> items = stream();
    // Takes a list, unlike the filter of the first test, and copies it into the predicate so that
    // it outlives the call.
    const auto lose = [](QList<int> places) {
        return [places](int place) { return !places.contains(place); };
    };
    const int serial = placeOf(items, 11);  // the first meter's serial number
    const int guid = placeOf(items, 1);
    const int comment = placeOf(items, 13);
    // The table's rows follow its count directly: count + 1 is the first row and count + 2 the
    // second.
    const int count = placeOf(items, int(ProfileParameterID::pid_Lin_Sum_Points));
    const int end = placeOf(items, 254);
    const Item& serialItem = items[serial];
    // The answer to the single read of the item at `place`.
    const auto answer = [&items](Rig& r, int place) {
        // give() reports a frame of its own after this one. The "single" between two answers for
        // the same place keeps the second from looking like a repeat of the first.
        r.session.frameCame("single");
        return r.give(items[place], place);
    };
    const QByteArray serialRead = singleRead(11, serialItem.meter);
    // The first meter's rotor A minimum, a number, and the stream with it changed or sent as a
    // text the profile cannot take.
    const int minimum = placeOf(items, int(ProfileParameterID::pid_Lin_Rotor_A_Min));
    const Item& minimumItem = items[minimum];
    const QByteArray minimumRead = singleRead(minimumItem.id, minimumItem.meter);
    // Returns a changed copy, so `items` remains the reference for the cases that end with the
    // original values.
    const auto withMinimum = [&](const QString& value) {
        QList<Item> changed = items;
        changed[minimum].value = value;
        return changed;
    };
    // Answers with the right meter and id but a value of the script's choosing, to separate
    // accepting an answer from accepting its value.
    const auto answerMinimum = [&](Rig& r, const QString& value) {
        r.session.frameCame("single");
        return r.give({minimumItem.meter, minimumItem.id, value}, minimum);
    };
    const QString notTaken = "Parameter 55 of meter 01 came as \"%1\", which the profile cannot "
                             "take: the value was not taken.";
    const struct {
        const char* name;
        std::function<void(Rig&)> script;
        // Defaulted fields come last so that most cases can leave them out.
        QList<QByteArray> sent;  // after the opening; "opening" stands for it again
        QStringList closed;
        QString warning;
        QStringList named = {};  // the replies named as dropped
        QList<Item> held = {};   // what the device holds at the end, when not `items`
    } cases[] = {
        {"whole: nothing is read singly", [&](Rig& r) { r.feed(items); }, {}, {"stream"}, ""},
        {"a value lost",
         [&](Rig& r) {
             // The clock does not move between the stream's end and the answer, so the single read
             // must go as soon as the end item is processed.
             r.feed(items, lose({serial}));
             EXPECT_TRUE(answer(r, serial));
         },
         {serialRead},
         {"stream", "answered"},
         ""},
        {"two values lost: each read in write order",
         [&](Rig& r) {
             r.feed(items, lose({guid, serial}));
             // Single reads go one at a time: parameter 1 is owed first, so the serial number is
             // refused until that is answered.
             EXPECT_FALSE(answer(r, serial));  // the second asked for is not awaited yet
             EXPECT_TRUE(answer(r, guid));
             EXPECT_TRUE(answer(r, serial));
         },
         {singleRead(1, "00"), serialRead},
         {"stream", "answered", "answered"},
         ""},
        {"the stream's end again, a stream frame and another meter's item while it is owed",
         [&](Rig& r) {
             r.feed(items, lose({serial}));
             // Three near misses while parameter 11 of meter 01 is owed: the end item, another
             // item of the stream, and the right id from meter 02. Both the id and the meter must
             // match.
             EXPECT_FALSE(r.give(items.back(), 0));
             EXPECT_FALSE(r.give(items[serial + 1], 0));
             EXPECT_FALSE(r.give({"02", 11, serialItem.value}, 0));
             EXPECT_TRUE(answer(r, serial));
         },
         {serialRead},
         {"stream", "answered"},
         ""},
        {"an item of the id asked for, begun before the request went",
         [&](Rig& r) {
             r.feed(items, lose({serial}));
             // The same item is refused or taken by this flag alone: a reply that began before the
             // request went cannot be its answer.
             r.line.replyBegunAfterSend = false;
             EXPECT_FALSE(answer(r, serial));
             r.line.replyBegunAfterSend = true;
             EXPECT_TRUE(answer(r, serial));
         },
         {serialRead},
         {"stream", "answered"},
         ""},
        {"the answer garbled: sent again by the line",
         [&](Rig& r) {
             r.feed(items, lose({serial}));
             // While a single read is owed, the session passes the failure on to the line instead
             // of closing a try, and the long wait after it must not close one either.
             r.session.unreadable();
             EXPECT_EQ(r.line.unreadable, 1);
             r.clock.advance(10000);  // no stall: the line resends and gives up
             EXPECT_TRUE(answer(r, serial));
         },
         {serialRead},
         {"stream", "answered"},
         ""},
        {"the single read given up: the stream read again, and so on every later try",
         [&](Rig& r) {
             r.feed(items, lose({serial}));
             // Giving up parameter 12 must change nothing. Giving up 11 closes the single read and
             // brings a new opening; from then on the missing serial number costs a whole stream,
             // not another single read.
             r.session.givenUp(ProfileParameterID(12));  // not the one owed
             r.session.givenUp(ProfileParameterID(11));
             r.feed(items, lose({serial}));
             r.feed(items);
         },
         {serialRead, "opening", "opening"},
         {"stream", "given up", "stream", "stream"},
         ""},
        {"given up, and lost on every try after",
         [&](Rig& r) {
             // One single read in all, although each of the three streams lacks the serial number;
             // the warning then names it.
             r.feed(items, lose({serial}));
             r.session.givenUp(ProfileParameterID(11));
             r.feed(items, lose({serial}));
             r.feed(items, lose({serial}));
         },
         {serialRead, "opening", "opening"},
         {"stream", "given up", "stream", "stream"},
         "The profile read is incomplete: the ZEQ did not send parameter 11 of meter 01. Read "
         "again before you write."},
        {"a value lost on the last try is still read singly",
         [&](Rig& r) {
             // Losing parameter 10 makes the session read the whole stream again, so the first two
             // tries ask for nothing singly. The third lacks the serial number alone, which is
             // still asked for although no stream tries remain.
             r.feed(items, lose({placeOf(items, 10), serial}));
             r.feed(items, lose({placeOf(items, 10), serial}));
             r.feed(items, lose({serial}));
             EXPECT_TRUE(answer(r, serial));
         },
         {"opening", "opening", serialRead},
         {"stream", "stream", "stream", "answered"},
         ""},
        // Two single reads at the turnaround of the stream take longer than the quiet wait, one
        // turnaround and the stream.
        {"two values lost from a stream the device was slow to begin",
         [&](Rig& r) {
             // With a wait of W the first item comes 3W after the opening. Two single reads would
             // take about 6W, reading again W + 3W and a stream that takes no time on this clock,
             // so reading again is cheaper.
             r.clock.advance(r.line.waitMs() * 3);
             r.feed(items, lose({guid, serial}));
             r.feed(items);
         },
         {"opening"},
         {"stream", "stream"},
         ""},
        {"one value lost from it",
         [&](Rig& r) {
             // The same slow start with one gap: about 3W for a single read against 4W for reading
             // again, so the single read is chosen.
             r.clock.advance(r.line.waitMs() * 3);
             r.feed(items, lose({serial}));
             EXPECT_TRUE(answer(r, serial));
         },
         {serialRead},
         {"stream", "answered"},
         ""},
        {"a comment line lost", [&](Rig& r) {
             r.feed(items, lose({comment}));
             r.feed(items);
         },
         {"opening"}, {"stream", "stream"}, ""},
        {"a table's count lost", [&](Rig& r) {
             r.feed(items, lose({count}));
             r.feed(items);
         },
         {"opening"}, {"stream", "stream"}, ""},
        {"a table's row lost", [&](Rig& r) {
             r.feed(items, lose({count + 1}));
             r.feed(items);
         },
         {"opening"}, {"stream", "stream"}, ""},
        {"a meter's end lost", [&](Rig& r) {
             r.feed(items, lose({end}));
             r.feed(items);
         },
         {"opening"}, {"stream", "stream"}, ""},
        {"a value and a row lost", [&](Rig& r) {
             // The serial number alone would be read singly, but the lost row calls for the stream
             // again, which brings both.
             r.feed(items, lose({serial, count + 1}));
             r.feed(items);
         },
         {"opening"}, {"stream", "stream"}, ""},
        // Each try lacks what the other brought: the two together are the stream.
        {"a row lost, and on reading again another row", [&](Rig& r) {
             // Both places must be rows of one table, otherwise the case would not test tries that
             // complement each other. A failure leaves this lambda only, and the checks below it
             // still run.
             ASSERT_EQ(items[count + 2].id, items[count + 1].id);
             r.feed(items, lose({count + 1}));
             r.feed(items, lose({count + 2}));
         },
         {"opening"}, {"stream", "stream"}, ""},
        // From a device slow to begin: reading what it lacks singly would take longer.
        {"a row lost, and reading again stops short after it", [&](Rig& r) {
             // The first of the four waits brings the second opening; the rest, with the one feed
             // adds, are the slow start. The second try stops right after the row the first one
             // lacked, so the two together are whole and no third opening goes.
             r.feed(items, lose({count + 1}));
             r.clock.advance(r.line.waitMs() * 4);
             r.feed(items, [&](int place) { return place <= count + 1; });
             r.session.bytesTaken();
             r.clock.advance(r.line.settleMs());
         },
         {"opening"}, {"stream", "stream stopped short"}, ""},
        {"the same row lost on every try", [&](Rig& r) {
             for (int t = 0; t < ReadAllSession::MaxReadTries; ++t) r.feed(items, lose({count + 1}));
         },
         {"opening", "opening"}, {"stream", "stream", "stream"},
         "The profile read is incomplete: the linearization table (parameter 62) of meter 01 came "
         "with 1 of its 2 rows. Read again before you write."},
        // An earlier try may be of another moment: a value the latest lacks is asked for.
        {"a row lost, then another row and a value: the value read singly", [&](Rig& r) {
             // The second try supplies the lost row, yet the serial number known from the first
             // try is not simply reused: it is asked for again.
             r.feed(items, lose({count + 2}));
             r.feed(items, lose({serial, count + 1}));
             EXPECT_TRUE(answer(r, serial));
         },
         {"opening", serialRead}, {"stream", "stream", "answered"}, ""},
        {"a value changed between tries that each lost a row: read again", [&](Rig& r) {
             // The minimum differs between the two tries, so their rows may not be combined
             // although each has what the other lacks. The third stream is whole, and the result
             // must hold 7.5.
             r.feed(items, lose({count + 1}));
             r.feed(withMinimum("7.5"), lose({count + 2}));
             r.feed(withMinimum("7.5"));
         },
         {"opening", "opening"}, {"stream", "stream", "stream"}, "", {}, withMinimum("7.5")},
        {"a device that keeps changing ends naming what changed", [&](Rig& r) {
             // The value goes from the original to 7.5 and then 8.5; the warning names the latest
             // change, not the first.
             r.feed(items, lose({count + 1}));
             r.feed(withMinimum("7.5"), lose({count + 1}));
             r.feed(withMinimum("8.5"), lose({count + 1}));
         },
         {"opening", "opening"}, {"stream", "stream", "stream"},
         "The profile read is incomplete: the linearization table (parameter 62) of meter 01 came "
         "with 1 of its 2 rows; parameter 55 of meter 01 changed between reads, from \"7.5\" to "
         "\"8.5\". Read again before you write."},
        {"a value the profile cannot take: read singly", [&](Rig& r) {
             r.feed(withMinimum("abc"));
             EXPECT_TRUE(answer(r, minimum));
         },
         {minimumRead}, {"stream", "answered"}, "", {notTaken.arg("abc")}},
        {"its single read answered \"ERR\" and nothing: the stream read again", [&](Rig& r) {
             // Each single read is accepted as an answer, hence EXPECT_TRUE, but neither value is
             // taken. Both times the stream is read again, and each of the four values not taken
             // is named in order.
             r.feed(withMinimum("abc"));
             EXPECT_TRUE(answerMinimum(r, "ERR"));
             r.feed(withMinimum(""));
             EXPECT_TRUE(answerMinimum(r, ""));
             r.feed(items);
         },
         {minimumRead, "opening", minimumRead, "opening"},
         {"stream", "answered", "stream", "answered", "stream"}, "",
         {notTaken.arg("abc"), notTaken.arg("ERR"), notTaken.arg(""), notTaken.arg("")}},
        {"a value never taken ends naming it", [&](Rig& r) {
             for (int t = 0; t < ReadAllSession::MaxReadTries; ++t) {
                 // 1e999 looks like a number but is beyond the range of a double, so it is not
                 // taken either. Each try makes one stream and one single read, and the warning
                 // quotes the last value seen, "ERR".
                 r.feed(withMinimum("1e999"));
                 EXPECT_TRUE(answerMinimum(r, "ERR"));
             }
         },
         {minimumRead, "opening", minimumRead, "opening", minimumRead},
         {"stream", "answered", "stream", "answered", "stream", "answered"},
         "The profile read is incomplete: parameter 55 of meter 01 came as \"ERR\", which the "
         "profile cannot take. Read again before you write.",
         {notTaken.arg("1e999"), notTaken.arg("ERR"), notTaken.arg("1e999"), notTaken.arg("ERR"),
          notTaken.arg("1e999"), notTaken.arg("ERR")}},
    };
    for (const auto& c : cases) {
        Rig rig;
        c.script(rig);
        QList<QByteArray> sent{kOpening};
        for (const QByteArray& frame : c.sent) sent.append(frame == "opening" ? kOpening : frame);
        EXPECT_EQ(rig.line.sent, sent) << c.name;
        // value(i) gives false when the list is too short, so a missing flag fails the check for a
        // single read instead of reading past the end.
        for (qsizetype i = 0; i < sent.size(); ++i)
            EXPECT_EQ(rig.line.counted.value(i), sent[i] != kOpening) << c.name << " " << i;
        EXPECT_EQ(rig.line.closed, c.closed) << c.name;
        QStringList named;
        for (const QString& description : c.named) named.append("01|" + description);
        EXPECT_EQ(rig.line.named, named) << c.name;  // the link names what else it drops
        EXPECT_EQ(rig.line.handedOver.size(), 1) << c.name;
        EXPECT_FALSE(rig.session.running()) << c.name;
        EXPECT_EQ(rig.session.verdict().warning, c.warning) << c.name;
        // The emptiness check is needed because the count above is an EXPECT, after which the loop
        // goes on.
        if (c.warning.isEmpty() && !rig.line.handedOver.isEmpty()) {
            // Without a warning the profile must equal one read in a single whole stream, however
            // many tries and single reads it was pieced together from.
            Rig whole;
            whole.feed(c.held.isEmpty() ? items : c.held);
            ASSERT_EQ(whole.line.handedOver.size(), 1);
            // A fixed date for both exports, so the texts can differ only by what the profiles
            // hold.
            const QDateTime date(QDate(2026, 1, 2), QTime(3, 4));
            EXPECT_EQ(rig.line.handedOver[0]->ProfileToXml(date),
                      whole.line.handedOver[0]->ProfileToXml(date))
                << c.name;
        }
    }
}

// Every item is told to the host once its frame is processed, as the frame went, token masked.
TEST(ReadAllSession, EachItemIsToldAsItCame) {
    Rig rig;
    rig.session.item("01", "00", ProfileParameterID(2), "ZQ-16");
    EXPECT_EQ(rig.line.progressed, QStringList{"~2|<<  $0100P02=ZQ-16"});
    rig.session.stop();
    EXPECT_FALSE(rig.session.running());
    // Long enough for any quiet wait to run out: a stopped session must not send another opening.
    rig.clock.advance(10000);
    EXPECT_EQ(rig.line.sent.size(), 1);
}

}  // namespace
}  // namespace zeq::test
