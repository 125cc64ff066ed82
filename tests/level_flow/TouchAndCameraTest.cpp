// Touch routing by state and the camera's flights.
#include <gtest/gtest.h>

#include <tuple>

#include "LevelFlowFixture.h"
#include "input/SwipeDirection.h"
#include "level/MechanicRegistry.h"
#include "level/TouchRouting.h"
#include "vault/MoneyCatchController.h"

using namespace flowtest;
using Game::Managers::TouchEventKind;
using System::LevelStates;

namespace {

using FlowTouch = LevelFlowTest;

/// Stands in for the sort machine and counts what reaches it, whatever machine the scene has.
class RecordingMachine : public Game::Controllers::MechanicController {
public:
    // Public, so that a test can aim the same class at another state, as the bonus recorder does
    // below. Set it before registering the machine.
    LevelStates Plays = LevelStates::OnSortMachineState;
    System::LevelStates State() const override { return Plays; }
    void EnterState(Game::Managers::LevelManager&) override {}
    // Begins, lifts and swipes count alike, so one number tells how many events got through.
    void OnTouch(TouchEventKind, const engine::Touch&) override { ++_calls; }
    int CallCount() const { return _calls; }

private:
    int _calls = 0;
};

TEST_F(FlowTouch, EveryEventReachesOnlyTheMachineOfTheCurrentStateAndHidesOrArmsTheHint) {
    Build({{1, {}}});  // no machine waits to be skipped; the state is set by hand
    auto& sort = *engine::GameObject::Create("RecordingSort")->AddComponent<RecordingMachine>();
    scene.Resolve<Game::Managers::MechanicRegistry>().Register(sort);
    // Stands in for the bonus, which must hear nothing of another state's touches.
    auto& bonus = *engine::GameObject::Create("RecordingBonus")->AddComponent<RecordingMachine>();
    bonus.Plays = LevelStates::OnMoneyCatchState;
    scene.Resolve<Game::Managers::MechanicRegistry>().Register(bonus);
    level->LevelState = LevelStates::OnSortMachineState;
    engine::Touch t;
    t.position = {100, 200};
    // The lift arms the hint first. Without it the check after the touch would pass even if the
    // touch hid nothing.
    tutorial->OnTouchEnded();
    game->OnTouchBegin(t);
    EXPECT_EQ(sort.CallCount(), 1);
    EXPECT_FALSE(tutorial->IsTutorialCanBegin());
    game->OnTouchEnded(t);
    game->OnSwipe(TouchSystem::SwipeDirection::Left);
    // Three calls in all: the begin, the lift and the swipe.
    EXPECT_EQ(sort.CallCount(), 3);
    EXPECT_FALSE(tutorial->IsTutorialCanBegin());  // the swipe hid the hand again
    EXPECT_EQ(bonus.CallCount(), 0);

    const int calls = sort.CallCount();
    // A cancelled touch is not passed on to the machine, so the count must stay where it was.
    game->OnTouchCanceled(t);
    EXPECT_EQ(sort.CallCount(), calls);

    // States without a machine take no touches.
    for (LevelStates idle : {LevelStates::OnMenuState, LevelStates::OnNewMachineProgressState,
                             LevelStates::OnUiState, LevelStates::OnWaiting}) {
        level->LevelState = idle;
        game->OnTouchBegin(t);
        game->OnTouchMoved(t);
        game->OnTouchEnded(t);
    }
    EXPECT_EQ(sort.CallCount(), calls);
    EXPECT_EQ(bonus.CallCount(), 0);
}

TEST_F(FlowTouch, ColourTouchesBeforeTheCameraArrivesReachNothingButHideTheHand) {
    Build({{1, {1, 7}}});
    // The tap starts the camera's flight and the delayed start of the state. The state becomes
    // live first, and this test works in the gap between the two.
    view->TapedToStart();
    runtime.Step(0.12f);  // the delayed start has run; the camera has not arrived
    ASSERT_EQ(level->LevelState, LevelStates::OnColorMachineState);
    ASSERT_FALSE(level->CameraMovedAfterTapToStart);
    // Arms the hint, so that the touch has something to disarm even though the camera is still on
    // its way.
    tutorial->OnTouchEnded();
    game->OnTouchBegin(engine::Touch{});
    EXPECT_FALSE(tutorial->IsTutorialCanBegin());
}

TEST_F(FlowTouch, TheAtmStateReportsUnderTheSortPlacementWithTheCompletedLevel) {
    Build({{13, {8}}}, 12);
    // The event carries the completed level, 12, and not the level being played, 13.
    EXPECT_EQ(StageEvents().front(), "level_12_atm");
    EXPECT_EQ(Game::Managers::GameManager::StateEventName(3, "_color"), "level_3_color");
}

/// Camera flights with markers placed along x.
class CameraFlights : public LevelFlowTest {
protected:
    // Gives each pose its own place, with pose p at x = 10 * p and its target 5 below and 10
    // ahead. A test can then tell from x alone which marker the camera went to: the colour marker
    // is at 10 and the counting marker at 40.
    void PlaceMarkers() {
        using P = Game::Controllers::CameraController::Pose;
        float x = 0.0f;
        for (int p = 0; p < int(P::Count); ++p, x += 10.0f) {
            auto* cam = engine::GameObject::Create("CamMarker");
            cam->transform().SetPosition({x, 5.0f, -10.0f});
            auto* target = engine::GameObject::Create("TargetMarker");
            target->transform().SetPosition({x, 0.0f, 0.0f});
            cameraController->SetMarkers(P(p), &cam->transform(), &target->transform());
        }
    }
};

TEST_F(CameraFlights, ASecondMoveStopsTheFirstMovesArrival) {
    Build({{1, {}}}, 0, false);
    // The markers go in before the first frame, because a flight takes its goal from them.
    PlaceMarkers();
    runtime.Step(1.0f / 60.0f);
    level->LevelState = LevelStates::OnColorMachineState;
    // Cleared by hand, so that only an arrival on the colour marker can set it again.
    level->CameraMovedAfterTapToStart = false;
    cameraController->UpdateCameraPositon();
    Advance(0.5f);
    level->LevelState = LevelStates::OnGiftState;
    cameraController->UpdateCameraPositon();
    // By now 2.0 s have passed since the colour flight began. The same flight arrives within 1.2 s
    // further down, so it would have set the flag had the second move not stopped it.
    Advance(1.5f);
    EXPECT_FALSE(level->CameraMovedAfterTapToStart) << "the stopped colour flight must not arrive";

    level->LevelState = LevelStates::OnColorMachineState;
    cameraController->UpdateCameraPositon();
    Advance(1.2f);
    EXPECT_TRUE(level->CameraMovedAfterTapToStart);
    EXPECT_FLOAT_EQ(camera->fieldOfView, Game::Controllers::CameraController::_onColorFieldOfView);
}

TEST_F(CameraFlights, AtTheColourMarkerTheArrivalRunsAtOnce) {
    Build({{1, {}}}, 0, false);
    PlaceMarkers();
    runtime.Step(1.0f / 60.0f);
    // With the camera already on its goal there is no distance to fly. The arrival has to run
    // inside the call, because no frame is stepped before the checks.
    camera->transform().SetPosition({10.0f, 5.0f, -10.0f});  // the colour marker
    level->LevelState = LevelStates::OnColorMachineState;
    level->CameraMovedAfterTapToStart = false;
    cameraController->UpdateCameraPositon();
    EXPECT_TRUE(level->CameraMovedAfterTapToStart);
    EXPECT_FALSE(engine::tween::IsTweening(&camera->transform()));
}

TEST_F(CameraFlights, CountingSnapsTheFieldOfViewAndTheArrivalStartsTheTutorial) {
    Build({{1, {}}}, 0, false);
    PlaceMarkers();
    runtime.Step(1.0f / 60.0f);
    level->LevelState = LevelStates::OnMoneyCounterMachineSate;
    // The arrival branches on this flag: with the tutorial done it arms the idle hint, which is
    // what the last checks look for.
    user->Progress->IsCounterTutorialDone = true;
    cameraController->UpdateCameraPositon();
    runtime.Step(1.0f / 60.0f);
    // One frame after the move the field of view already has its final value, while the position
    // is still in flight and the hint is not armed.
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
    EXPECT_FALSE(tutorial->IsTutorialCanBegin());
    Advance(1.6f);
    EXPECT_TRUE(tutorial->IsTutorialCanBegin()) << "a done tutorial arms the idle hint on arrival";
    EXPECT_NEAR(camera->transform().position().x, 40.0f, 1e-3f);  // the counting marker
}

TEST_F(CameraFlights, TheMenuPoseIsPlacedAtOnce) {
    Build({{1, {}}}, 0, false);
    PlaceMarkers();
    // No frame has run since Build, so the pose must be set by the call itself. That also allows
    // the exact comparison of the position, which an eased move could miss by a rounding error.
    cameraController->SetMenuCamera();
    EXPECT_EQ(camera->transform().position(), glm::vec3(0.0f, 5.0f, -10.0f));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 23.2f);
}

}  // namespace
