#include <gtest/gtest.h>

#include <functional>

#include "LinkTransferRig.h"
#include "link/LinkIntervals.h"
#include "link/ReplyGuard.h"
#include "profile/WriteOrder.h"

namespace zeq::test {
namespace {

constexpr int SettleMs = ReplyGuard::SettleResends * LinkIntervals::NoResponseMs;

// The rows of `order`, each (id, meter) once.
QList<ParameterRef> rowsOf(const QList<Sent>& order) {
    QList<ParameterRef> rows;
    for (const Sent& s : order)
        if (WriteOrder::isRowId(s.id) && !rows.contains(s.ref())) rows.append(s.ref());
    return rows;
}

// A device slower than the answer time gets every frame twice and answers both copies: the
// second answer is absorbed, never taken for the next frame, and the rows it took twice named.
TEST(TVcommTransferFaults, AnswersToResentCopiesAreAbsorbedAndTwiceTakenRowsNamed) {
    const QList<Sent> order = writeOrder(twoMeters());
    LinkTransferRig rig;
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    QList<Sent> steps;
    for (int guard = 0; guard < 5000 && rig.h.entries("ProfileWriteAllFinished").isEmpty();
         ++guard) {
        const qsizetype before = rig.h.socket->written.size();
        rig.h.clock->advance(150);  // the copy goes at 100 ms, the first answer comes at 150
        ASSERT_EQ(rig.h.socket->written.size(), before + 1);
        rig.ack();
        ASSERT_EQ(rig.h.socket->written.size(), before + 1) << "the next frame waits";
        rig.ack();  // the copy's answer
        if (rig.h.entries("ProfileWriteAllFinished").isEmpty())
            steps.append(lastSent(*rig.h.socket));
    }
    ASSERT_EQ(refs(steps), refs(order));
    EXPECT_EQ(rig.h.socket->written.size(), 2 * (order.size() + 1));
    EXPECT_TRUE(rig.h.comm->UnacknowledgedParameters().isEmpty());
    ASSERT_FALSE(rowsOf(order).isEmpty());
    EXPECT_EQ(rig.h.comm->DuplicatedRows(), rowsOf(order));
    rig.h.clock->advance(60000);
    EXPECT_TRUE(rig.h.entries("sendError").isEmpty());
}

// A copy's answer may never come (the first copy was lost): the next frame goes after the
// settle time, which follows the answer time.
TEST(TVcommTransferFaults, AnUnansweredCopyDelaysTheNextFrameBySettleTimeOnly) {
    const AnswerTimeSetting slow(200);
    LinkTransferRig rig;
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    rig.ack();
    rig.h.clock->advance(250);  // one copy
    const Sent first = lastSent(*rig.h.socket);
    rig.ack();
    rig.h.clock->advance(ReplyGuard::SettleResends * 200 - 1);
    EXPECT_EQ(lastSent(*rig.h.socket).id, first.id);
    rig.h.clock->advance(1);
    EXPECT_EQ(lastSent(*rig.h.socket).id, first.id + 1);
    EXPECT_TRUE(rig.h.comm->DuplicatedRows().isEmpty());
}

TEST(TVcommTransferFaults, ThreeFramesGivenUpInARowEndTheWriteAll) {
    const QList<Sent> order = writeOrder(twoMeters());
    LinkTransferRig rig;
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    for (int i = 0; i < 5; ++i) rig.ack();  // the Erase All and four parameters
    const Sent stopped = lastSent(*rig.h.socket);
    ASSERT_EQ(stopped.ref(), order[4].ref());
    // Three frames of six sends each, the device given the settle time twice to answer late.
    rig.h.clock->advance(3 * 600 + 2 * SettleMs - 1);
    EXPECT_TRUE(rig.h.entries("sendError").isEmpty());
    rig.h.clock->advance(1);
    EXPECT_EQ(rig.h.entries("sendError"),
              QStringList({QString("sendError:01|The ZEQ stopped answering at parameter %1 "
                                   "(meter %2). It was erased and is partly written: %3 "
                                   "parameters were not written.")
                               .arg(stopped.id)
                               .arg(QString(stopped.meter))
                               .arg(order.size() - 4)}));
    EXPECT_EQ(rig.h.comm->NotWrittenParameters(), refs(order.mid(4)));
    EXPECT_EQ(rig.h.socket->written.size(), 1 + 4 + 3 * 6);
    rig.h.clock->advance(60000);
    EXPECT_EQ(rig.h.entries("sendError").size(), 1);
    EXPECT_EQ(rig.h.socket->written.size(), 1 + 4 + 3 * 6);
}

// A device that answers only after six sends is slow, not silent: a late answer takes the frame
// off the unacknowledged list and the count of frames given up in a row starts again.
TEST(TVcommTransferFaults, ALateAnswerToAGivenUpFrameCountsAsItsAcknowledgement) {
    LinkTransferRig rig;
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    rig.ack();
    for (int frame = 0; frame < 4; ++frame) {
        const Sent given = lastSent(*rig.h.socket);
        rig.h.clock->advance(600);
        ASSERT_EQ(rig.h.comm->UnacknowledgedParameters(), QList<ParameterRef>({given.ref()}));
        rig.h.reply("01" + given.meter + given.ack());
        EXPECT_TRUE(rig.h.comm->UnacknowledgedParameters().isEmpty());
        for (int copy = 1; copy < 6; ++copy) rig.h.reply("01" + given.meter + given.ack());
        ASSERT_NE(lastSent(*rig.h.socket).id, given.id) << "the next frame went after the copies";
    }
    EXPECT_TRUE(rig.h.entries("sendError").isEmpty());
}

// However a write-all ends early, the device is known to be erased (or possibly erased) and
// every parameter from the one outstanding on is listed as not written.
TEST(TVcommTransferFaults, AWriteAllEndingEarlySaysWhatWasNotWritten) {
    const QList<Sent> order = writeOrder(twoMeters());
    const QString erased = QStringLiteral(
        " The ZEQ was erased and is partly written: %1 "
        "parameters were not written.");
    const struct {
        const char* name;
        int acks;  // the Erase All counts as one
        std::function<void(LinkTransferRig&)> end;
        QString cause;
    } cases[] = {
        {"connection closed", 10, [](LinkTransferRig& r) { r.h.socket->closeByPeer(); },
         "Connection closed by ZEQ."},
        {"garbled acknowledgement", 10,
         [](LinkTransferRig& r) {
             const Sent s = lastSent(*r.h.socket);
             r.h.socket->feed("$01" + s.meter + s.ack() + "00\r");
         },
         "A reply of the ZEQ failed its checksum."},
        {"socket failure", 10,
         [](LinkTransferRig& r) { emit r.h.socket->failed("The network is unreachable"); },
         "The network is unreachable."},
        {"device busy until the window ends", 10,
         [](LinkTransferRig& r) {
             const Sent s = lastSent(*r.h.socket);
             r.h.reply("01" + s.meter + "P" + QByteArray::number(s.id, 16) + "=busy}");
             r.h.clock->advance(LinkIntervals::WriteAllWindowMs);
         },
         "Profile Write All timed out."},
    };
    for (const auto& c : cases) {
        LinkTransferRig rig;
        rig.h.comm->RequestProfileWriteAll(twoMeters());
        for (int i = 0; i < c.acks; ++i) rig.ack();
        c.end(rig);
        rig.h.clock->advance(LinkIntervals::SendPauseMs);  // the pause after the last reply
        const QList<Sent> left = order.mid(c.acks - 1);
        EXPECT_EQ(rig.h.entries("sendError"),
                  QStringList({"sendError:01|" + c.cause + erased.arg(left.size())}))
            << c.name;
        EXPECT_EQ(rig.h.comm->NotWrittenParameters(), refs(left)) << c.name;
        EXPECT_EQ(rig.h.clock->activeTimers(), 0) << c.name;
    }
    // Before the Erase All is acknowledged the device may or may not be erased.
    LinkTransferRig rig;
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    rig.h.socket->closeByPeer();
    EXPECT_EQ(rig.h.entries("sendError"),
              QStringList({QString("sendError:01|Connection closed by ZEQ. The ZEQ may have been "
                                   "erased: %1 parameters were not written.")
                               .arg(order.size())}));
    EXPECT_EQ(rig.h.comm->NotWrittenParameters(), refs(order));
}

// A read-all fed `stream`, the frames of a write in the order a device streams them, less the
// item of `missing`.
std::unique_ptr<LinkTransferRig> readStream(const QList<Sent>& stream, int missing = -1) {
    auto rig = std::make_unique<LinkTransferRig>();
    rig->h.comm->RequestProfileReadAll("01");
    for (const Sent& s : stream) {
        if (s.id == missing) continue;
        rig->h.reply("01" + s.meter + "P" +
                     QByteArray::number(s.id, 16).toUpper().rightJustified(2, '0') + "=" + s.value +
                     "}");
    }
    rig->h.clock->advance(1);
    return rig;
}

// A read-all ends with a profile whose own checksum is the one the device sent, or with a
// warning when it is not: a lost frame, or a device changed since.
TEST(TVcommTransferFaults, ReadAllComparesTheDevicesChecksumWithWhatWasRead) {
    // What a device holds of a profile written to it, with the checksum of that.
    const ProfilePtr held = readStream(writeOrder(twoMeters()))->read;
    ASSERT_TRUE(held);
    held->setCheckSumOfAllValues(held->ChecksumActual());
    const QList<Sent> stream = writeOrder(held);

    const auto whole = readStream(stream);
    ASSERT_TRUE(whole->read);
    EXPECT_TRUE(whole->read->isSameAs(held.get()));
    EXPECT_EQ(whole->h.comm->ReadAllWarning(), QString());

    const auto lossy = readStream(stream, 10);  // the meters lose their model numbers
    ASSERT_TRUE(lossy->read);
    EXPECT_EQ(lossy->h.entries("ProfileReadAll").size(), 1);
    EXPECT_EQ(lossy->h.comm->ReadAllWarning(),
              "The profile read does not match the ZEQ's checksum (ZEQ " +
                  held->CheckSumOfAllValues() + ", read " + lossy->read->ChecksumActual() +
                  "): the read may be incomplete, or the ZEQ was changed since it was last "
                  "written. Read again before you write.");
}

}  // namespace
}  // namespace zeq::test
