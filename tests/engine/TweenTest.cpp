/*
 * Checks the easing curves and the tween engine by stepping a runtime a fixed number of frames and
 * then reading the transform, callback counters or logs. Tweens are built through chained calls
 * and advance when the runtime steps, so a test sets up first, steps next and asserts last. The
 * later cases cover lifetime: killing by target, destroyed targets, callbacks that kill tweens
 * while the frame is being processed, and reuse of freed slots and sequence cores.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Members are built in declaration order, so the runtime exists before the object is created and
// the object before its transform is bound. Keep that order when adding members.
class TweenTest : public ::testing::Test {
protected:
    Runtime runtime;
    GameObject* go = GameObject::Create("note");
    Transform& t = go->transform();
};
}  // namespace

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The walk relies on Linear being the first enumerator, InOutBounce the last and the values
    // between them contiguous; a curve added outside that range would go unchecked.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f);
    }
}

TEST(EaseTest, KnownMidpoints) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},       {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InCubic, 0.5f, 0.125f},     {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},
    };
    // The expected values follow from the formulas: InCubic gives 0.5 * 0.5 * 0.5 = 0.125, and
    // InBack dips below zero before rising. OutBack mirrors it, 1 + 0.0876975, so results outside
    // 0..1 are legal between the ends.
    for (auto c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f) << static_cast<int>(c.ease);
}

TEST_F(TweenTest, MoveReachesItsTargetOnTimeAndCompletesOnce) {
    int completed = 0;
    tween::Move(t, {6, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    // 15 frames are 0.25 s, half of the 0.5 s move, so linear easing puts x at 3. The next 20
    // frames run past the end, where x must be exactly 6 and the finished tween must no longer
    // count as active.
    runtime.StepFrames(15, kFrame);
    EXPECT_NEAR(t.position().x, 3.0f, 1e-3f);
    runtime.StepFrames(20, kFrame);
    EXPECT_FLOAT_EQ(t.position().x, 6.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(runtime.tweens().activeCount(), 0u);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    tween::LocalMoveY(t, 10.0f, 0.1f).SetDelay(0.2f).SetEase(Ease::Linear);
    // 6 frames are 0.1 s, still inside the 0.2 s delay, so the position set next is in place
    // before the tween starts.
    runtime.StepFrames(6, kFrame);
    t.SetLocalPosition({0, 5, 0});  // moved while the tween waits
    runtime.StepFrames(30, kFrame);
    EXPECT_FLOAT_EQ(t.localPosition().y, 10.0f);
}

TEST_F(TweenTest, SequenceRunsItsItemsInTimeOrder) {
    std::vector<std::string> log;
    Sequence s = tween::NewSequence();
    s.Append(tween::LocalMoveX(t, 1.0f, 0.2f).OnComplete([&] { log.push_back("move"); }))
        .Join(tween::Scale(t, 2.0f, 0.1f).OnComplete([&] { log.push_back("scale"); }))
        .AppendCallback([&] { log.push_back("callback"); })
        .AppendInterval(0.1f)
        .Append(tween::LocalMoveX(t, 0.0f, 0.2f).OnComplete([&] { log.push_back("back"); }))
        .Insert(0.05f, tween::DelayedCall(0.0f, [&] { log.push_back("inserted"); }))
        .OnComplete([&] { log.push_back("done"); });
    // Append and AppendInterval extend the end: 0.2 + 0.1 + 0.2 = 0.5 s. Join starts with the
    // previous item and Insert at 0.05 s, so neither makes the sequence longer.
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    runtime.StepFrames(60, kFrame);
    // Times decide the order: inserted at 0.05 s, scale at 0.1, move at 0.2, back at 0.5. The
    // callback also sits at 0.2 but was added after the move, so it follows it.
    EXPECT_EQ(log, (std::vector<std::string>{"inserted", "scale", "move", "callback", "back", "done"}));
    EXPECT_FLOAT_EQ(t.localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(t.localScale().x, 2.0f);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    int steps = 0;
    tween::LocalMoveX(t, 1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo).OnStepComplete([&] {
        ++steps;
    });
    runtime.StepFrames(9, kFrame);  // 0.15 s: half way back
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-3f);
    runtime.StepFrames(30, kFrame);
    EXPECT_FLOAT_EQ(t.localPosition().x, 1.0f);  // an odd number of yoyo loops ends at the end value
    EXPECT_EQ(steps, 3);

    GameObject* spinner = GameObject::Create("spinner");
    // A loop count of -1 repeats without end: 600 frames are 10 s, about a hundred loops of 0.1 s.
    Tween forever = tween::LocalMoveY(spinner->transform(), 1.0f, 0.1f).SetLoops(-1);
    runtime.StepFrames(600, kFrame);
    EXPECT_TRUE(forever.IsActive());
}

TEST_F(TweenTest, KillByTargetWithAndWithoutCompleting) {
    int completed = 0;
    tween::LocalMoveX(t, 5.0f, 1.0f).OnComplete([&] { ++completed; });
    tween::Scale(t, 3.0f, 1.0f).OnComplete([&] { ++completed; });
    runtime.StepFrames(3, kFrame);
    EXPECT_TRUE(tween::IsTweening(&t));
    // Kill returns how many tweens it ended, here the move and the scale, and by default runs no
    // completion callback.
    EXPECT_EQ(tween::Kill(&t), 2);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(tween::IsTweening(&t));

    tween::LocalMoveX(t, 7.0f, 1.0f).OnComplete([&] { ++completed; });
    // With true, the tween jumps to its end value and completes inside the call, so no frame is
    // stepped before the checks.
    tween::Kill(&t, true);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(t.localPosition().x, 7.0f);
}

TEST_F(TweenTest, TweensOnADestroyedTargetStopSilently) {
    int calls = 0;
    Tween tw = tween::Move(t, {1, 1, 1}, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    Sequence s = tween::NewSequence();
    s.Append(tween::Scale(t, 2.0f, 0.5f)).AppendCallback([&] { ++calls; });
    Destroy(go);
    runtime.Step(kFrame);  // the object lives until the end of this frame
    // The tween may still update during the frame in which the object dies, so counting restarts
    // here. The 90 frames that follow are 1.5 s, longer than both the move and the sequence.
    calls = 0;
    runtime.StepFrames(90, kFrame);
    EXPECT_EQ(calls, 1);  // only the sequence's own callback: it has no target, its child's is gone
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTween) {
    Tween self;
    int updates = 0;
    // The lambda captures self by reference, so it sees the handle assigned here once the first
    // step runs it.
    self = tween::LocalMoveX(t, 1.0f, 1.0f).OnUpdate([&] {
        ++updates;
        self.Kill();
    });
    runtime.StepFrames(10, kFrame);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(self.IsActive());
}

TEST_F(TweenTest, AnUpdateCallbackKeepsRunningAndATweenReusingTheSlotKeepsItsOwn) {
    int first = 0, second = 0;
    Tween replacement;
    Tween tw = tween::LocalMoveX(t, 1.0f, 1.0f).OnUpdate([&] { ++first; });
    runtime.StepFrames(3, kFrame);
    EXPECT_EQ(first, 3) << "the callback is back in place after each run";
    tw.OnUpdate([&] {
        ++first;
        tw.Kill();
        // Likely to take the slot just freed: its callback must not be overwritten.
        replacement = tween::LocalMoveY(t, 1.0f, 1.0f).OnUpdate([&] { ++second; });
    });
    // The first of these frames runs the new callback, raising first from 3 to 4 and making the
    // replacement; the other four are left for the replacement to update in.
    runtime.StepFrames(5, kFrame);
    EXPECT_EQ(first, 4);
    EXPECT_GE(second, 4);
    EXPECT_TRUE(replacement.IsActive());
}

TEST_F(TweenTest, ACallbackKillingEveryTweenLeavesTheRestOfTheFrameAlone) {
    int killerUpdates = 0, laterUpdates = 0, freshUpdates = 0;
    Tween fresh;
    tween::LocalMoveX(t, 1.0f, 1.0f).OnUpdate([&] {
        // The counter rises before the guard, so an unwanted second run would still show in the
        // checks without killing the fresh tween.
        if (++killerUpdates > 1) return;
        tween::KillAll();
        // Made inside the frame, it starts next frame like any other tween made in a callback.
        fresh = tween::LocalMoveZ(t, 2.0f, 0.5f).OnUpdate([&] { ++freshUpdates; });
    });
    tween::LocalMoveY(t, 1.0f, 1.0f).OnUpdate([&] { ++laterUpdates; });
    tween::LocalMoveY(t, 3.0f, 1.0f).OnUpdate([&] { ++laterUpdates; });
    runtime.StepFrames(1, kFrame);
    EXPECT_EQ(killerUpdates, 1);
    EXPECT_EQ(laterUpdates, 0) << "killed tweens must not step in the frame they were killed";
    EXPECT_EQ(freshUpdates, 0);
    runtime.StepFrames(60, kFrame);
    EXPECT_EQ(killerUpdates, 1);
    EXPECT_EQ(laterUpdates, 0);
    // 0.5 s is 30 frames; the bound of 29 tolerates one frame of rounding.
    EXPECT_GE(freshUpdates, 29);
    EXPECT_FLOAT_EQ(t.localPosition().z, 2.0f);
    EXPECT_FALSE(fresh.IsActive());
}

TEST_F(TweenTest, FloatAndUnscaledTweensIgnoreTimeScaleZero) {
    float value = 0.0f;
    // SetUpdate(true) puts the tween on unscaled time, so it covers its 0.5 s within the 40 frames
    // although the time scale is zero.
    tween::Float(0.0f, 10.0f, 0.5f, [&](float v) { value = v; }).SetUpdate(true).SetEase(Ease::Linear);
    Time::SetTimeScale(0.0f);
    runtime.StepFrames(40, kFrame);
    EXPECT_FLOAT_EQ(value, 10.0f);
}

TEST_F(TweenTest, CallbacksRunAgainOnEveryLoopAndARecycledSequenceStartsEmpty) {
    int stepCallbacks = 0, itemCallbacks = 0, kills = 0;
    Sequence looped = tween::NewSequence();
    looped.AppendInterval(0.1f)
        .AppendCallback([&] { ++itemCallbacks; })
        .SetLoops(3)
        .OnStepComplete([&] { ++stepCallbacks; })
        .OnKill([&] { ++kills; });
    // Three loops of 0.1 s take 18 of the 30 frames. Reaching the end also kills the sequence,
    // which is why OnKill is expected once without a call to Kill.
    runtime.StepFrames(30, kFrame);
    EXPECT_EQ(itemCallbacks, 3) << "each loop runs the callback item again";
    EXPECT_EQ(stepCallbacks, 3);
    EXPECT_EQ(kills, 1);

    // The dead sequence's core is reused: none of its items or callbacks may come back.
    std::vector<std::string> log;
    Sequence next = tween::NewSequence();
    next.AppendCallback([&] { log.push_back("new"); });
    runtime.StepFrames(2, kFrame);
    EXPECT_EQ(log, std::vector<std::string>{"new"});
    EXPECT_EQ(itemCallbacks, 3);
    EXPECT_EQ(stepCallbacks, 3);
    EXPECT_EQ(kills, 1);
}
