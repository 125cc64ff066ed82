#include <cmath>

#include <gtest/gtest.h>

#include "VaultFixture.h"
#include "hud/GameView.h"
#include "level/CameraController.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "level/TutorialController.h"
#include "vault/MoneyCatchController.h"
#include "vault/MoneyCatchRules.h"

namespace vaulttest {
namespace {

using Game::Controllers::MoneyCatchController;
using Game::Controllers::TutorialController;
using Game::Controllers::TutorialMarker;
using System::LevelStates;

/// The bonus round in the real game scene, entered as the success popup enters it.
class BonusScene : public VaultSceneTest {
protected:
    void EnterBonus() {
        Open({{1, {1}}});
        level->StartMoneyCatchState();
        tutorial = &Game::Installers::GameInstaller::MainContainer->Resolve<TutorialController>();
        Advance(2.3f);  // the transition card; the camera is still zooming onto the arena
        ASSERT_EQ(level->LevelState, LevelStates::OnMoneyCatchState);
        bonus = level->Registry().FindAs<MoneyCatchController>(LevelStates::OnMoneyCatchState);
        ASSERT_NE(bonus, nullptr);
        // Nothing runs while the arena is still settling: no timer, no bundle, no hint.
        ASSERT_TRUE(bonus->AwaitsCamera());
        EXPECT_FALSE(bonus->IsStarted());
        EXPECT_FLOAT_EQ(bonus->TimeLeft(), Game::Rules::MoneyCatchRules::kRoundSeconds);
        EXPECT_EQ(bonus->Released(), 0);
        EXPECT_FALSE(tutorial->IsHandShown());
        Advance(1.0f);  // the zoom ends: the round and its first-time hint start
        EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView,
                        Game::Controllers::CameraController::_onMoneyCatchFieldOfView);
        ASSERT_TRUE(bonus->IsStarted());
        EXPECT_FALSE(bonus->AwaitsCamera());
    }
    MoneyCatchController* bonus = nullptr;
    TutorialController* tutorial = nullptr;
};

TEST_F(BonusScene, TheFirstRoundShowsTheSwipeHintOnTheBoxAndTheResultScreenNone) {
    EnterBonus();
    // The hint table: the catch phase has a hint, the result phase none.
    EXPECT_EQ(bonus->TutorialStep(), static_cast<int>(Game::Controllers::MoneyCatchState::Bonus));
    EXPECT_EQ(tutorial->ShownHint(), "BonusStateTutorial");
    EXPECT_TRUE(tutorial->IsHandShown());
    glm::vec2 marker;
    ASSERT_TRUE(tutorial->MarkerScreenPosition(TutorialMarker::Bonus, marker));
    // The box's middle: its origin is on the floor, its walls 1.2 high.
    const glm::vec2 box = glm::vec2(
        engine::Camera::main()->WorldToScreenPoint(bonus->Box()->position() + glm::vec3(0.0f, 0.6f, 0.0f)));
    EXPECT_LT(std::abs(marker.x - box.x), 10.0f) << "the hand swipes over the box";
    EXPECT_LT(std::abs(marker.y - box.y), 0.15f * static_cast<float>(engine::Screen::height()));

    // The finger takes the box along: the hint goes and the box follows the finger's x.
    const glm::vec3 start = bonus->Box()->position();
    Drag(start, start + glm::vec3(1.2f, 0.0f, 0.0f), 20);
    Advance(0.5f);
    EXPECT_FALSE(tutorial->IsHandShown());
    EXPECT_NEAR(bonus->Box()->position().x, start.x + 1.2f, 0.2f);
    Lift(bonus->Box()->position());

    Advance(Game::Rules::MoneyCatchRules::kRoundSeconds + 2.0f);
    EXPECT_TRUE(view->IsBonusResultShown());
    EXPECT_EQ(bonus->TutorialStep(), static_cast<int>(Game::Controllers::MoneyCatchState::Success));
    ASSERT_GT(bonus->Factor(), 0);
    EXPECT_EQ(view->BonusPayout().Caught() % bonus->Factor(), 0);
    EXPECT_TRUE(UserData().Progress->IsMoneyCatchTutorialDone);
    tutorial->BonusStateTutorial();  // asked again on the result screen: nothing to show
    EXPECT_FALSE(tutorial->IsHandShown());
}

}  // namespace
}  // namespace vaulttest
