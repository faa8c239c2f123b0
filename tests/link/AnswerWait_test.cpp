#include "link/AnswerWait.h"

#include <gtest/gtest.h>

#include <QList>
#include <algorithm>
#include <optional>

#include "link/LinkIntervals.h"

namespace zeq::test {
namespace {

constexpr int kSetting = 100;

// The copies of a transfer's frame back off: three, then nine times the wait, then each twice the
// one before up to BackOffCapMs, never less than the one before nor past MaxAnswerMs; a request
// outside a transfer waits the same for every copy.
TEST(AnswerWait, CopiesOfATransferFrameWaitLongerEachTime) {
    const struct {
        int settingMs;
        bool backOff;
        QList<int> waits;  // of copies 1, 2, ...
    } cases[] = {
        {100, true, {100, 300, 900, 1800, 1800, 1800, 1800}},
        {50, true, {50, 150, 450, 900, 1800, 1800}},
        {100, false, {100, 100, 100, 100}},
        {400, true, {400, 1200, 1800, 1800}},
        {2000, true, {2000, 2000, 2000, 2000, 2000}},
    };
    for (const auto& c : cases) {
        AnswerWait wait;
        wait.restart(c.settingMs);
        QList<int> waits;
        int64_t at = 0;
        for (qsizetype copy = 0; copy < c.waits.size(); ++copy) {
            wait.sent(at, copy > 0, c.backOff);
            waits.append(wait.ms());
            at += wait.ms();
        }
        EXPECT_EQ(waits, c.waits) << c.settingMs << " " << c.backOff;
        EXPECT_EQ(wait.firstMs(), c.settingMs);
    }
}

// One frame from its first copy to its last owed answer: when its copies went and when their
// answers began (the first as the link saw it begin, the rest owed after the close).
struct Exchange {
    QList<int64_t> copies;
    std::optional<int64_t> answer;  // none: given up
    QList<int64_t> owedAnswers;
};

struct Outcome {
    int owed = 0;
    int settleMs = 0;       // for the first owed answer
    int settleAfterMs = 0;  // once the owed answers given came, while some are owed (-1: none)
    int learntMs = 0;       // the first wait of the frame after
};

Outcome run(AnswerWait& wait, const Exchange& e, bool unreadable = false) {
    for (qsizetype i = 0; i < e.copies.size(); ++i) wait.sent(e.copies[i], i > 0, true);
    if (e.answer) wait.answerBegun(*e.answer);
    if (unreadable) wait.unreadable();
    const int64_t closedAt = e.answer ? *e.answer + 5 : e.copies.back() + wait.ms();
    const AnswerWait::Owed owed = wait.close(!e.answer, closedAt);
    for (int64_t at : e.owedAnswers) wait.owedAnswer(at);
    return {owed.answers, owed.settleMs, wait.settleMs(), wait.firstMs()};
}

// A sample of the device's time is taken only where the first answer can only be the first
// copy's: a frame that went once, or one whose every copy was answered. The wait is then the time
// and four times its spread (half the time, for a first sample), at least the setting. The first
// owed answer is looked for twice the gap after the first copy or the time from the newest to the
// answer; once one came, twice the longest gap between the copies.
TEST(AnswerWait, OnlyAnswersThatCannotLieAreLearntFrom) {
    QList<int64_t> lateLine{0, 100, 400, 1300};  // a line that comes up late: copy 21 is heard
    for (int copy = 4; copy < 21; ++copy) lateLine.append(lateLine.back() + 1800);
    const struct {
        const char* name;
        Exchange exchange;
        bool unreadable;
        Outcome outcome;
    } cases[] = {
        {"once, answered in 150 ms", {{0}, 150, {}}, false, {0, 2 * 150, -1, 450}},
        {"once, faster than the setting", {{0}, 20, {}}, false, {0, 2 * kSetting, -1, kSetting}},
        // The first copy lost: whose answer this is cannot be told.
        {"twice, one answer", {{0, 100}, 250, {}}, false, {1, 2 * 150, 2 * 150, kSetting}},
        {"twice, both answered", {{0, 100}, 150, {250}}, false, {1, 2 * 100, -1, 450}},
        {"twice, both answered, one unreadable",
         {{0, 100}, 150, {250}},
         true,
         {1, 2 * 100, 2 * 100, kSetting}},
        // A device answering in 1000 ms: the third copy's 900 ms wait outlasts it.
        {"three copies, a slow device",
         {{0, 100, 400}, 1000, {1100, 1400}},
         false,
         {2, 2 * 600, -1, 3000}},
        // Slower than the copies back off: the 900 ms gap is looked for once an owed answer came.
        {"five copies, a slower device",
         {{0, 100, 400, 1300, 1500}, 1600, {1700, 2000}},
         false,
         {4, 2 * 100, 2 * 900, kSetting}},
        {"given up, then every copy answered late",
         {{0, 100, 400}, std::nullopt, {1400, 1500, 1800}},
         false,
         {3, 2 * 100, -1, 4200}},
        {"21 copies, the last heard",
         {lateLine, lateLine.back() + 150, {}},
         false,
         {20, 2 * 150, 2 * 150, kSetting}},
    };
    for (const auto& c : cases) {
        AnswerWait wait;
        wait.restart(kSetting);
        const Outcome got = run(wait, c.exchange, c.unreadable);
        EXPECT_EQ(got.owed, c.outcome.owed) << c.name;
        EXPECT_EQ(got.settleMs, c.outcome.settleMs) << c.name;
        if (c.outcome.settleAfterMs >= 0) {
            EXPECT_EQ(got.settleAfterMs, c.outcome.settleAfterMs) << c.name;
        }
        EXPECT_EQ(got.learntMs, c.outcome.learntMs) << c.name;
    }
}

// Samples are smoothed: a device steady at 150 ms brings the wait down from 450 towards 225
// (the time and half again), a sudden slow answer raises it at once, and a new transfer starts
// from the setting.
TEST(AnswerWait, ASteadyDeviceBringsTheWaitBackTowardsWhatItNeeds) {
    AnswerWait wait;
    wait.restart(kSetting);
    QList<int> learnt;
    int64_t at = 0;
    for (int frame = 0; frame < 12; ++frame, at += 1000) {
        run(wait, {{at}, at + 150, {}});
        learnt.append(wait.firstMs());
    }
    EXPECT_EQ(learnt.front(), 450);
    EXPECT_EQ(learnt.back(), 225);
    EXPECT_TRUE(std::is_sorted(learnt.rbegin(), learnt.rend()));
    run(wait, {{at}, at + 900, {}});
    EXPECT_GT(wait.firstMs(), 900);
    wait.restart(kSetting);
    EXPECT_EQ(wait.firstMs(), kSetting);
    EXPECT_EQ(wait.ms(), kSetting);
}

// A frame that needed copies, answered or given up, leaves its back-off to the next frame's first
// copy, until an answer that can only be that copy's teaches the device's time.
TEST(AnswerWait, AFrameThatBackedOffLeavesItsWaitToTheNext) {
    const struct {
        const char* name;
        Exchange before;
        int nextMs;  // the next frame's first wait
    } cases[] = {
        {"two copies, one answer", {{0, 100}, 250, {}}, 300},
        {"two copies, both answered", {{0, 100}, 150, {250}}, 450},
        {"given up after four copies", {{0, 100, 400, 1300}, std::nullopt, {}}, 1800},
        {"once", {{0}, 150, {}}, 450},
    };
    for (const auto& c : cases) {
        AnswerWait wait;
        wait.restart(kSetting);
        run(wait, c.before);
        wait.sent(10000, false, true);
        EXPECT_EQ(wait.ms(), c.nextMs) << c.name;
        // Answered once: the time is learnt, and the frame after waits what it taught.
        wait.answerBegun(10150);
        wait.close(false, 10155);
        wait.sent(20000, false, true);
        EXPECT_EQ(wait.ms(), wait.firstMs()) << c.name;
        EXPECT_LT(wait.ms(), 1000) << c.name;
    }
}

// A frame that mends what a frame taken twice left waits the longest wait learnt since the
// restart: the device that once took that long may again, and a copy would be taken twice in
// turn. Once the quick answers after it taught a short wait, a plain frame waits that, and a
// restart forgets the slow one.
TEST(AnswerWait, AMendingFrameWaitsTheLongestWaitLearnt) {
    AnswerWait wait;
    wait.restart(kSetting);
    run(wait, {{0, 100}, 400, {500}});  // both copies answered, the first 400 ms late
    EXPECT_GT(wait.firstMs(), 400);
    int slow = wait.firstMs();  // the quick answers after it first widen the spread
    int64_t at = 1000;
    for (int i = 0; i < 40; ++i, at += 100) {
        run(wait, {{at}, at + 5, {}});
        slow = std::max(slow, wait.firstMs());
    }
    EXPECT_EQ(wait.firstMs(), kSetting);
    const struct {
        bool mending;
        int ms;
    } cases[] = {{false, kSetting}, {true, slow}};
    for (const auto& c : cases) {
        wait.sent(at, false, true, c.mending);
        EXPECT_EQ(wait.ms(), c.ms) << c.mending;
        wait.sent(at + wait.ms(), true, true);
        EXPECT_GE(wait.ms(), c.ms) << c.mending;  // its copies back off from there
        wait.close(true, at += 5000);
        run(wait, {{at}, at + 5, {}});
    }
    wait.restart(kSetting);
    wait.sent(at, false, true, true);
    EXPECT_EQ(wait.ms(), kSetting);
}

// A request that goes once is waited for as long as a transfer's frame waits for its first
// three copies until an answer teaches the device's time, then for the wait learnt; each time it
// is asked again for want of an answer the patience doubles, until an answer teaches anew.
TEST(AnswerWait, ARequestSentOnceIsWaitedForAsLongAsThreeCopies) {
    const struct {
        int settingMs;
        std::optional<int64_t> answerMs;
        int askedAgain;
        int patienceMs;
    } cases[] = {
        {100, std::nullopt, 0, 1300},
        {50, std::nullopt, 0, 650},
        {1000, std::nullopt, 0, LinkIntervals::MaxAnswerMs},
        {6000, std::nullopt, 0, 6000},
        {100, 1000, 0, 3000},
        {100, 20, 0, 100},
        {100, 20, 1, 200},
        {100, 20, 3, 800},
        {100, std::nullopt, 1, 2600},
        {100, 20, 10, LinkIntervals::MaxAnswerMs},
    };
    for (const auto& c : cases) {
        AnswerWait wait;
        wait.restart(c.settingMs);
        if (c.answerMs) run(wait, {{0}, *c.answerMs, {}});
        for (int i = 0; i < c.askedAgain; ++i) wait.askedAgain();
        EXPECT_EQ(wait.patienceMs(), c.patienceMs) << c.settingMs << " ms, " << c.askedAgain;
    }
    AnswerWait wait;
    wait.restart(100);
    wait.askedAgain();
    run(wait, {{0}, 20, {}});
    EXPECT_EQ(wait.patienceMs(), 100) << "an answer that teaches ends the back-off";
}

}  // namespace
}  // namespace zeq::test
