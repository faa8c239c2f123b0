#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "LinkTransferRig.h"
#include "common/Notifier.h"
#include "link/LinkFrame.h"
#include "link/LinkIntervals.h"
#include "link/ReadAllCheck.h"
#include "link/ReplyGuard.h"
#include "link/WriteAllSession.h"
#include "profile/WriteOrder.h"
#include "tools/zeqsim/SimCodec.h"

namespace zeq::test {
namespace {

constexpr int SettleMs = ReplyGuard::SettleResends * LinkIntervals::NoResponseMs;
// A frame answered as its second copy goes: the answer still owed to a copy is waited for twice
// the gap between them.
constexpr int OwedSettleMs = 2 * LinkIntervals::NoResponseMs;
// A frame never answered: its copies go at 0, 100, 400, 1300, 3100 and 4900 ms (each waits 1, 3,
// 9, 18 times the answer time, then 1.8 s) and it is given up 1.8 s after the last; the first
// answer its copies may still draw is then looked for twice the gap after the first. The frame
// after it starts from that back-off: each of its copies waits 1.8 s.
constexpr int GivenUpMs = 6700;
constexpr int GivenUpSettleMs = 2 * LinkIntervals::NoResponseMs;
constexpr int GivenUpAfterBackOffMs = 6 * LinkIntervals::BackOffCapMs;
constexpr int GivenUpAfterBackOffSettleMs = 2 * LinkIntervals::BackOffCapMs;

// A garbled copy of the reply that acknowledges `s`.
QByteArray garbledAck(const Sent& s) {
    return "$01" + s.meter + s.ack() + "00\r";
}

// A device slower than the answer time gets its first frame twice and answers both copies: the
// second answer is absorbed, never taken for the next frame, and since every copy was answered the
// first answer was the first copy's: from then on the link waits for it longer than it took, so
// every later frame goes once.
// A socket that does not connect ends a read-all and a write-all at once: nothing went out, so
// nothing is left unwritten and no erase is feared.
TEST(TVcommTransferFaults, ATransferWhoseSocketNeverOpensSaysNothingWasSent) {
    for (const bool write : {false, true}) {
        LinkTransferRig rig;
        rig.h.comm->setPortOpen(false);
        rig.h.socket->refuseOpen = true;
        rig.h.log.clear();
        if (write) {
            EXPECT_TRUE(rig.h.comm->RequestProfileWriteAll(twoMeters(), "01"));
        } else {
            EXPECT_TRUE(rig.h.comm->RequestProfileReadAll("01"));
        }
        EXPECT_EQ(rig.h.entries("sendError"),
                  QStringList{"sendError:01|No such device. Nothing was sent to the ZEQ."})
            << write;
        EXPECT_TRUE(rig.h.socket->written.isEmpty()) << write;
        EXPECT_TRUE(rig.h.comm->NotWrittenParameters().isEmpty()) << write;
        rig.h.clock->advance(LinkIntervals::WriteAllWindowMs);
        EXPECT_EQ(rig.h.entries("sendError").size(), 1) << "nothing left to time out" << write;
    }
}

TEST(TVcommTransferFaults, ADeviceSlowerThanTheAnswerTimeIsWaitedForLongerOnceItAnswersACopy) {
    const QList<Sent> order = writeOrder(twoMeters());
    LinkTransferRig rig;
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    rig.h.clock->advance(150);  // the copy goes at 100, the first answer comes at 150
    ASSERT_EQ(rig.h.socket->written.size(), 2);
    rig.ack();
    ASSERT_EQ(rig.h.socket->written.size(), 2) << "the next frame waits for the copy's answer";
    rig.ack();
    ASSERT_EQ(rig.h.socket->written.size(), 3);
    QList<Sent> steps{lastSent(*rig.h.socket)};
    for (int guard = 0; guard < 5000 && rig.h.entries("ProfileWriteAllFinished").isEmpty();
         ++guard) {
        const qsizetype before = rig.h.socket->written.size();
        rig.h.clock->advance(224);  // longer than the 150 ms it took
        ASSERT_EQ(rig.h.socket->written.size(), before) << "sent again at " << steps.size();
        rig.ack();
        if (rig.h.entries("ProfileWriteAllFinished").isEmpty() && !rig.readAllLast())
            steps.append(lastSent(*rig.h.socket));
    }
    ASSERT_EQ(refs(steps), refs(order));
    EXPECT_TRUE(rig.h.comm->UnacknowledgedParameters().isEmpty());
    EXPECT_TRUE(rig.h.comm->DuplicatedRows().isEmpty());
    EXPECT_EQ(rig.h.comm->LastTransferEnd().outcome, TransferEnd::Outcome::Done);
    // The next write starts from the setting again.
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    const qsizetype before = rig.h.socket->written.size();
    rig.h.clock->advance(LinkIntervals::NoResponseMs);
    EXPECT_EQ(rig.h.socket->written.size(), before + 1);
}

// A row frame sent again after the answer time may have been taken once (its request lost) or
// twice (its OK lost): no OK tells. The write goes on, and the read-back settles it: a table the
// device holds whole is not sent again; one that holds the row twice goes again whole, from its
// count, and reads back as written. A value frame sent twice only set its value twice.
TEST(TVcommTransferFaults, ATableIsSentAgainOnlyWhenItReadsBackWithARowTwice) {
    const QList<Sent> order = writeOrder(twoMeters());
    const auto firstRow = std::find_if(order.begin(), order.end(),
                                       [](const Sent& s) { return WriteOrder::isRowId(s.id); });
    ASSERT_NE(firstRow, order.end());
    const auto count = firstRow - 1;
    const auto after = std::find_if(firstRow, order.end(),
                                    [&](const Sent& s) { return !(s.ref() == firstRow->ref()); });
    for (const bool requestLost : {true, false}) {
        // The stream once, then the table again when the device took the row twice.
        QList<Sent> expected = order;
        if (!requestLost) expected += QList<Sent>(count, after);
        LinkTransferRig rig;
        bool rowLost = false;
        // The row's first copy is lost on its way to the device, or its OK on the way back.
        rig.h.socket->onWrite = [&](const QByteArray& frame) {
            const auto request = sim::SimCodec::parseRequest(frame);
            if (!request) return;
            const bool firstRowCopy = !rowLost && request->items.size() == 1 &&
                                      request->items[0].id == firstRow->id &&
                                      request->items[0].value == firstRow->value;
            if (!(requestLost && firstRowCopy)) rig.device.answer(*request);
        };
        rig.h.comm->RequestProfileWriteAll(twoMeters());
        QList<Sent> steps;
        int readBacks = 0;
        for (int guard = 0; guard < 5000 && rig.h.entries("ProfileWriteAllFinished").isEmpty();
             ++guard) {
            const Sent s = lastSent(*rig.h.socket);
            if (guard > 0 && !rig.readAllLast()) steps.append(s);
            readBacks += rig.readAllLast();
            const bool lose =
                s.id == 3 || (!rowLost && s.ref() == firstRow->ref() && s.value == firstRow->value);
            rowLost = rowLost || (lose && s.id != 3);
            if (lose) {
                const qsizetype before = rig.h.socket->written.size();
                rig.h.clock->advance(LinkIntervals::NoResponseMs);  // its OK was lost
                ASSERT_EQ(rig.h.socket->written.size(), before + 1);
                EXPECT_EQ(lastSent(*rig.h.socket).value, s.value);
            }
            rig.ack();
            // The answer the first copy never got is waited for, then the next frame goes.
            if (lose) rig.h.clock->advance(OwedSettleMs);
        }
        EXPECT_EQ(refs(steps), refs(expected)) << requestLost;
        EXPECT_EQ(readBacks, requestLost ? 1 : 2) << requestLost;
        EXPECT_TRUE(rig.h.comm->DuplicatedRows().isEmpty()) << requestLost;
        EXPECT_TRUE(rig.h.comm->UnacknowledgedParameters().isEmpty()) << requestLost;
        EXPECT_EQ(rig.h.comm->LastTransferEnd().outcome, TransferEnd::Outcome::Done) << requestLost;
        EXPECT_TRUE(rig.h.entries("sendError").isEmpty()) << requestLost;
    }
}

// A line that repeats an answer sends the copy on its heels, before the next frame has gone out:
// it answers none, even the next row of a table, whose frames share their id.
TEST(TVcommTransferFaults, AnAnswerRepeatedOnItsHeelsAnswersNoLaterFrame) {
    const QList<Sent> order = writeOrder(twoMeters());
    const auto firstRow = std::find_if(order.begin(), order.end(),
                                       [](const Sent& s) { return WriteOrder::isRowId(s.id); });
    ASSERT_EQ((firstRow + 1)->ref(), firstRow->ref());
    LinkTransferRig rig;
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    while (!(lastSent(*rig.h.socket).ref() == firstRow->ref())) rig.ack();
    const qsizetype before = rig.h.socket->written.size();
    const QByteArray body = "01" + firstRow->meter + firstRow->ack();
    const QByteArray reply = "$" + body + LinkFrame::checksum(body) + "\r";
    rig.h.socket->feed(reply + reply);
    ASSERT_EQ(rig.h.socket->written.size(), before + 1);
    EXPECT_EQ(lastSent(*rig.h.socket).value, (firstRow + 1)->value);
    QList<Sent> steps;
    for (int guard = 0; guard < 5000 && rig.h.entries("ProfileWriteAllFinished").isEmpty();
         ++guard) {
        if (!rig.readAllLast()) steps.append(lastSent(*rig.h.socket));
        rig.ack();
    }
    EXPECT_EQ(refs(steps), refs(order.mid(firstRow - order.begin() + 1)));
    EXPECT_EQ(rig.h.comm->LastTransferEnd().outcome, TransferEnd::Outcome::Done);
}

// A table whose row frame keeps going twice is sent again whole after each read-back that finds
// the row twice; a device that holds it twice after the last read-back ends the write naming the
// rows it holds other than written.
TEST(TVcommTransferFaults, ATableWhoseRowKeepsGoingTwiceEndsNamingItsRows) {
    const QList<Sent> order = writeOrder(twoMeters());
    const auto firstRow = std::find_if(order.begin(), order.end(),
                                       [](const Sent& s) { return WriteOrder::isRowId(s.id); });
    ASSERT_NE(firstRow, order.end());
    LinkTransferRig rig;
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    int passes = 0;
    for (int guard = 0; guard < 5000 && rig.h.entries("ProfileWriteAllFinished").isEmpty() &&
                        rig.h.entries("sendError").isEmpty();
         ++guard) {
        const Sent s = lastSent(*rig.h.socket);
        if (s.ref() == (firstRow - 1)->ref()) ++passes;
        if (s.ref() == firstRow->ref() && s.value == firstRow->value) {
            rig.h.clock->advance(LinkIntervals::NoResponseMs);  // every pass loses its OK
            rig.ack();
            rig.h.clock->advance(OwedSettleMs);
        } else {
            rig.ack();
        }
    }
    EXPECT_EQ(passes, WriteAllSession::MaxReadBacks);
    EXPECT_TRUE(rig.h.entries("ProfileWriteAllFinished").isEmpty());
    ASSERT_EQ(rig.h.entries("sendError").size(), 1);
    // The device counts the rows it holds, and numbers them: the row it took twice is named.
    const ParameterRef row{ProfileParameterID(firstRow->id), "01", 1};
    EXPECT_EQ(rig.h.entries("sendError")[0].toStdString(),
              ("sendError:01|The ZEQ did not take the profile as written. It holds other values "
               "than were written: " +
               (firstRow - 1)->ref().text() + " is \"3\", written \"2\"; the ZEQ holds " +
               row.text() + " twice.")
                  .toStdString());
    EXPECT_EQ(rig.h.comm->NotWrittenParameters(),
              QList<ParameterRef>({(firstRow - 1)->ref(), row}));
}

// A reply that fails its checksum during a write-all is taken as no reply: the frame goes again
// after the answer time and the device's answer to that copy moves the write on at once, with
// the link up. Only the copy still owed an answer is waited for: a garbled answer to a copy
// sends nothing again.
TEST(TVcommTransferFaults, AGarbledAcknowledgementIsTakenAsNoneAndTheFrameGoesAgain) {
    const QList<Sent> order = writeOrder(twoMeters());
    const auto firstRow = std::find_if(order.begin(), order.end(),
                                       [](const Sent& s) { return WriteOrder::isRowId(s.id); });
    ASSERT_NE(firstRow, order.end());
    for (const Sent& target : {order[5], *firstRow}) {
        LinkTransferRig rig;
        rig.h.comm->RequestProfileWriteAll(twoMeters());
        while (!(lastSent(*rig.h.socket).ref() == target.ref())) rig.ack();
        const qsizetype before = rig.h.socket->written.size();
        rig.h.socket->feed(garbledAck(target));
        rig.h.clock->advance(LinkIntervals::NoResponseMs - 1);
        EXPECT_EQ(rig.h.socket->written.size(), before) << target.id;
        rig.h.clock->advance(1);
        ASSERT_EQ(rig.h.socket->written.size(), before + 1) << target.id;
        EXPECT_EQ(lastSent(*rig.h.socket).value, target.value) << target.id;
        rig.ack();
        EXPECT_EQ(rig.h.socket->written.size(), before + 2) << "no answer is owed" << target.id;
        // Slow once: the copy's answer comes garbled after the first was taken.
        const Sent next = lastSent(*rig.h.socket);
        rig.h.clock->advance(LinkIntervals::NoResponseMs);
        rig.ack();
        rig.h.socket->feed(garbledAck(next));
        rig.h.clock->advance(LinkIntervals::NoResponseMs);
        EXPECT_EQ(rig.h.socket->written.size(), before + 3) << target.id;
        rig.h.clock->advance(OwedSettleMs - LinkIntervals::NoResponseMs - 1);
        EXPECT_EQ(rig.h.socket->written.size(), before + 3) << target.id;
        rig.h.clock->advance(1);
        EXPECT_EQ(rig.h.socket->written.size(), before + 4) << target.id;
        EXPECT_NE(lastSent(*rig.h.socket).id, next.id) << target.id;
        for (int guard = 0; guard < 5000 && rig.h.entries("ProfileWriteAllFinished").isEmpty();
             ++guard)
            rig.ack();
        EXPECT_EQ(rig.h.entries("ProfileWriteAllFinished").size(), 1) << target.id;
        EXPECT_TRUE(rig.h.entries("sendError").isEmpty()) << target.id;
        EXPECT_EQ(rig.h.entries("commReceivedBad").size(), 2) << target.id;
        EXPECT_TRUE(rig.h.comm->UnacknowledgedParameters().isEmpty()) << target.id;
        // A row frame sent twice: the read-back found its table as written, or it went again.
        EXPECT_TRUE(rig.h.comm->DuplicatedRows().isEmpty()) << target.id;
    }
}

// Garbled every time, a frame is given up as an unanswered one is, and three such frames in a
// row end the write-all: no garbled answer is taken for the next frame's.
TEST(TVcommTransferFaults, AFrameWhoseAnswersAreAllGarbledIsGivenUpAsUnanswered) {
    const QList<Sent> order = writeOrder(twoMeters());
    LinkTransferRig rig;
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    for (int i = 0; i < 5; ++i) rig.ack();  // the Erase All and four parameters
    for (int guard = 0; guard < 100 && rig.h.entries("sendError").isEmpty(); ++guard) {
        rig.h.socket->feed(garbledAck(lastSent(*rig.h.socket)));
        rig.h.clock->advance(LinkIntervals::NoResponseMs);
    }
    EXPECT_EQ(rig.h.entries("sendError"),
              QStringList({QString("sendError:01|The ZEQ stopped answering at %1. It was erased "
                                   "and is partly written; %2 were sent but not acknowledged, so "
                                   "the ZEQ may hold them: %3 parameters were not written.")
                               .arg(order[4].ref().text(),
                                    ParameterRef::rangesText(refs(order.mid(4, 3))))
                               .arg(order.size() - 4)}));
    EXPECT_EQ(rig.h.socket->written.size(), 1 + 4 + 3 * 6);
    EXPECT_EQ(rig.h.comm->NotWrittenParameters(), refs(order.mid(4)));
}

// A copy's answer may never come (the first copy was lost): the next frame goes after the
// settle time, twice the gap between the copies (the answer time here).
TEST(TVcommTransferFaults, AnUnansweredCopyDelaysTheNextFrameBySettleTimeOnly) {
    const AnswerTimeSetting slow(200);
    LinkTransferRig rig;
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    rig.ack();
    rig.h.clock->advance(250);  // one copy
    const Sent first = lastSent(*rig.h.socket);
    rig.ack();
    rig.h.clock->advance(2 * 200 - 1);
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
    rig.h.clock->advance(GivenUpMs + GivenUpSettleMs + 2 * GivenUpAfterBackOffMs +
                         GivenUpAfterBackOffSettleMs - 1);
    EXPECT_TRUE(rig.h.entries("sendError").isEmpty());
    rig.h.clock->advance(1);
    EXPECT_EQ(rig.h.entries("sendError"),
              QStringList({QString("sendError:01|The ZEQ stopped answering at %1. It was erased "
                                   "and is partly written; %2 were sent but not acknowledged, so "
                                   "the ZEQ may hold them: %3 parameters were not written.")
                               .arg(stopped.ref().text(),
                                    ParameterRef::rangesText(refs(order.mid(4, 3))))
                               .arg(order.size() - 4)}));
    EXPECT_EQ(rig.h.comm->NotWrittenParameters(), refs(order.mid(4)));
    EXPECT_EQ(rig.h.socket->written.size(), 1 + 4 + 3 * 6);
    rig.h.clock->advance(60000);
    EXPECT_EQ(rig.h.entries("sendError").size(), 1);
    EXPECT_EQ(rig.h.socket->written.size(), 1 + 4 + 3 * 6);
}

// A device that answers only after six sends is slow, not silent: a late answer takes the frame
// off the unacknowledged list, the count of frames given up in a row starts again, and once every
// copy was answered the link waits for every later frame as long as the device took, up to
// MaxAnswerMs.
TEST(TVcommTransferFaults, ALateAnswerToAGivenUpFrameCountsAsItsAcknowledgement) {
    LinkTransferRig rig;
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    rig.ack();
    const Sent given = lastSent(*rig.h.socket);
    rig.h.clock->advance(GivenUpMs);
    ASSERT_EQ(rig.h.comm->UnacknowledgedParameters(), QList<ParameterRef>({given.ref()}));
    rig.h.reply("01" + given.meter + given.ack());
    EXPECT_TRUE(rig.h.comm->UnacknowledgedParameters().isEmpty());
    for (int copy = 1; copy < 6; ++copy) rig.h.reply("01" + given.meter + given.ack());
    ASSERT_NE(lastSent(*rig.h.socket).id, given.id) << "the next frame went after the copies";
    for (int frame = 0; frame < 4; ++frame) {
        const qsizetype before = rig.h.socket->written.size();
        rig.h.clock->advance(LinkIntervals::MaxAnswerMs - 1);
        ASSERT_EQ(rig.h.socket->written.size(), before) << frame;
        rig.ack();
    }
    EXPECT_TRUE(rig.h.comm->UnacknowledgedParameters().isEmpty());
    EXPECT_TRUE(rig.h.entries("sendError").isEmpty());
}

// However a write-all ends early, the device is known to be erased (or possibly erased) and
// every parameter from the one outstanding on is listed as not written; the one outstanding, when
// its frame went out unanswered, may have been taken, and the end says so. A device's refusal of a
// step ends the write at once, quoting it.
TEST(TVcommTransferFaults, AWriteAllEndingEarlySaysWhatWasNotWritten) {
    const QList<Sent> order = writeOrder(twoMeters());
    const struct {
        const char* name;
        int acks;  // the Erase All counts as one
        std::function<void(LinkTransferRig&)> end;
        QString cause;
        QString state;  // what the ZEQ was left with
    } cases[] = {
        {"connection closed", 10, [](LinkTransferRig& r) { r.h.socket->closeByPeer(); },
         "Connection closed by ZEQ.",
         "was erased and is partly written; " + order[9].ref().text() +
             " was sent but not acknowledged, so the ZEQ may hold it"},
        {"socket failure", 10,
         [](LinkTransferRig& r) { emit r.h.socket->failed("The network is unreachable"); },
         "The network is unreachable.",
         "was erased and is partly written; " + order[9].ref().text() +
             " was sent but not acknowledged, so the ZEQ may hold it"},
        {"connection closed after the erase", 1,
         [](LinkTransferRig& r) { r.h.socket->closeByPeer(); }, "Connection closed by ZEQ.",
         "was erased; parameter 1 of meter 00 was sent after the erase but not acknowledged, so "
         "the ZEQ may hold it"},
        {"a step refused", 10,
         [](LinkTransferRig& r) {
             Sent s = lastSent(*r.h.socket);
             s.value = "ERR 12 rejected";
             r.h.reply("01" + s.meter + s.carried());
         },
         "The ZEQ refused " + order[9].ref().text() + ": \"ERR 12 rejected\".",
         "was erased and is partly written"},
        {"the first step refused", 1,
         [](LinkTransferRig& r) { r.h.reply("0100P01=ERR 3}"); },
         "The ZEQ refused parameter 1 of meter 00: \"ERR 3\".",
         "was erased and nothing was written after the erase"},
    };
    for (const auto& c : cases) {
        LinkTransferRig rig;
        rig.h.comm->RequestProfileWriteAll(twoMeters());
        for (int i = 0; i < c.acks; ++i) rig.ack();
        c.end(rig);
        rig.h.clock->advance(LinkIntervals::SendPauseMs);  // the pause after the last reply
        const QList<Sent> left = order.mid(c.acks - 1);
        EXPECT_EQ(rig.h.entries("sendError"),
                  QStringList({QString("sendError:01|%1 The ZEQ %2: %3 parameters were not "
                                       "written.")
                                   .arg(c.cause, c.state)
                                   .arg(left.size())}))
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

// On the serial line each frame waits out the pause after a reply: a write-all that ends during
// that pause (the operator stops it, the port fails) sends that frame no more, so the device
// takes nothing the end says was not written.
TEST(TVcommTransferFaults, AWriteAllEndedDuringThePauseSendsNothingMore) {
    const struct {
        const char* name;
        std::function<void(LinkHarness&)> end;
    } cases[] = {
        {"stopped", [](LinkHarness& h) { h.comm->StopTransfer(); }},
        {"the port failed", [](LinkHarness& h) { emit h.serialPort->failed("gone"); }},
    };
    for (const auto& c : cases) {
        LinkHarness h(true);
        h.openLink();
        h.comm->RequestProfileWriteAll(twoMeters());
        h.reply("0100P00=OK}");  // the Erase All's: the first parameter waits for the pause
        const qsizetype sent = h.serialPort->written.size();
        c.end(h);
        h.clock->advance(LinkIntervals::SendPauseMs + LinkIntervals::NoResponseMs);
        EXPECT_EQ(h.serialPort->written.size(), sent) << c.name;
        EXPECT_EQ(h.comm->NotWrittenParameters().size(), writeOrder(twoMeters()).size()) << c.name;
    }
}

// A write-all that ends early names, beside what it did not write, the rows it sent twice.
TEST(TVcommTransferFaults, AWriteAllEndingEarlyNamesTheRowsItSentTwice) {
    LinkTransferRig rig;
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    while (!WriteOrder::isRowId(lastSent(*rig.h.socket).id)) rig.ack();
    const Sent row = lastSent(*rig.h.socket);
    rig.h.clock->advance(LinkIntervals::NoResponseMs);  // its OK was lost
    rig.ack();
    rig.h.clock->advance(SettleMs);
    rig.h.socket->closeByPeer();
    const QStringList errors = rig.h.entries("sendError");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith(
        " parameters were not written; the ZEQ may hold duplicated rows: " + row.rowRef().text() +
        " (read it back and write it again)."))
        << errors[0].toStdString();
}

// A read-all the link ends tells nothing more: the progress event of its last item, still due,
// is dropped, so the host's watchdog is not armed again for a transfer that is over.
TEST(TVcommTransferFaults, NoProgressFollowsTheEndOfAReadAll) {
    const struct {
        const char* name;
        std::function<void(LinkTransferRig&)> end;
        QString error;
    } cases[] = {
        {"a garbled reply on the last try",
         [](LinkTransferRig& r) {
             for (int again = 1; again < TVcomm::MaxReadTries; ++again) {
                 r.h.socket->feed("$0100P03=S1}00\r");
                 r.h.clock->advance(2 * SettleMs);  // the stream stops short: read again
                 r.h.reply("0100P02=ZQ-16}");
             }
             r.h.log.clear();
             r.h.socket->feed("$0100P03=S1}00\r");
         },
         "sendError:01|Failed reading all profile values from ZEQ."},
        {"the connection closed", [](LinkTransferRig& r) { r.h.socket->closeByPeer(); },
         "sendError:01|Connection closed by ZEQ"},
    };
    for (const auto& c : cases) {
        LinkTransferRig rig;
        rig.h.comm->RequestProfileReadAll("01");
        rig.h.reply("0100P02=ZQ-16}");
        c.end(rig);
        rig.h.clock->advance(LinkIntervals::ReadAllWindowMs);
        EXPECT_EQ(rig.h.entries("sendError"), QStringList{c.error}) << c.name;
        EXPECT_TRUE(rig.h.entries("ProfileProgress").isEmpty()) << c.name;
        EXPECT_FALSE(rig.read) << c.name;
    }
}

// A read-all fed `stream`, the frames of a write in the order a device streams them, less the
// items `lost` picks and those `twice` picks twice, on every try the link makes.
std::unique_ptr<LinkTransferRig> readStream(const QList<Sent>& stream,
                                            const std::function<bool(const Sent&)>& lost,
                                            const std::function<bool(const Sent&)>& twice = {}) {
    QList<QByteArray> frames;
    for (const Sent& s : stream) {
        if (lost(s)) continue;
        const QByteArray frame = "01" + s.meter + "P" +
                                 QByteArray::number(s.id, 16).toUpper().rightJustified(2, '0') +
                                 "=" + s.value + "}";
        for (int copies = twice && twice(s) ? 2 : 1; copies > 0; --copies) frames.append(frame);
    }
    auto rig = std::make_unique<LinkTransferRig>();
    rig->h.comm->RequestProfileReadAll("01");
    for (qsizetype answered = 0; answered < rig->h.socket->written.size(); ++answered) {
        // A single read is answered as the device holds the value: only the stream loses it.
        const Sent asked = sentOf(rig->h.socket->written[answered]);
        const auto held = std::find_if(stream.begin(), stream.end(), [&](const Sent& s) {
            return s.id == asked.id && s.meter == asked.meter;
        });
        if (asked.id != 0 && held != stream.end()) {
            rig->h.reply("01" + held->meter + held->carried());
        } else {
            for (const QByteArray& frame : frames) rig->h.reply(frame);
        }
        // The next try's opening goes once the line is quiet; a single read is answered at once.
        if (rig->h.socket->written.size() == answered + 1)
            rig->h.clock->advance(LinkIntervals::NoResponseMs + 1);
    }
    return rig;
}

// Items for a meter the profile cannot hold would fail one by one and then every step of the
// read's check: the read ends at the first of them, told once; the rest of its stream is dropped
// and the link answers the next request as before.
TEST(TVcommTransferFaults, AReadAllForAMeterTheProfileCannotHoldEndsOnce) {
    const struct {
        QByteArray meter;  // every frame's
        QString error;
    } cases[] = {
        // Meter 07's own id item names meter 01.
        {"07", "sendError:01|The ZEQ sent items for meter 07, which this profile cannot hold."},
        // A meter's items for the device level, with no meter to go to.
        {"00", "sendError:01|The ZEQ sent items for meter 00, which this profile cannot hold."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meter.constData());
        QList<Sent> stream = writeOrder(twoMeters());
        for (Sent& s : stream) s.meter = c.meter;
        const RecordingNotifier boxes;
        const auto rig = readStream(stream, [](const Sent&) { return false; });
        EXPECT_TRUE(boxes.messages().isEmpty()) << boxes.messages().join(u'\n').toStdString();
        EXPECT_EQ(rig->h.entries("sendError"), QStringList{c.error});
        EXPECT_TRUE(rig->h.entries("ProfileReadAll").isEmpty());
        EXPECT_TRUE(rig->h.entries("Profile:").isEmpty());
        rig->h.comm->RequestProfileRead("01", "00", ProfileParameterID(9));
        rig->h.reply("0100P09=3.2}");
        EXPECT_EQ(rig->h.entries("Profile:"), QStringList{"Profile:01|00|3.2|9"});
    }
}

// A read-all is whole when every parameter of the write order came as often as it is sent and
// every table with the rows its count announced, whatever checksum text the device keeps; each
// loss is named, and so is a row that came twice where dropping the frames repeated on their
// heels does not make the stream whole (a value or a comment line that came twice is only set
// again).
TEST(TVcommTransferFaults, AReadAllSaysWhatItLacksAndNothingWhenItCameWhole) {
    QList<Sent> stream = writeOrder(twoMeters());
    const auto nth = [](int id, const char* meter, int n) {
        return [=, count = std::make_shared<int>(0)](const Sent& s) {
            return s.id == id && s.meter == meter && ++*count == n;
        };
    };
    const QString lead = "The profile read is incomplete: ";
    const QString tail = ". Read again before you write.";
    const auto none = [](const Sent&) { return false; };
    const struct {
        const char* name;
        std::function<bool(const Sent&)> lost;
        QString warning;
        std::function<bool(const Sent&)> twice = nullptr;
        int singles = 0;  // single reads sent for what the stream lacked
    } cases[] = {
        {"whole", [](const Sent&) { return false; }, ""},
        {"the checksum item of another sum", [](const Sent&) { return false; }, ""},
        {"the meters' model numbers", [](const Sent& s) { return s.id == 10; },
         lead + "the ZEQ did not send parameter 10 of meter 01, parameter 10 of meter 02" + tail},
        {"a comment line", nth(13, "02", 3),
         lead + "the ZEQ did not send parameter 13 of meter 02" + tail},
        {"a device-level value, read singly", nth(230, "00", 1), "", nullptr, 1},
        {"a row", nth(62, "01", 2),
         lead + "the linearization table (parameter 62) of meter 01 came with 1 of its 2 rows" + tail},
        {"a table's count, its rows come all the same", [](const Sent& s) { return s.id == 113; },
         lead +
             "the ZEQ did not send the row count of the PCB temperature table (parameter 113) of "
             "meter 00" +
             tail},
        {"a Kestrix report row and a count",
         [](const Sent& s) { return s.id == 232 || s.id == 193; },
         lead +
             "the ZEQ did not send the row count of the frequency output 1 table (parameter 193) "
             "of meter 00; the Kestrix report texts (parameter 232) of meter 00 came with 0 of "
             "its 6 rows" +
             tail},
        // A frame repeated on its heels, as a line that repeats frames brings it, is taken once.
        {"a row twice", none, "", nth(62, "02", 2)},
        {"a Kestrix display row twice", none, "", nth(225, "00", 1)},
        {"a row twice and another lost", nth(62, "01", 1),
         lead +
             "the linearization table (parameter 62) of meter 01 came with 1 of its 2 rows; the "
             "linearization table (parameter 62) of meter 02 came with 3 rows where its count "
             "announced 2" +
             tail,
         nth(62, "02", 1)},
        {"a comment line twice", none, "", nth(13, "01", 2)},
        {"a value twice", none, "", nth(230, "00", 1)},
        {"a table's count twice", none, "", nth(61, "01", 1)},
    };
    for (const auto& c : cases) {
        QList<Sent> sent = stream;
        if (QString(c.name).startsWith("the checksum")) sent.back().value = "2B75";
        const auto rig = readStream(sent, c.lost, c.twice);
        ASSERT_TRUE(rig->read) << c.name;
        EXPECT_EQ(rig->h.entries("ProfileReadAll").size(), 1) << c.name;
        EXPECT_EQ(rig->h.comm->ReadAllWarning(), c.warning)
            << c.name << ": " << rig->h.comm->ReadAllWarning().toStdString();
        // Read again while it came incomplete, and only then warned.
        EXPECT_EQ(rig->h.socket->written.size(),
                  (c.warning.isEmpty() ? 1 : TVcomm::MaxReadTries) + c.singles)
            << c.name;
    }
}

// A device's number beyond a double, in a table's count or a value, is no number the profile can
// take: the read still ends, naming each in the device's words (a count that is no number
// announces no rows).
TEST(TVcommTransferFaults, AReadAllWithNumbersBeyondADoubleEnds) {
    QList<Sent> stream = writeOrder(twoMeters());
    for (Sent& s : stream) {
        if (s.id == 61 && s.meter == "01") s.value = "1E999";
        if (s.id == 230) s.value = "2E400";
    }
    const auto rig = readStream(stream, [](const Sent&) { return false; });
    EXPECT_EQ(rig->h.entries("ProfileReadAll").size(), 1)
        << rig->h.entries("").join("|").toStdString();
    EXPECT_EQ(rig->h.comm->ReadAllWarning(),
              "The profile read is incomplete: the row count of the linearization table (parameter "
              "61) of meter 01 came as \"1E999\", which the profile cannot take; parameter 230 of "
              "meter 00 came as \"2E400\", which the profile cannot take. Read again before you "
              "write.")
        << rig->h.comm->ReadAllWarning().toStdString();
}

// A device that streams the profile over and over and never sends its end: the read ends at the
// first item of the second pass, once, without reading again, and the rest of the stream is
// dropped as it comes; once the device is quiet the link answers the next request as before.
TEST(TVcommTransferFaults, AReadAllThatNeverEndsEndsByItself) {
    const QList<QByteArray> stream = streamOf(twoMeters());
    const QList<QByteArray> pass = stream.mid(0, stream.size() - 1);  // without the checksum
    LinkTransferRig rig;
    rig.h.comm->RequestProfileReadAll("01");
    for (int passes = 0; passes < 3; ++passes)
        for (const QByteArray& frame : pass) rig.h.reply(frame);
    EXPECT_EQ(rig.h.entries("sendError"),
              QStringList({QString("sendError:01|The ZEQ kept sending the profile without its end "
                                   "(parameter 255): it began the profile again after %1 items.")
                               .arg(pass.size())}));
    EXPECT_FALSE(rig.read);
    EXPECT_EQ(rig.h.socket->written.size(), 1);
    EXPECT_TRUE(rig.h.entries("Profile:").isEmpty());
    rig.h.log.clear();
    rig.h.clock->advance(ReadAllCheck::MostArrivals * SettleMs);
    EXPECT_TRUE(rig.h.entries("ProfileProgress").isEmpty());
    rig.h.comm->RequestProfileRead("01", "00", ProfileParameterID(9));
    rig.h.reply("0100P09=3.2}");
    EXPECT_EQ(rig.h.entries("Profile:"), QStringList{"Profile:01|00|3.2|9"});
}

// A frame longer than any reply (junk on the line) is dropped and named once, as a frame that
// fails its checksum is dropped: a read-all whose real stream follows right behind it comes
// whole, and a write-all sends the frame it may have answered again and completes.
TEST(TVcommTransferFaults, AJunkFrameIsDroppedAndTheTransferGoesOn) {
    const QByteArray junk = "$01" + QByteArray(64 * 1024, 'J') + "\r";
    const QStringList named{"replyIgnored:01|Reply frame longer than 4096 bytes discarded."};
    {
        LinkTransferRig rig;
        rig.h.comm->RequestProfileReadAll("01");
        rig.h.socket->feed(junk);
        for (const QByteArray& frame : streamOf(twoMeters())) rig.h.reply(frame);
        rig.h.clock->advance(LinkIntervals::EventDelayMs);
        ASSERT_TRUE(rig.read);
        EXPECT_EQ(rig.h.comm->ReadAllWarning(), QString());
        EXPECT_EQ(rig.h.entries("replyIgnored"), named);
        EXPECT_TRUE(rig.h.entries("sendError").isEmpty());
        EXPECT_EQ(rig.h.socket->written.size(), 1);
    }
    {
        LinkTransferRig rig;
        rig.h.comm->RequestProfileWriteAll(twoMeters());
        for (int i = 0; i < 5; ++i) rig.ack();
        const Sent junked = lastSent(*rig.h.socket);
        rig.h.socket->feed(junk);
        rig.h.clock->advance(LinkIntervals::NoResponseMs);
        EXPECT_EQ(lastSent(*rig.h.socket).value, junked.value);
        for (int guard = 0; guard < 5000 && rig.h.entries("ProfileWriteAllFinished").isEmpty();
             ++guard)
            rig.ack();
        EXPECT_EQ(rig.h.entries("ProfileWriteAllFinished").size(), 1);
        EXPECT_EQ(rig.h.entries("replyIgnored"), named);
        EXPECT_TRUE(rig.h.entries("sendError").isEmpty());
        EXPECT_EQ(rig.h.comm->LastTransferEnd().outcome, TransferEnd::Outcome::Done);
    }
}

// A reply that stops before its CR is dropped once the line has been silent for the byte silence,
// or at once when the next frame's "$" comes, and is named once; what it may have answered goes
// again. Outside a transfer the request goes again; a read-all reads again and comes whole; a
// write-all sends its frame again and completes.
TEST(TVcommTransferFaults, AReplyCutBeforeItsCrIsGivenUp) {
    const auto cutText = [](const QByteArray& fragment) {
        return "replyIgnored:01|A reply frame cut off before its end was dropped: \"" +
               QString::fromLatin1(fragment) + "\".";
    };
    for (const bool nextRightBehind : {false, true}) {
        LinkTransferRig rig;
        rig.h.comm->RequestProfileRead("01", "00", ProfileParameterID(5));
        rig.h.socket->feed("$0100P05=");
        if (!nextRightBehind) {
            rig.h.clock->advance(LinkIntervals::MinByteSilenceMs - 1);
            EXPECT_TRUE(rig.h.entries("replyIgnored").isEmpty());
            rig.h.clock->advance(1);
            EXPECT_EQ(rig.h.entries("replyIgnored"), QStringList{cutText("$0100P05=")});
            rig.h.clock->advance(LinkIntervals::NoResponseMs);
            EXPECT_EQ(rig.h.socket->written.size(), 2);
        }
        rig.h.reply("0100P05=1.2}");
        EXPECT_EQ(rig.h.entries("replyIgnored"), QStringList{cutText("$0100P05=")});
        EXPECT_EQ(rig.h.entries("Profile:"), QStringList{"Profile:01|00|1.2|5"});
        EXPECT_EQ(rig.h.entries("commReceivedBad").size(), 1);
        EXPECT_TRUE(rig.h.entries("sendError").isEmpty());
    }
    // A read-all whose cut frame held a value asks for it singly; one whose cut frame held a
    // table's row reads the stream again.
    const QList<Sent> order = writeOrder(twoMeters());
    const qsizetype row = std::find_if(order.begin(), order.end(),
                                       [](const Sent& s) { return WriteOrder::isRowId(s.id); }) -
                          order.begin();
    ASSERT_LT(row, order.size());
    for (const qsizetype at : {qsizetype(2), row}) {
        LinkTransferRig rig;
        const QList<QByteArray> stream = streamOf(twoMeters());
        rig.h.comm->RequestProfileReadAll("01");
        const QByteArray fragment = ("$" + stream[at]).left(9);
        for (qsizetype i = 0; i < stream.size(); ++i) {
            if (i == at) {
                rig.h.socket->feed(fragment);
            } else {
                rig.h.reply(stream[i]);
            }
        }
        if (at == row) {
            rig.h.clock->advance(LinkIntervals::NoResponseMs);  // quiet: the opening goes again
            ASSERT_EQ(rig.h.socket->written.size(), 2);
            for (const QByteArray& frame : stream) rig.h.reply(frame);
        } else {
            ASSERT_EQ(rig.h.socket->written.size(), 2);
            EXPECT_EQ(lastSent(*rig.h.socket).ref(), order[at].ref());
            rig.h.reply(stream[at]);
        }
        rig.h.clock->advance(LinkIntervals::EventDelayMs);
        ASSERT_TRUE(rig.read);
        EXPECT_EQ(rig.h.comm->ReadAllWarning(), QString());
        EXPECT_EQ(rig.h.entries("replyIgnored"), QStringList{cutText(fragment)});
        EXPECT_TRUE(rig.h.entries("sendError").isEmpty());
    }
    {
        LinkTransferRig rig;
        rig.h.comm->RequestProfileWriteAll(twoMeters());
        for (int i = 0; i < 5; ++i) rig.ack();
        const Sent cut = lastSent(*rig.h.socket);
        const QByteArray fragment = "$01" + cut.meter + "P0";
        rig.h.socket->feed(fragment);
        rig.h.clock->advance(LinkIntervals::MinByteSilenceMs + LinkIntervals::NoResponseMs);
        EXPECT_EQ(rig.h.socket->written.size(), 1 + 5 + 1);
        EXPECT_EQ(lastSent(*rig.h.socket).value, cut.value);
        for (int guard = 0; guard < 5000 && rig.h.entries("ProfileWriteAllFinished").isEmpty();
             ++guard)
            rig.ack();
        EXPECT_EQ(rig.h.entries("ProfileWriteAllFinished").size(), 1);
        EXPECT_EQ(rig.h.entries("replyIgnored"), QStringList{cutText(fragment)});
        EXPECT_TRUE(rig.h.entries("sendError").isEmpty());
    }
}

// An answer repeated after the next frame went out answers nothing: it is dropped, named once,
// and the next frame, whose request was lost, goes again after the wait as if it had not come.
TEST(TVcommTransferFaults, ARepeatedAnswerLeavesTheNextFrameToBeResent) {
    const QList<Sent> order = writeOrder(twoMeters());
    ASSERT_NE(order[4].id, order[5].id);
    LinkTransferRig rig;
    rig.h.comm->RequestProfileWriteAll(twoMeters());
    for (int i = 0; i < 5; ++i) rig.ack();
    const Sent answered = lastSent(*rig.h.socket);
    rig.ack();
    const qsizetype before = rig.h.socket->written.size();
    rig.h.clock->advance(20);
    rig.h.reply("01" + answered.meter + answered.ack());
    EXPECT_EQ(rig.h.entries("replyIgnored"),
              QStringList{"replyIgnored:01|A reply that answers no request under way was dropped: "
                          "a repeated or late answer (\"01" +
                          QString::fromLatin1(answered.meter + answered.ack()) + "\")."});
    rig.h.clock->advance(LinkIntervals::NoResponseMs - 1);
    EXPECT_EQ(rig.h.socket->written.size(), before);
    rig.h.clock->advance(1);
    EXPECT_EQ(rig.h.socket->written.size(), before + 1);
    EXPECT_EQ(lastSent(*rig.h.socket).ref(), order[5].ref());
}

}  // namespace
}  // namespace zeq::test
