/*
 * Checks a one-shot timeout on a timer service that moves only when a test advances it. The
 * fixture's timer callback offers each fired id to the watchdog first and counts those it turns
 * down, which separates its own expiry from another timer's tick.
 */
#include "app/connection/TransferWatchdog.h"

#include <gtest/gtest.h>

#include "tests/app/support/ManualTimerService.h"

namespace zeq {
namespace {

struct Fixture {
    Fixture() {
        timers.setCallback([this](int32_t id) {
            if (!watchdog.timerFired(id)) ++foreign;
        });
        watchdog.expired = [this] { ++fired; };
    }
    ManualTimerService timers;
    TransferWatchdog watchdog{timers};
    int fired = 0;
    int foreign = 0;
};

TEST(TransferWatchdog, FiresOnceSixtySecondsAfterItsLastStart) {
    Fixture f;
    f.watchdog.start();
    f.timers.advance(59999);
    EXPECT_EQ(f.fired, 0);
    // Restarting at 59999 ms moves the deadline to 119999 ms, so 59999 ms more pass quietly and 1
    // ms after that it expires.
    f.watchdog.start();  // progress
    f.timers.advance(59999);
    EXPECT_EQ(f.fired, 0);
    EXPECT_TRUE(f.watchdog.Enabled());
    f.timers.advance(1);
    EXPECT_EQ(f.fired, 1);
    EXPECT_FALSE(f.watchdog.Enabled());
    f.timers.advance(600000);
    EXPECT_EQ(f.fired, 1);
    EXPECT_EQ(f.timers.runningCount(), 0u);
}

TEST(TransferWatchdog, AStoppedWatchdogNeverFiresAndOtherTimersAreNotItsOwn) {
    Fixture f;
    const int32_t other = f.timers.start(1000);
    f.watchdog.start();
    f.watchdog.stop();
    f.timers.advance(120000);
    EXPECT_EQ(f.fired, 0);
    // The 1000 ms timer repeats, so 120000 ms bring 120 ticks, each refused by the watchdog.
    EXPECT_EQ(f.foreign, 120);
    EXPECT_FALSE(f.watchdog.timerFired(0));
    f.timers.stop(other);
}

}  // namespace
}  // namespace zeq
