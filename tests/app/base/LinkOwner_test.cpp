/*
 * Checks the rule that one job at a time holds the device link. A hold from take lasts until the
 * same job calls release; one from takeForReply also ends with replyEnded or once replyMs has
 * passed. Refusals reach the status line callback, which the rig collects. The timed cases wait in
 * real time.
 */
#include "app/base/LinkOwner.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>

#include "AnswerTimeSetting.h"
#include "tests/support/QStringPrinter.h"

using namespace zeq;

namespace {

struct OwnerRig {
    OwnerRig() {
        // The callback keeps a pointer to this rig, so the rig must stay where it was built.
        owner.setStatusLine([this](const QString& text) { statuses << text; });
    }
    LinkOwner owner;
    QStringList statuses;
};

}  // namespace

TEST(LinkOwner, OneJobAtATimeAndTheRefusalNamesTheRunningJob) {
    using J = LinkJob;
    const struct {
        J holder;
        J asking;
        bool mayStart;  // a transfer stops the poll and the scan itself
        const char* refusal;
    } cases[] = {
        {J::ProfileWrite, J::ProfileRead, false, "Busy: profile write in progress"},
        {J::ProfileRead, J::StatusPoll, false, "Busy: profile read in progress"},
        {J::StatusPoll, J::ProfileRead, true, "Busy: status poll in progress"},
        {J::DeviceScan, J::ProfileWrite, true, "Busy: device scan in progress"},
        {J::StatusPoll, J::CommandSend, false, "Busy: status poll in progress"},
        {J::CalibrationRecords, J::DeviceClock, false,
         "Busy: calibration record request in progress"},
        {J::OutputCalibration, J::DeviceScan, false, "Busy: output calibration in progress"},
        {J::DeviceClock, J::ProfileRead, false, "Busy: device clock request in progress"},
        {J::CommandSend, J::OutputCalibration, false, "Busy: command send in progress"},
    };
    for (const auto& c : cases) {
        OwnerRig rig;
        ASSERT_TRUE(rig.owner.take(c.holder));
        EXPECT_TRUE(rig.owner.take(c.holder)) << c.refusal << ": a job may ask again";
        // mayStart answers without taking the link; the take after it is still refused, even where
        // the answer is true.
        EXPECT_EQ(rig.owner.mayStart(c.asking), c.mayStart) << c.refusal;
        EXPECT_FALSE(rig.owner.take(c.asking)) << c.refusal << ": the holder stops first";
        EXPECT_FALSE(rig.owner.takeForReply(c.asking)) << c.refusal;
        EXPECT_EQ(rig.statuses.last(), c.refusal);
        // The two refused takes add a text each, and mayStart adds one when it answers false.
        // ProfileRead asking during a StatusPoll therefore leaves 2, StatusPoll asking during a
        // ProfileRead leaves 3. The holder's own second take adds none.
        EXPECT_EQ(rig.statuses.size(), c.mayStart ? 2 : 3) << c.refusal;
        // Another job's release leaves the hold alone; the holder's own frees the link.
        rig.owner.release(c.asking);
        EXPECT_EQ(rig.owner.holder(), c.holder) << c.refusal;
        rig.owner.release(c.holder);
        EXPECT_FALSE(rig.owner.holder().has_value()) << c.refusal;
        EXPECT_TRUE(rig.owner.take(c.asking)) << c.refusal;
    }
}

TEST(LinkOwner, ASingleRequestHoldsTheLinkUntilItsReplyOrItsTime) {
    OwnerRig rig;
    ASSERT_TRUE(rig.owner.takeForReply(LinkJob::DeviceClock));
    EXPECT_FALSE(rig.owner.take(LinkJob::StatusPoll));
    rig.owner.replyEnded();
    EXPECT_FALSE(rig.owner.holder().has_value()) << "the reply ends the hold";

    ASSERT_TRUE(rig.owner.takeForReply(LinkJob::CommandSend));
    EXPECT_FALSE(rig.owner.take(LinkJob::ProfileRead));
    // qWait keeps the event loop running, which a Qt timer needs to fire; the 50 ms are a margin
    // past the end of the hold.
    QTest::qWait(LinkOwner::replyMs() + 50);
    EXPECT_FALSE(rig.owner.holder().has_value()) << "an unanswered request holds it no longer";
    EXPECT_TRUE(rig.owner.take(LinkJob::ProfileRead));

    // A reply does not end a hold kept until its job releases it; the job's own single
    // requests keep that hold too.
    EXPECT_TRUE(rig.owner.takeForReply(LinkJob::ProfileRead));
    // ProfileRead took the link with take first, so its later takeForReply must not turn that into
    // a hold that a reply or the time can end.
    rig.owner.replyEnded();
    QTest::qWait(LinkOwner::replyMs() + 50);
    EXPECT_EQ(rig.owner.holder(), LinkJob::ProfileRead);
}

// A slow device given a longer answer time is waited for as long as the link keeps asking.
TEST(LinkOwner, ASingleRequestsHoldFollowsTheLinksAnswerTime) {
    // The usual time, checked first because the 700 ms wait below proves something only if it is
    // longer than this.
    EXPECT_EQ(LinkOwner::replyMs(), 600);
    const test::AnswerTimeSetting slow(250);
    OwnerRig rig;
    ASSERT_TRUE(rig.owner.takeForReply(LinkJob::CommandSend));
    // Past the usual 600 ms, so a hold that ignored the longer answer time would be gone by now.
    QTest::qWait(700);
    EXPECT_EQ(rig.owner.holder(), LinkJob::CommandSend) << "the link still resends";
    // Waits out the rest: with the 700 ms already spent, the check comes 50 ms after replyMs has
    // run out.
    QTest::qWait(LinkOwner::replyMs() - 700 + 50);
    EXPECT_FALSE(rig.owner.holder().has_value());
}
