/*
 * Checks repeating timers that report to one callback, which gets the id of the timer that
 * expired. The ManualTimerService cases move the time themselves with advance, so expiry times are
 * exact; the QtTimerService case waits in real time and checks only ids and stopping. Ids are not
 * zero and a stopped one is not handed out again, which keeps a late stop from hitting another
 * timer.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "app/services/QtTimerService.h"
#include "tests/app/support/ManualTimerService.h"

using namespace zeq;

namespace {

// (time, id) of every expiry the callback saw.
struct Expiry {
    int64_t at;
    int32_t id;
    bool operator==(const Expiry&) const = default;
};

}  // namespace

TEST(ManualTimerService, GivesFreshNonZeroIds) {
    ManualTimerService timers;
    const int32_t a = timers.start(100);
    const int32_t b = timers.start(100);
    timers.stop(a);
    const int32_t c = timers.start(100);
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(c, a);  // a stopped id is not handed out again
    EXPECT_NE(c, b);
    EXPECT_FALSE(timers.isRunning(a));
    EXPECT_TRUE(timers.isRunning(b));
    EXPECT_TRUE(timers.isRunning(c));
}

TEST(ManualTimerService, StopIgnoresStaleIds) {
    ManualTimerService timers;
    const int32_t id = timers.start(50);
    timers.stop(id);
    timers.stop(id);
    timers.stop(0);
    timers.stop(12345);
    const int32_t running = timers.start(50);
    // The old id is stopped once more while another timer runs; had its number been reused, this
    // would stop the wrong one.
    timers.stop(id);
    EXPECT_TRUE(timers.isRunning(running));
    EXPECT_EQ(timers.runningCount(), 1u);
}

TEST(ManualTimerService, DispatchesRepeatingExpiriesInTimeOrder) {
    ManualTimerService timers;
    std::vector<Expiry> seen;
    timers.setCallback([&](int32_t id) { seen.push_back({timers.now(), id}); });
    const int32_t slow = timers.start(300);
    const int32_t fast = timers.start(200);
    const int32_t same = timers.start(300);  // due with `slow`, armed after it

    // One millisecond short of 600, where all three timers fall due together; `fast` has run at
    // 200 and 400, the other two at 300.
    timers.advance(599);
    EXPECT_EQ(seen, (std::vector<Expiry>{{200, fast}, {300, slow}, {300, same}, {400, fast}}));
    EXPECT_EQ(timers.now(), 599);
    seen.clear();
    timers.advance(1);
    // Re-armed at 300, 300 and 400: at 600 they expire in that order.
    EXPECT_EQ(seen, (std::vector<Expiry>{{600, slow}, {600, same}, {600, fast}}));
}

TEST(ManualTimerService, CallbackMayStopAndStartTimers) {
    ManualTimerService timers;
    std::vector<Expiry> seen;
    int32_t first = 0;
    int32_t second = 0;
    int32_t started = 0;
    timers.setCallback([&](int32_t id) {
        seen.push_back({timers.now(), id});
        if (id == first) {
            // Both stops happen inside the dispatch at 100, and the timer started here counts from
            // that instant, so it expires at 110 and 120; 130 lies past the 125 advanced to.
            timers.stop(first);
            timers.stop(second);  // due at the same instant: must not expire any more
            started = timers.start(10);
        }
    });
    first = timers.start(100);
    second = timers.start(100);
    timers.advance(125);
    EXPECT_EQ(seen, (std::vector<Expiry>{{100, first}, {110, started}, {120, started}}));
    EXPECT_EQ(timers.interval(started), 10);
    EXPECT_EQ(timers.interval(first), std::nullopt);
}

TEST(ManualTimerService, ShortIntervalsRunAtTheMinimum) {
    ManualTimerService timers;
    int expiries = 0;
    timers.setCallback([&](int32_t) { ++expiries; });
    const int32_t id = timers.start(0);
    EXPECT_EQ(timers.interval(id), TimerService::kMinimumInterval);
    timers.advance(100);
    // The count shows that the raised interval is the one the timer runs at, not just the one it
    // reports.
    EXPECT_EQ(expiries, 100 / TimerService::kMinimumInterval);
}

TEST(QtTimerService, ExpiresWithItsIdUntilStopped) {
    QtTimerService timers;
    std::vector<int32_t> seen;
    // Far longer than the test lasts, so it stays out of `seen` and must still be running at the
    // end.
    int32_t other = timers.start(60000);
    int32_t id = 0;
    timers.setCallback([&](int32_t expired) {
        seen.push_back(expired);
        if (seen.size() == 2) timers.stop(expired);  // stopping itself from its own expiry
    });
    id = timers.start(10);
    EXPECT_NE(id, 0);
    EXPECT_NE(id, other);
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), std::size_t{2}, 5000);
    // Several more periods of 10 ms pass here, so a timer still running would add a third entry.
    QTest::qWait(50);
    EXPECT_EQ(seen, (std::vector<int32_t>{id, id}));
    EXPECT_FALSE(timers.isRunning(id));
    timers.stop(id);
    timers.stop(0);
    EXPECT_TRUE(timers.isRunning(other));
}
