/*
 * Checks how coroutines started on a component are run, stopped and cleaned up. Each test starts
 * routines on one shared host, advances the runtime by fixed frames, then reads plain variables
 * and logs that the routines write through references. A test must step the runtime for a
 * suspended routine to go on, so what happens before the first step shows the synchronous part.
 * The last test covers the memory that holds coroutine state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct Host : Component {};

class RoutineTest : public ::testing::Test {
protected:
    Runtime runtime;
    // Members are initialised in declaration order, so the runtime exists before this object is
    // created; keep `host` below `runtime`.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
};

// The coroutine keeps `mark` and `frame` as references, so the caller's variables must live until
// the routine has finished or been stopped.
Routine WaitThenMark(float seconds, int& mark, int64_t& frame) {
    co_await WaitForSeconds{seconds};
    mark++;
    frame = Time::frameCount();
}
}  // namespace

TEST_F(RoutineTest, RunsSynchronouslyUpToItsFirstWait) {
    std::vector<int> steps;
    // The coroutine reaches its captures through the closure object, so the lambda is a named
    // local that outlives the wait, not a temporary.
    auto body = [&]() -> Routine {
        steps.push_back(1);
        co_await NextFrame{};
        steps.push_back(2);
    };
    host->StartCoroutine(body());
    EXPECT_EQ(steps, (std::vector<int>{1}));
    runtime.Step(kFrame);
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

TEST_F(RoutineTest, ZeroWaitResumesInALaterFrameAndSecondsUseScaledTime) {
    int zero = 0, half = 0;
    int64_t zeroFrame = 0, halfFrame = 0;
    host->StartCoroutine(WaitThenMark(0.0f, zero, zeroFrame));
    host->StartCoroutine(WaitThenMark(0.5f, half, halfFrame));
    EXPECT_EQ(zero, 0);
    runtime.Step(kFrame);
    EXPECT_EQ(zero, 1);
    EXPECT_EQ(zeroFrame, 1);

    Time::SetTimeScale(0.5f);  // 0.5 s of game time now takes a full second
    // After one full-speed frame, 50 half-speed frames bring game time to about 1/60 + 50/120 =
    // 0.43 s, short of 0.5. Unscaled, it would already be 0.85 s. Another 20 frames reach 0.6 s.
    runtime.StepFrames(50, kFrame);
    EXPECT_EQ(half, 0);
    runtime.StepFrames(20, kFrame);
    EXPECT_EQ(half, 1);
}

TEST_F(RoutineTest, StoppedRoutinesNeverResume) {
    int mark = 0;
    int64_t frame = 0;
    RoutineHandle h = host->StartCoroutine(WaitThenMark(0.1f, mark, frame));
    EXPECT_TRUE(h.IsRunning());
    host->StopCoroutine(h);
    EXPECT_FALSE(h.IsRunning());
    // The wait is 0.1 s, about 6 frames, so 30 frames would have shown a resume.
    runtime.StepFrames(30, kFrame);
    EXPECT_EQ(mark, 0);

    RoutineHandle a = host->StartCoroutine(WaitThenMark(0.1f, mark, frame));
    RoutineHandle b = host->StartCoroutine(WaitThenMark(0.1f, mark, frame));
    host->StopAllCoroutines();
    runtime.StepFrames(30, kFrame);
    EXPECT_EQ(mark, 0);
    EXPECT_FALSE(a.IsRunning() || b.IsRunning());
}

TEST_F(RoutineTest, RoutinesEndWithTheirHost) {
    int mark = 0;
    int64_t frame = 0;
    RoutineHandle h = host->StartCoroutine(WaitThenMark(0.1f, mark, frame));
    Destroy(&host->gameObject());
    runtime.StepFrames(30, kFrame);
    EXPECT_EQ(mark, 0);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, DeactivatingTheHostStopsItsRoutinesForGood) {
    int mark = 0;
    int64_t frame = 0;
    RoutineHandle h = host->StartCoroutine(WaitThenMark(0.1f, mark, frame));
    host->gameObject().SetActive(false);
    runtime.StepFrames(10, kFrame);
    host->gameObject().SetActive(true);  // coming back does not resume what was stopped
    runtime.StepFrames(30, kFrame);
    EXPECT_EQ(mark, 0);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, WaitsForConditionsAndNestedRoutines) {
    bool open = false;
    std::vector<std::string> log;
    auto inner = [&]() -> Routine {
        co_await WaitForSeconds{0.1f};
        log.push_back("inner");
    };
    auto outer = [&]() -> Routine {
        co_await WaitUntil{[&] { return open; }};
        log.push_back("opened");
        co_await inner();
        log.push_back("after inner");
    };
    host->StartCoroutine(outer());
    runtime.StepFrames(5, kFrame);
    EXPECT_TRUE(log.empty());
    open = true;
    // These 20 frames last 0.33 s, enough to notice the condition and sit through the inner 0.1 s
    // wait.
    runtime.StepFrames(20, kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"opened", "inner", "after inner"}));
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    RoutineHandle self;
    int after = 0;
    auto body = [&]() -> Routine {
        // The body runs inside StartCoroutine up to this wait, before `self` is assigned, so it
        // must let a frame pass before it uses the handle.
        co_await NextFrame{};
        host->StopCoroutine(self);
        co_await NextFrame{};
        ++after;
    };
    self = host->StartCoroutine(body());
    runtime.StepFrames(5, kFrame);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(self.IsRunning());
}

namespace {
// Keeps a buffer of `N` bytes alive across its wait, so its frame is about that large.
template <size_t N>
Routine HoldBytes(unsigned char fill, std::vector<int>& seen) {
    unsigned char bytes[N];
    for (auto& b : bytes) b = fill;
    co_await NextFrame{};
    int sum = 0;
    // The bytes are read again after the wait, so they must survive in the coroutine's own state.
    // Their average equals `fill` if they are intact: 200 bytes of 4 sum to 800, and 800 / 200 =
    // 4.
    for (auto b : bytes) sum += b;
    seen.push_back(sum / static_cast<int>(N));
}
}  // namespace

TEST_F(RoutineTest, FramesOfEverySizeKeepTheirStateWhenTheirMemoryIsReused) {
    // Frames are recycled by size: a stopped routine's memory must not leak into the next one,
    // small, large, or too large for the kept blocks.
    std::vector<int> seen;
    for (int round = 0; round < 3; ++round) {
        auto stopped = host->StartCoroutine(HoldBytes<200>(9, seen));
        auto stoppedBig = host->StartCoroutine(HoldBytes<3000>(9, seen));
        host->StopCoroutine(stopped);
        host->StopCoroutine(stoppedBig);
        host->StartCoroutine(HoldBytes<8>(static_cast<unsigned char>(1 + round), seen));
        host->StartCoroutine(HoldBytes<200>(static_cast<unsigned char>(4 + round), seen));
        host->StartCoroutine(HoldBytes<3000>(static_cast<unsigned char>(7 + round), seen));
        runtime.Step(kFrame);
    }
    // Stopped routines add nothing; the three live ones report in start order, so round 0 gives 1,
    // 4, 7 and round 1 gives 2, 5, 8.
    EXPECT_EQ(seen, (std::vector<int>{1, 4, 7, 2, 5, 8, 3, 6, 9}));
}
