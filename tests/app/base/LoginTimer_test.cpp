/*
 * Drives the login time-out with a manual timer service, so minutes pass through advance without
 * waiting. ProgramState carries the login flag, the time-out in minutes and the running timer's id
 * from call to call; each restart stops the old timer and stores the new id.
 */
#include "app/base/LoginTimer.h"

#include <gtest/gtest.h>

#include "tests/app/support/ManualTimerService.h"

using namespace zeq;

TEST(ResetLoginTimer, StopsTheLoginTimer) {
    ProgramState state;
    ManualTimerService timers;
    state.bLoggedIn = true;
    state.lLoginTimer = timers.start(60000);
    // A second timer, to show that the reset stops the one named by lLoginTimer and leaves others
    // running.
    const int32_t poll = timers.start(500);
    const int32_t old = state.lLoginTimer;
    modCommonRoutines::ResetLoginTimer(state, timers);
    EXPECT_FALSE(timers.isRunning(old));
    // iLoginTimeout was left at its default, so the timer is not started again although the user
    // is logged in; an id of 0 stands for no timer.
    EXPECT_EQ(state.lLoginTimer, 0);
    EXPECT_TRUE(timers.isRunning(poll));
    modCommonRoutines::ResetLoginTimer(state, timers);  // nothing running: nothing happens
    EXPECT_EQ(timers.runningCount(), 1u);
}

TEST(ResetLoginTimer, RestartsForTheTimeOutWhileLoggedIn) {
    ProgramState state;
    ManualTimerService timers;
    state.iLoginTimeout = 5;
    modCommonRoutines::ResetLoginTimer(state, timers);
    EXPECT_EQ(state.lLoginTimer, 0);  // nobody logged in

    state.bLoggedIn = true;
    state.lLoginTimer = timers.start(1000);
    const int32_t old = state.lLoginTimer;
    modCommonRoutines::ResetLoginTimer(state, timers);
    EXPECT_FALSE(timers.isRunning(old));
    // Minutes become milliseconds: 5 gives 300000.
    EXPECT_EQ(timers.interval(state.lLoginTimer), 5 * 60000);
}

TEST(UseLogin, ADeviceCommandRestartsTheIdleTimeOut) {
    ProgramState state;
    ManualTimerService timers;
    int expiries = 0;
    timers.setCallback([&](int32_t) { ++expiries; });
    state.iLoginTimeout = 2;
    // Without a login the answer is false and no timer is started.
    EXPECT_FALSE(modCommonRoutines::UseLogin(state, timers));
    EXPECT_EQ(timers.runningCount(), 0u);

    state.bLoggedIn = true;
    modCommonRoutines::ResetLoginTimer(state, timers);  // the login
    timers.advance(60000);
    EXPECT_TRUE(modCommonRoutines::UseLogin(state, timers));
    EXPECT_EQ(timers.runningCount(), 1u);
    // A full time-out from the command on, not from the login.
    timers.advance(119999);
    // The command came 60000 ms after the login. Had it not restarted the timer, the 120000 ms
    // would have run out in the middle of this step.
    EXPECT_EQ(expiries, 0);
    timers.advance(1);
    EXPECT_EQ(expiries, 1);
}
