// Touch routing by state and the camera's flights.
#include <gtest/gtest.h>

#include <tuple>

#include "LevelFlowFixture.h"
#include "level/TouchRouting.h"
#include "vault/MoneyCatchController.h"
#include "mechanics/stubs/SortMachineController.h"

using namespace flowtest;
using Game::Managers::RouteTouch;
using Game::Managers::TouchEventKind;
using Game::Managers::TouchGates;
using Game::Managers::TouchRoute;
using System::LevelStates;

namespace {

struct RouteCase {
    TouchEventKind event;
    LevelStates state;
    TouchGates gates;
    TouchRoute route;
};

constexpr TouchGates kOpen{true, true, false};
constexpr TouchGates kClosed{false, false, true};

TEST(TouchRouting, EachEventReachesTheControllerOfItsState) {
    using E = TouchEventKind;
    using S = LevelStates;
    using R = TouchRoute;
    const RouteCase cases[] = {
        {E::Begin, S::OnColorMachineState, kOpen, R::ColorBegin},
        {E::Moved, S::OnColorMachineState, kOpen, R::ColorStationary},
        {E::Stationary, S::OnColorMachineState, kOpen, R::ColorStationary},
        {E::Ended, S::OnColorMachineState, kOpen, R::ColorEnded},
        {E::Begin, S::OnColorMachineState, kClosed, R::None},  // camera still flying
        {E::Ended, S::OnColorMachineState, kClosed, R::None},
        {E::Begin, S::OnPrintMachineState, kOpen, R::None},
        {E::Moved, S::OnPrintMachineState, kOpen, R::PrintStationary},
        {E::Stationary, S::OnPrintMachineState, kOpen, R::PrintStationary},
        {E::Begin, S::OnCutterMachineState, kOpen, R::CutterBegin},
        {E::Moved, S::OnCutterMachineState, kOpen, R::CutterMoving},
        {E::Stationary, S::OnCutterMachineState, kOpen, R::None},
        {E::Ended, S::OnCutterMachineState, kOpen, R::CutterEnded},
        {E::Moved, S::OnCutterMachineState, kClosed, R::None},  // cutter not ready
        {E::Begin, S::OnFiligranMachineState, kOpen, R::FiligranBegin},
        {E::SwipeRight, S::OnFiligranMachineState, kOpen, R::FiligranRightSwipe},
        {E::SwipeLeft, S::OnFiligranMachineState, kOpen, R::FiligranLeftSwipe},
        {E::Moved, S::OnFiligranMachineState, kOpen, R::None},
        {E::SwipeRight, S::OnMoneySeparationState, kOpen, R::SeparateSwipeRight},
        {E::SwipeLeft, S::OnMoneySeparationState, kOpen, R::SeparateSwipeLeft},
        {E::SwipeUp, S::OnMoneySeparationState, kOpen, R::None},
        {E::Begin, S::OnMoneySeparationState, kOpen, R::None},
        {E::Begin, S::OnMoneyCounterMachineSate, kClosed, R::CounterBegin},
        {E::Moved, S::OnMoneyCounterMachineSate, kOpen, R::CounterStationary},
        {E::Stationary, S::OnMoneyCounterMachineSate, kOpen, R::CounterStationary},
        {E::Ended, S::OnMoneyCounterMachineSate, kOpen, R::CounterEnded},
        {E::Begin, S::OnSortMachineState, kOpen, R::SortBegin},
        {E::Moved, S::OnSortMachineState, kOpen, R::SortMoving},
        {E::Stationary, S::OnSortMachineState, kOpen, R::SortMoving},
        {E::Ended, S::OnSortMachineState, kOpen, R::SortEnded},
        {E::Begin, S::OnAtmMachineState, kOpen, R::AtmBegin},
        {E::Moved, S::OnAtmMachineState, kOpen, R::AtmMoving},
        {E::Stationary, S::OnAtmMachineState, kOpen, R::None},
        {E::Ended, S::OnAtmMachineState, kOpen, R::AtmEnded},
        {E::Begin, S::OnSortAtmMachineState, kOpen, R::SortAtmBegin},
        {E::Moved, S::OnSortAtmMachineState, kOpen, R::SortAtmMoving},
        {E::Ended, S::OnSortAtmMachineState, kOpen, R::SortAtmEnded},
        {E::Begin, S::OnMoneyCatchState, kOpen, R::MoneyCatchBegin},
        {E::Moved, S::OnMoneyCatchState, kOpen, R::MoneyCatchMoving},
        {E::Ended, S::OnMoneyCatchState, kOpen, R::MoneyCatchEnded},
        {E::Begin, S::OnMoneyCatchState, kClosed, R::None},  // time is up
        {E::Ended, S::OnMoneyCatchState, kClosed, R::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RouteTouch(c.event, c.state, c.gates), c.route)
            << "event " << int(c.event) << " state " << System::LevelStatesName(c.state);

    for (S idle : {S::OnMenuState, S::OnNewMachineProgressState, S::OnUiState, S::OnGiftState, S::OnWaiting})
        for (int e = 0; e <= int(E::SwipeDown); ++e)
            EXPECT_EQ(RouteTouch(E(e), idle, kOpen), R::None) << System::LevelStatesName(idle);
    for (int s = 0; s <= 14; ++s) EXPECT_EQ(RouteTouch(E::Canceled, S(s), kOpen), R::None);
}

using FlowTouch = LevelFlowTest;

TEST_F(FlowTouch, TouchesReachTheStateControllerAndHideOrArmTheHint) {
    Build({{1, {}}});  // no machine waits to be skipped; the state is set by hand
    auto& sort = scene.Resolve<Game::Controllers::SortMachineController>();
    level->LevelState = LevelStates::OnSortMachineState;
    engine::Touch t;
    t.position = {100, 200};
    tutorial->OnTouchEnded();
    game->OnTouchBegin(t);
    EXPECT_EQ(sort.LastCall(), "TouchBegin");
    EXPECT_FALSE(tutorial->IsTutorialCanBegin());
    game->OnTouchEnded(t);
    EXPECT_EQ(sort.LastCall(), "TouchEnded");
    EXPECT_TRUE(tutorial->IsTutorialCanBegin());
    int calls = sort.CallCount();
    game->OnTouchCanceled(t);
    EXPECT_EQ(sort.CallCount(), calls);
}

TEST_F(FlowTouch, ColourTouchesBeforeTheCameraArrivesReachNothingButHideTheHand) {
    Build({{1, {1, 7}}});
    view->TapedToStart();
    runtime.Step(0.12f);  // the delayed start has run; the camera has not arrived
    ASSERT_EQ(level->LevelState, LevelStates::OnColorMachineState);
    ASSERT_FALSE(level->CameraMovedAfterTapToStart);
    tutorial->OnTouchEnded();
    game->OnTouchBegin(engine::Touch{});
    EXPECT_FALSE(tutorial->IsTutorialCanBegin());
}

TEST_F(FlowTouch, AfterTheMoneyCatchTimeIsUpTouchesNoLongerReachIt) {
    Build({{1, {}}});
    auto& bonus = scene.Resolve<Game::Controllers::MoneyCatchController>();
    level->LevelState = LevelStates::OnMoneyCatchState;
    game->OnTouchBegin(engine::Touch{});
    EXPECT_EQ(bonus.CallCount(), 1);
    bonus.IsTimeUp = true;
    game->OnTouchBegin(engine::Touch{});
    game->OnTouchMoved(engine::Touch{});
    game->OnTouchEnded(engine::Touch{});
    EXPECT_EQ(bonus.CallCount(), 1);
}

TEST_F(FlowTouch, TheAtmStateReportsUnderTheSortPlacementWithTheCompletedLevel) {
    Build({{13, {8}}}, 12);
    EXPECT_EQ(StageEvents().front(), "level_12_atm");
    EXPECT_EQ(Game::Managers::GameManager::StateEventName(3, "_color"), "level_3_color");
}

/// Camera flights with markers placed along x.
class CameraFlights : public LevelFlowTest {
protected:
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
    PlaceMarkers();
    runtime.Step(1.0f / 60.0f);
    level->LevelState = LevelStates::OnColorMachineState;
    level->CameraMovedAfterTapToStart = false;
    cameraController->UpdateCameraPositon();
    Advance(0.5f);
    level->LevelState = LevelStates::OnGiftState;
    cameraController->UpdateCameraPositon();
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
    user->Progress->IsCounterTutorialDone = true;
    cameraController->UpdateCameraPositon();
    runtime.Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
    EXPECT_FALSE(tutorial->IsTutorialCanBegin());
    Advance(1.6f);
    EXPECT_TRUE(tutorial->IsTutorialCanBegin()) << "a done tutorial arms the idle hint on arrival";
    EXPECT_NEAR(camera->transform().position().x, 40.0f, 1e-3f);  // the counting marker
}

TEST_F(CameraFlights, TheMenuPoseIsPlacedAtOnce) {
    Build({{1, {}}}, 0, false);
    PlaceMarkers();
    cameraController->SetMenuCamera();
    EXPECT_EQ(camera->transform().position(), glm::vec3(0.0f, 5.0f, -10.0f));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 23.2f);
}

}  // namespace
