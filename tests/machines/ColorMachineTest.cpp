#include "machines/GameSceneFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "feedback/AudioManager.h"
#include "level/GameEvents.h"

namespace machinestest {
namespace {

using Game::Controllers::ColorTube;
using Game::Controllers::SuccessState;
using System::LevelStates;

class ColorMachine : public GameSceneTest {
protected:
    /// Level `completed + 1` with its colour machine live and every mark in place.
    void OpenColor(const std::string& difficulty = "A", int completed = 0) {
        Open({{completed + 1, {1, 2}}}, difficulty, "C", completed);
        StartLevel();
        ASSERT_EQ(level->LevelState, LevelStates::OnColorMachineState);
        ASSERT_TRUE(level->CameraMovedAfterTapToStart);
        ASSERT_TRUE(color->IsStateReady());
    }
    ColorTube& Active() {
        ColorTube* t = color->ActiveColorTube();
        EXPECT_NE(t, nullptr);
        return *t;
    }
    /// Stops the active tube at `fill` as a finger would: a held frame, then the release.
    void StopAt(float fill) {
        ColorTube& t = Active();
        glm::vec3 s = t.ColorMesh->localScale();
        s.y = fill;
        t.ColorMesh->SetLocalScale(s);
        color->TouchEnded();
    }
    static float Mark(const ColorTube& t) { return t.ColorSlider->value(); }
};

TEST_F(ColorMachine, BuildsOneTubePerLevelColourWithMarksMovingIn) {
    Open({{3, {1, 2}}}, "A", "A", 2);
    const auto tubes = color->GetAllColorTubes();
    ASSERT_EQ(tubes.size(), level->CurrentLevelData->TubeColors.size());
    ASSERT_EQ(tubes.size(), 3u);
    EXPECT_FALSE(color->IsStateReady());  // the marks take a second to arrive
    // Held touches while the marks move drain nothing, and a release evaluates nothing.
    color->TouchStationary();
    color->TouchEnded();
    EXPECT_FLOAT_EQ(tubes[0]->FillLevel(), 1.0f);
    EXPECT_EQ(color->ActiveColorTube(), tubes[0]);
    for (ColorTube* t : tubes)
        EXPECT_FALSE(t->ColorBarCanvas->activeSelf());  // shown once the camera arrives
    Advance(1.1f);
    EXPECT_TRUE(color->IsStateReady());
    for (ColorTube* t : tubes) {
        EXPECT_GE(Mark(*t), 0.65f);
        EXPECT_LE(Mark(*t), 0.9f);
        EXPECT_FLOAT_EQ(t->TargetScaleY, Mark(*t));
    }
    // Evenly spaced between the row's end points, none on them, first tube on the left.
    const float x0 = tubes[0]->transform().position().x, x1 = tubes[1]->transform().position().x,
                x2 = tubes[2]->transform().position().x;
    EXPECT_LT(x0, x1);
    EXPECT_NEAR(x1 - x0, x2 - x1, 1e-4f);
    EXPECT_NEAR(x1, 0.0f, 1e-4f);
    EXPECT_TRUE(tubes[0]->IsActive);
    EXPECT_FALSE(tubes[1]->IsActive);
    StartLevel();
    EXPECT_TRUE(level->CameraMovedAfterTapToStart);
    for (ColorTube* t : tubes) EXPECT_TRUE(t->ColorBarCanvas->activeSelf());
}

TEST_F(ColorMachine, HoldingDrainsAtTheFlowSpeedAndTintsTheNote) {
    OpenColor();
    ColorTube& t = Active();
    const float mark = Mark(t);
    for (int i = 0; i < 60; ++i) {
        game->OnTouchStationary(engine::Touch{});
        Step(1);
    }
    EXPECT_NEAR(t.FillLevel(), 1.0f - 0.225f, 0.01f);
    // One tube is also the last: the coloured note fades in as the paint nears the mark.
    const float expected = (1.0f - t.FillLevel()) / (1.0f - mark);
    auto* colored = engine::GameObject::Find("MoneyImage2")->GetComponent<engine::ui::Image>();
    EXPECT_NEAR(colored->color.a, std::min(1.0f, expected), 1e-4f);
}

TEST_F(ColorMachine, StoppingOnTheMarkIsPerfectAndEndsTheStateASecondLater) {
    OpenColor();
    StopAt(Mark(Active()));
    EXPECT_EQ(color->LastSuccessState(), SuccessState::FullSuccess);
    EXPECT_FLOAT_EQ(color->ProgressValue(), 1.0f);
    EXPECT_EQ(color->GetBadMoneyPercentage(), 0);
    EXPECT_TRUE(UserData().Progress->IsColorTutorialDone);
    Advance(0.9f);
    EXPECT_EQ(level->LevelState, LevelStates::OnColorMachineState);
    Advance(0.2f);
    EXPECT_EQ(level->LevelState, LevelStates::OnPrintMachineState);
}

TEST_F(ColorMachine, AQuickTapOnAHighMarkIsAPlainSuccess) {
    OpenColor("A");
    Active().ColorSlider->SetValue(0.85f);
    color->OnTouchBegin();
    color->TouchEnded();  // no held frame: the column is still full
    EXPECT_EQ(color->LastSuccessState(), SuccessState::Success);
    EXPECT_NEAR(color->ProgressValue(), 0.8f, 1e-6f);
}

TEST_F(ColorMachine, ThreePlainSuccessesLeave39PercentBadNotes) {
    OpenColor("A", 2);
    ASSERT_EQ(color->GetAllColorTubes().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const float mark = Mark(Active());
        StopAt(mark + 0.1f);  // inside the success band, outside the perfect one
        EXPECT_EQ(color->LastSuccessState(), SuccessState::Success);
    }
    EXPECT_EQ(color->GetBadMoneyPercentage(), 39);
    Advance(1.2f);
    EXPECT_EQ(level->LevelState, LevelStates::OnPrintMachineState);
}

TEST_F(ColorMachine, AMissFailsTheLevelAndNothingMoreIsEvaluated) {
    OpenColor("A", 2);
    std::vector<std::string> lines;
    const int sink =
        engine::Log::AddSink([&lines](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    int failedEvents = 0;
    Game::Installers::GameInstaller::MainContainer->Resolve<Game::Managers::GameEvents>().OnLevelFailed +=
        engine::Delegate<>([&failedEvents] { ++failedEvents; });
    StopAt(Mark(Active()) - color->CurrentBands().Success);  // exactly the half-width: outside
    EXPECT_EQ(color->LastSuccessState(), SuccessState::Fail);
    EXPECT_EQ(level->LevelState, LevelStates::OnUiState);
    EXPECT_EQ(failedEvents, 1);
    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(analytics->events.back().kind, "level_failed");
    engine::Log::RemoveSink(sink);
    // Through the analytics manager, which logs the failure's placement.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "[DefaultNamespace.QuillonAnalyticManager] => _color_ Failed - 2"),
              lines.end());
    for (ColorTube* t : color->GetAllColorTubes()) EXPECT_FALSE(t->IsActive);
    // The failed tube stays the active one; further touches change nothing.
    const float fill = Active().FillLevel();
    color->TouchStationary();
    color->TouchEnded();
    EXPECT_FLOAT_EQ(Active().FillLevel(), fill);
    EXPECT_EQ(failedEvents, 1);
    Advance(2.0f);
    EXPECT_EQ(level->LevelState, LevelStates::OnUiState);
    EXPECT_TRUE(engine::GameObject::Find("FailPanel") != nullptr);
}

TEST_F(ColorMachine, AnEmptyColumnFinishesOncePerHoldAndReleasesAtZero) {
    OpenColor("B");
    ColorTube& t = Active();
    glm::vec3 s = t.ColorMesh->localScale();
    s.y = 0.0f;
    t.ColorMesh->SetLocalScale(s);
    const int before = t.LiquidAnimator->clipsStarted();
    auto* audioManager = level->AudioManager();
    ASSERT_NE(audioManager, nullptr);
    const size_t voices = audioManager->audioPool().size();
    for (int i = 0; i < 120; ++i) {
        color->TouchStationary();
        Advance(1.0f / 60.0f);
    }
    // Two seconds on an empty column: one finish cue, not one per frame.
    EXPECT_EQ(t.LiquidAnimator->clipsStarted(), before + 1);
    EXPECT_LE(audioManager->audioPool().size(), voices + 1);
    EXPECT_FLOAT_EQ(t.FillLevel(), 0.0f);
    color->TouchEnded();  // 0.5 below the middle mark: inside B's wide band
    EXPECT_EQ(color->LastSuccessState(), SuccessState::Success);
}

}  // namespace
}  // namespace machinestest
