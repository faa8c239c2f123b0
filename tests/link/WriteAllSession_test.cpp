#include "link/WriteAllSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

#include "FakeTransferLine.h"
#include "ManualScheduler.h"
#include "StreamedItem.h"
#include "link/LinkFrame.h"
#include "link/ReadAllSession.h"
#include "link/WriteStream.h"
#include "profile/Profile.h"
#include "profile/WriteOrder.h"
#include "tests/profile/SampleProfile.h"
#include "tests/support/QStringPrinter.h"

namespace zeq::test {
namespace {

const QByteArray kErase = "{0100P00=Erase All:0000}XX\r";
const QByteArray kReadOpening = "{0100P00=?:0000}XX\r";

std::shared_ptr<Profile> twoMeters() {
    auto profile = std::make_shared<Profile>();
    sample::fillProfile(*profile, 2, 2);
    profile->setBusID("01");
    return profile;
}

// The frames of a write-all of `profile` after its Erase All, as they go to bus "01".
QList<QByteArray> framesOf(Profile& profile) {
    QList<QByteArray> frames;
    const auto steps = WriteStream::all(profile);
    for (const WriteStream::Step& s : *steps)
        frames.append(LinkFrame::request("01", s.meterID,
                                         LinkFrame::itemHead(u'P', int32_t(s.ipid)) + s.value));
    return frames;
}

QList<ParameterRef> refsFrom(Profile& profile, qsizetype first) {
    QList<ParameterRef> refs;
    const auto steps = WriteStream::all(profile);
    for (const WriteStream::Step& s : steps->mid(first))
        refs.append({s.ipid, s.meterID});
    return refs;
}

using Item = StreamedItem;
// What a device that took `profile` as written streams for a read-all, item by item, as `change`
// leaves it.
using Change = std::function<void(QList<Item>&)>;

// A write driven step by step: `fates` says what becomes of each frame in turn (the Erase All
// first): 'a' answered, 'g' given up, 'r' refused, 's' the host stops the write; every later
// frame is answered. Each read-back brings what a device holding the profile streams, as the
// change for it (by its number, from 0) leaves it.
struct Drive {
    explicit Drive(const QByteArray& fates, const QList<Change>& readBacks = {}) {
        line.onEnd = [this] { session.stop(); };
        session.start(profile, "01", kErase, kReadOpening);
        for (int n = 0; session.running(); ++n) {
            if (ReadAllSession* read = session.readBack()) {
                clock.advance(line.waitMs());  // a try after the first goes once the line is quiet
                QList<Item> items = Item::streamOf(profile);
                const qsizetype number = between().size();
                if (number < readBacks.size()) readBacks[number](items);
                for (const Item& i : items) {
                    if (!session.running()) break;
                    read->frameCame(QByteArray::number(n++));
                    read->item("01", i.meter, ProfileParameterID(i.id), i.value);
                }
                continue;
            }
            session.went();
            const char fate = n < fates.size() ? fates[n] : 'a';
            const ProfileParameterID id = session.ledger().step().ipid;
            if (fate == 'a') {
                answeredOwn = answeredOwn && session.answers(id);
                session.answered();
            } else if (fate == 'g') {
                session.givenUp(id);
            } else if (fate == 'r') {
                session.refused("ERR 12");
            } else {
                stopped = session.endNow(TransferEnd::Outcome::Stopped,
                                         "Profile synch aborted by user.");
                session.stop();
            }
        }
    }
    // The frames sent after the first read-back began, between one read-back (its openings, one
    // a try) and the next; where each read-back began into `starts`.
    QList<QList<QByteArray>> between(QList<qsizetype>* starts = nullptr) const {
        QList<QList<QByteArray>> groups;
        bool begun = false, reading = false;
        for (qsizetype i = 0; i < line.sent.size(); ++i) {
            const bool opening = line.sent[i] == kReadOpening;
            if (opening && !reading && starts) starts->append(i);
            if (opening) {
                begun = reading = true;
                continue;
            }
            if (!begun) continue;
            if (reading) groups.append(QList<QByteArray>());
            reading = false;
            groups.back().append(line.sent[i]);
        }
        return groups;
    }
    std::shared_ptr<Profile> profile = twoMeters();
    FakeTransferLine line;
    ManualScheduler clock;
    WriteAllSession session{line, clock};
    TransferEnd stopped;
    bool answeredOwn = true;  // every answer taken answered its own step
};

TEST(WriteAllSession, EachStepGoesAfterTheOneBeforeIsAnsweredAndEveryEndSaysWhatItLeft) {
    const auto held = twoMeters();
    Profile& sample = *held;
    const QList<QByteArray> frames = framesOf(sample);
    const qsizetype n = frames.size();
    const QString partly = "The ZEQ was erased and is partly written";
    const struct {
        const char* name;
        QByteArray fates;
        qsizetype sent;  // frames after the Erase All
        QString end;     // empty: the write finished
        qsizetype notWrittenFrom;
    } cases[] = {
        {"every step answered", "", n, "", n},
        {"refused at the second parameter", "aar", 2,
         QString("The ZEQ refused parameter 2 of meter 00: \"ERR 12\". %1: %2 parameters were not "
                 "written.")
             .arg(partly)
             .arg(n - 1),
         1},
        {"three steps given up in a row", "aaagggg", 5,
         QString("The ZEQ stopped answering at parameter 3 of meter 00. It was erased and is "
                 "partly written; parameters 3 to 5 of meter 00 were sent but not acknowledged, "
                 "so the ZEQ may hold them: %1 parameters were not written.")
             .arg(n - 2),
         2},
        {"two given up, then answered", "aggaaa", n, "", n},
        {"stopped by the host after the erase", "as", 1,
         QString("Profile synch aborted by user. The ZEQ was erased; parameter 1 of meter 00 was "
                 "sent after the erase but not acknowledged, so the ZEQ may hold it: %1 "
                 "parameters were not written.")
             .arg(n),
         0},
    };
    for (const auto& c : cases) {
        const Drive d(c.fates);
        EXPECT_TRUE(d.answeredOwn) << c.name;
        // A write that went through is read back once.
        const bool finished = c.end.isEmpty();
        ASSERT_EQ(d.line.sent.size(), 1 + c.sent + (finished ? 1 : 0)) << c.name;
        EXPECT_EQ(d.line.sent[0], kErase) << c.name;
        EXPECT_EQ(d.line.sent.mid(1, c.sent), frames.mid(0, c.sent)) << c.name;
        EXPECT_EQ(d.line.counted.mid(0, 1 + c.sent), QList<bool>{false} + QList<bool>(c.sent, true))
            << c.name;
        const TransferEnd end = d.line.ends.isEmpty() ? d.stopped : d.line.ends[0];
        if (finished) {
            EXPECT_EQ(d.line.sent.back(), kReadOpening) << c.name;
            EXPECT_EQ(d.line.finished, QStringList{"01|02"}) << c.name;
            EXPECT_TRUE(d.line.ends.isEmpty()) << c.name;
            continue;
        }
        EXPECT_TRUE(d.line.finished.isEmpty()) << c.name;
        EXPECT_TRUE(end.write) << c.name;
        EXPECT_EQ(end.words(), c.end) << c.name;
        EXPECT_EQ(end.notWritten, refsFrom(sample, c.notWrittenFrom)) << c.name;
    }
}

// Once the write went through, the device is read back: what it holds other than written is
// written again (a plain value by its step, a table whole from its count) and the device read
// again, up to MaxReadBacks times; the write finishes only once it reads back as written, and
// ends naming what differs when it never does, or when it cannot be read back.
TEST(WriteAllSession, TheDeviceIsReadBackAndWhatDiffersIsWrittenAgain) {
    const auto profile = twoMeters();
    const QList<Item> stream = Item::streamOf(profile);
    const auto find = [&](int id, const char* meter, int occurrence = 1) {
        for (qsizetype i = 0; i < stream.size(); ++i)
            if (stream[i].id == id && stream[i].meter == meter && --occurrence == 0) return i;
        return qsizetype(-1);
    };
    const auto rowAt = std::find_if(stream.begin(), stream.end(),
                                    [](const Item& i) { return WriteOrder::isRowId(i.id); }) -
                       stream.begin();
    ASSERT_LT(rowAt, stream.size());
    const Item row = stream[rowAt];
    const qsizetype value = find(6, "00"), comment = find(13, "01", 2);
    ASSERT_GE(value, 0);
    ASSERT_GE(comment, 0);
    const Change valueOther = [&](QList<Item>& items) { items[value].value = "2"; };
    const Change rowLost = [&](QList<Item>& items) { items.removeAt(rowAt); };
    const Change rowTwice = [&](QList<Item>& items) { items.insert(rowAt, items[rowAt]); };
    const Change commentLost = [&](QList<Item>& items) { items.removeAt(comment); };
    const Change valueAsSent = [&](QList<Item>& items) { items[value].value = "2.0"; };
    const Change commentOther = [&](QList<Item>& items) { items[comment].value = "1:other"; };
    const Change foreignMeter = [](QList<Item>& items) {
        for (Item& i : items) i.meter = "07";
    };
    // The steps of the write as written, keyed as their frames go.
    const QList<QByteArray> frames = framesOf(*profile);
    const auto framesWith = [&](int id, const QString& meter) {
        QList<QByteArray> picked;
        for (const QByteArray& f : frames)
            if (f.mid(3, 2) == meter.toLatin1() && f.mid(6, 2).toInt(nullptr, 16) == id)
                picked.append(f);
        return picked;
    };
    const QString other = "parameter 6 of meter 00 is \"2\", written \"1\"";
    const QList<QByteArray> table =
        framesWith(row.id - 1, row.meter) + framesWith(row.id, row.meter);
    const struct {
        const char* name;
        QList<Change> readBacks;
        QList<QList<QByteArray>> rewrites;  // the frames sent before each later read-back
        QString end;                        // empty: the write finished
    } cases[] = {
        {"read back as written", {}, {}, ""},
        {"a value other than written", {valueOther}, {framesWith(6, "00")}, ""},
        {"a table's row lost",
         {rowLost},
         {framesWith(row.id - 1, row.meter) + framesWith(row.id, row.meter)},
         ""},
        {"a comment line other than written", {commentOther}, {{framesWith(13, "01")[1]}}, ""},
        {"a value other after every read-back",
         {valueOther, valueOther, valueOther},
         {framesWith(6, "00"), framesWith(6, "00")},
         "The ZEQ did not take the profile as written. It holds other values than were written: " +
             other + "."},
        // What every try of a read-back shows is what the device holds.
        {"a table's row lost from every read-back",
         {rowLost, rowLost, rowLost},
         {table, table},
         "The ZEQ did not take the profile as written. It holds other values than were written: "
         "the linearization table (parameter 62) of meter 01 holds 1 of the 2 rows written, not "
         "row 1."},
        {"a table's row twice in every read-back",
         {rowTwice, rowTwice, rowTwice},
         {table, table},
         "The ZEQ did not take the profile as written. It holds other values than were written: "
         "the ZEQ holds row 1 of the linearization table (parameter 62) of meter 01 twice."},
        {"a comment line lacking from every read-back",
         {commentLost, commentLost, commentLost},
         {{framesWith(13, "01")[1]}, {framesWith(13, "01")[1]}},
         "The ZEQ did not take the profile as written. It holds other values than were written: "
         "the ZEQ does not hold parameter 13 of meter 01 (written \"" +
             stream[comment].value + "\")."},
        {"a value quoted as the device sent it",
         {valueAsSent, valueAsSent, valueAsSent},
         {framesWith(6, "00"), framesWith(6, "00")},
         "The ZEQ did not take the profile as written. It holds other values than were written: "
         "parameter 6 of meter 00 is \"2.0\", written \"1\"."},
        {"a read-back that cannot be read",
         {foreignMeter},
         {},
         "The ZEQ sent items for meter 07, which this profile cannot hold. The ZEQ was written, "
         "but not read back: what it holds is not verified."},
    };
    for (const auto& c : cases) {
        const Drive d("", c.readBacks);
        QList<qsizetype> starts;
        EXPECT_EQ(d.between(&starts), c.rewrites) << c.name;
        ASSERT_EQ(starts.size(), c.rewrites.size() + 1) << c.name;
        EXPECT_EQ(starts[0], 1 + frames.size()) << c.name;
        EXPECT_EQ(d.line.sent.back(), kReadOpening) << c.name;
        // Only what mends goes as mending: the frames written again.
        EXPECT_EQ(d.line.mending.count(true),
                  std::accumulate(c.rewrites.begin(), c.rewrites.end(), qsizetype(0),
                                  [](qsizetype n, const auto& group) { return n + group.size(); }))
            << c.name;
        EXPECT_FALSE(d.line.mending.mid(0, starts[0]).contains(true)) << c.name;
        EXPECT_TRUE(d.line.progressed.contains("0|Verifying the profile written ...")) << c.name;
        if (c.end.isEmpty()) {
            EXPECT_EQ(d.line.finished, QStringList{"01|02"}) << c.name;
            EXPECT_TRUE(d.line.ends.isEmpty()) << c.name;
            continue;
        }
        EXPECT_TRUE(d.line.finished.isEmpty()) << c.name;
        ASSERT_EQ(d.line.ends.size(), 1) << c.name;
        EXPECT_EQ(d.line.ends[0].words().toStdString(), c.end.toStdString()) << c.name;
    }
}

// Only an answer begun after its step's frame went out answers it: an earlier one answered
// an earlier frame, and a garbled one sends the frame again only then.
TEST(WriteAllSession, AnAnswerBegunBeforeTheFrameWentAnswersNothing) {
    FakeTransferLine line;
    ManualScheduler clock;
    WriteAllSession session{line, clock};
    session.start(twoMeters(), "01", kErase, kReadOpening);
    session.went();
    line.replyBegunAfterSend = false;
    EXPECT_FALSE(session.answers(ProfileParameterID(0)));
    session.unreadable();
    EXPECT_EQ(line.unreadable, 0);
    line.replyBegunAfterSend = true;
    EXPECT_TRUE(session.answers(ProfileParameterID(0)));
    EXPECT_FALSE(session.answers(ProfileParameterID(1)));
    session.unreadable();
    EXPECT_EQ(line.unreadable, 1);
}

// A profile whose frame would fail the request check is refused before anything is sent.
TEST(WriteAllSession, AFrameThatFailsTheCheckRefusesTheWrite) {
    auto profile = twoMeters();
    EXPECT_EQ(WriteAllSession::fault(*profile, "01"), QString());
    profile->setZEQSerialNumber("S}1");
    EXPECT_EQ(WriteAllSession::fault(*profile, "01"),
              "Parameter 3 of meter 00: Value holds characters that cannot be sent: nothing was "
              "written.");
}

}  // namespace
}  // namespace zeq::test
