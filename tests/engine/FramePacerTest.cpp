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
    EXPECT_EQ(pacer.workSeconds().size(), 2u);
}
