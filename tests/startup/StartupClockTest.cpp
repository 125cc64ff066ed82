#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "scenes/StartupClock.h"

using SceneUtils::StartupClock;

TEST(StartupClock, LeavesOutOnlyTheDesignedLengthOfAStretchedWait) {
    StartupClock::Reset();
    StartupClock::BeginFixedWait(0.005);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    StartupClock::EndFixedWait();
    EXPECT_DOUBLE_EQ(StartupClock::FixedWaitMs(), 5.0);
    EXPECT_GE(StartupClock::MeasuredWaitMs(), 30.0);

    const double before = StartupClock::SinceProcessStart();
    const double ready = StartupClock::MarkGameSceneReady();
    const double after = StartupClock::SinceProcessStart();
    // What is reported plus the designed waits is the wall clock: the stretch is not hidden.
    EXPECT_GE(ready + StartupClock::FixedWaitMs(), before);
    EXPECT_LE(ready + StartupClock::FixedWaitMs(), after);
    EXPECT_LT(StartupClock::MarkGameSceneReady(), 0.0) << "logged once a run";
    StartupClock::Reset();
}

TEST(StartupClock, AWaitCutShortLeavesOutOnlyWhatItLasted) {
    StartupClock::Reset();
    StartupClock::BeginFixedWait(60.0);
    StartupClock::EndFixedWait();
    EXPECT_LT(StartupClock::FixedWaitMs(), 1000.0);
    EXPECT_DOUBLE_EQ(StartupClock::FixedWaitMs(), StartupClock::MeasuredWaitMs());
    StartupClock::Reset();
}
