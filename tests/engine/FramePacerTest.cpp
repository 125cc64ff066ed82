/*
 * Checks the frame timing loop: BeginFrame returns the seconds since the frame before, EndFrame
 * sleeps until the next slot, and EndFrameWithoutWaiting ends a frame at once. The sleeping tests
 * run on the real clock, so they check sleeps by lower bounds and allow extra delay; the WakeTime
 * test uses made-up times and compares exactly.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/FramePacer.h"

using engine::FramePacer;

TEST(FramePacer, UnknownDisplayRatesPaceAtTheFallback) {
    EXPECT_EQ(FramePacer(0).hz(), FramePacer::kFallbackHz);
    EXPECT_EQ(FramePacer(-1).hz(), FramePacer::kFallbackHz);
    EXPECT_EQ(FramePacer(144).hz(), 144);
}

TEST(FramePacer, SleepsOutTheFrameAndRecordsEachFramesWork) {
    FramePacer pacer(100);  // 10 ms frames
    pacer.SetRecording(true);
    EXPECT_EQ(pacer.BeginFrame(), 0.0) << "the first frame has no predecessor";
    pacer.EndFrame();
    double dt = pacer.BeginFrame();
    // At 100 Hz a frame lasts 0.010 s; the bound leaves 1 ms for a wake-up slightly before the
    // slot.
    EXPECT_GE(dt, 0.009) << "the frame was slept out rather than spun through";
    pacer.EndFrame();
    EXPECT_EQ(pacer.workSeconds().size(), 2u);
}

TEST(FramePacer, AnOverrunRestartsTheScheduleInsteadOfRushing) {
    FramePacer pacer(100);
    pacer.BeginFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(35));  // three and a half frames late
    pacer.EndFrame();
    pacer.BeginFrame();
    pacer.EndFrame();
    // Had the schedule kept the missed slots, this frame would not sleep at all.
    EXPECT_GE(pacer.BeginFrame(), 0.009);
}

TEST(FramePacer, AFrameThatDoesNotWaitStillCountsAndTheNextIsPacedFromIt) {
    FramePacer pacer(100);
    pacer.SetRecording(true);
    pacer.BeginFrame();
    pacer.EndFrameWithoutWaiting();
    pacer.BeginFrame();
    pacer.EndFrame();
    // A full frame after the one that did not wait, not a slot already missed.
    EXPECT_GE(pacer.BeginFrame(), 0.009);
    // Two frames have ended, so there are two entries; the third BeginFrame adds none.
    EXPECT_EQ(pacer.workSeconds().size(), 2u);
}

TEST(FramePacer, AFrameWakesForWhatFallsDueBeforeTheNextRefresh) {
    using Clock = FramePacer::Clock;
    using std::chrono::milliseconds;
    const Clock::time_point refresh = Clock::time_point{} + milliseconds(100);
    const Clock::time_point early = refresh - std::chrono::microseconds(500);
    struct Case {
        const char* what;
        bool hasDue;
        Clock::time_point due;
        Clock::time_point wake;
    } cases[] = {
        {"nothing due: a little before the refresh", false, {}, early},
        {"due mid-frame: then", true, refresh - milliseconds(7), refresh - milliseconds(7)},
        {"due after the refresh: the refresh", true, refresh + milliseconds(3), early},
        {"due already: at once", true, Clock::time_point{}, Clock::time_point{}},
    };
    // Counted in milliseconds, the early wake is at 99.5. Work due at 93 comes first and wins,
    // while work due at 103 falls after the refresh, so the wake stays at 99.5.
    for (const Case& c : cases)
        EXPECT_EQ(FramePacer::WakeTime(refresh, c.hasDue ? &c.due : nullptr), c.wake) << c.what;
}
