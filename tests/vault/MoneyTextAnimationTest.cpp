/*
 * Steps the money text through its life in fixed frames and checks its size, its alpha and what
 * becomes of its object. KeepWhenDone decides the end: a kept object is hidden and can be
 * replayed, the other destroys itself. Each test creates the runtime before the amount, whose
 * objects live in it.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "vault/MoneyTextAnimation.h"

namespace {

using Game::Controllers::MoneyTextAnimation;

constexpr float kFrame = 1.0f / 60.0f;
// Whole frames in one life, plus three so that rounding cannot stop short of the end.
constexpr int kLife = static_cast<int>(MoneyTextAnimation::kSeconds / kFrame) + 3;

// Members are initialised in the order written, so the object has to stay first.
struct Amount {
    engine::GameObject* go = engine::GameObject::Create("MoneyText");
    engine::ui::CanvasGroup* group = go->AddComponent<engine::ui::CanvasGroup>();
    MoneyTextAnimation* animation = go->AddComponent<MoneyTextAnimation>();
};

TEST(MoneyTextAnimationTest, AKeptAmountHidesAtTheEndAndReplaysFromItsFirstLook) {
    engine::Runtime runtime;
    Amount a;
    a.animation->KeepWhenDone = true;
    runtime.StepFrames(kLife, kFrame);
    ASSERT_TRUE(a.go->transform().localScale().x > 1.1f);
    EXPECT_FALSE(a.go->activeSelf()) << "hidden for the next amount, not destroyed";
    EXPECT_FALSE(a.animation->IsPlaying());
    EXPECT_NEAR(a.group->alpha, 0.0f, 1e-4f);

    a.go->SetActive(true);
    a.animation->Replay();
    EXPECT_TRUE(a.animation->IsPlaying());
    EXPECT_FLOAT_EQ(a.go->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(a.group->alpha, 1.0f);
    runtime.StepFrames(kLife / 2, kFrame);
    EXPECT_TRUE(a.go->activeSelf());
    EXPECT_GT(a.group->alpha, 0.5f) << "whole for the first part of its life";
    // With the half life above this is more than one life, so the second play has surely ended.
    runtime.StepFrames(kLife, kFrame);
    EXPECT_NEAR(a.go->transform().localScale().x, MoneyTextAnimation::kGrowth, 1e-4f)
        << "grown from its first size once, not from where the last play left it";
    EXPECT_FALSE(a.go->activeSelf());
}

TEST(MoneyTextAnimationTest, AnAmountNotKeptRemovesItself) {
    engine::Runtime runtime;
    Amount a;
    // The Ref turns false when the object is destroyed, whereas the plain pointer in `a` would be
    // left dangling.
    engine::Ref<engine::GameObject> go = a.go;
    runtime.StepFrames(kLife, kFrame);
    EXPECT_FALSE(go) << "destroyed at the end of its life";
}

}  // namespace
