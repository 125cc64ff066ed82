/*
 * Checks how start-up time is reported: the designed length of a fixed wait is left out, any
 * stretch beyond it stays in, and the ready figure is given once a run. The clock is static state,
 * so each test resets it at both ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

#include "scenes/StartupClock.h"

using SceneUtils::StartupClock;

TEST(StartupClock, LeavesOutOnlyTheDesignedLengthOfAStretchedWait) {
    StartupClock::Reset();
    StartupClock::BeginFixedWait(0.005);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    StartupClock::EndFixedWait();
    // The design is 0.005 s, or 5 ms, and the sleep lasts at least 30 ms, so only 5 ms may be left
    // out and 25 ms or more must still count.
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
    // The wait ended long before its 60 seconds, so the time left out is the measured time, not
    // the design.
    EXPECT_DOUBLE_EQ(StartupClock::FixedWaitMs(), StartupClock::MeasuredWaitMs());
    StartupClock::Reset();
}

TEST(StartupClock, TheFigureIsTakenOnceTheGameScenesFirstFrameIsOnScreen) {
    StartupClock::Reset();
    int lines = 0;
    const int sink = engine::Log::AddSink([&](engine::LogLevel, std::string_view line) {
        lines += line.find("Game scene ready after") != std::string_view::npos ? 1 : 0;
    });
    StartupClock::FrameShown();  // the splash's and loading bar's frames
    StartupClock::GameSceneStarted();
    EXPECT_EQ(lines, 0) << "the game scene's first frame is not on screen yet";
    StartupClock::FrameShown();
    EXPECT_EQ(lines, 1);
    StartupClock::FrameShown();
    StartupClock::GameSceneStarted();
    StartupClock::FrameShown();
    EXPECT_EQ(lines, 1) << "logged once a run";
    engine::Log::RemoveSink(sink);
    StartupClock::Reset();
}
