// The level loop end to end with stand-in machines: plans, the menu, state entries and saves.
#include <gtest/gtest.h>

#include <set>

#include "LevelFlowFixture.h"
#include "level/MintMachine.h"
#include "level/StateUI.h"
#include "mechanics/color/ColorMachineController.h"
#include "mechanics/counter/MoneyCounterMachineController.h"
#include "mechanics/print/PrintMachineController.h"
#include "ui/popup/PopupController.h"
#include "vault/AtmController.h"
#include "vault/AtmMoneyObject.h"

using namespace flowtest;
using System::LevelStates;

namespace {

using StateMachine = LevelFlowTest;

// Runs whole levels through the flow and compares the state, the mechanic index, the bale and the
// recorded events with what the plan asks for. Build takes pairs of a level number and its
// mechanic codes, then the completed level. Tests that pass false as its last argument step the
// first frame themselves, which leaves room to skip machines or read values before the flow
// starts. The mechanic index counts the mechanics entered so far and is back at 0 once the success
// state is reached.
TEST_F(StateMachine, AnEmptyPlanEndsTheLevelAtOnceWithoutTheMenu) {
    Build({{1, {}}});
    EXPECT_EQ(level->LevelState, LevelStates::OnNewMachineProgressState);
    EXPECT_EQ(level->OnMechanicsInLevel, 0);
    EXPECT_EQ(scene.Resolve<PopupSystem::PopupController>().LastRequested(), PopupSystem::PopupType::Success);
    EXPECT_EQ(StageEvents(), (std::vector<std::string>{"level_0_success"}));
}

TEST_F(StateMachine, TheFirstMechanicIsPreparedBehindTheMenuAndStartsOnTap) {
    Build({{1, {8}}});  // the ATM, which has no card here and so ends as soon as it is live
    auto& atm = scene.Resolve<Game::Controllers::AtmController>();
    EXPECT_EQ(level->LevelState, LevelStates::OnMenuState);
    // The index already counts the machine prepared behind the menu, although its state is not
    // live yet.
    EXPECT_EQ(level->OnMechanicsInLevel, 1);
    EXPECT_FALSE(atm.IsStateDone());
    ASSERT_EQ(level->AllMoneyObject().size(), 20u);  // the ATM bale is already built
    for (auto* note : level->AllMoneyObject())
        EXPECT_FALSE(note->GetComponent<Game::GameObjects::MoneyObject>()->IsBadMoney);
    Advance(0.5f);
    EXPECT_EQ(level->LevelState, LevelStates::OnMenuState)
        << "a skipped machine waits for its state to be live";

    TapAndSettle();
    EXPECT_TRUE(user->Progress->IsMenuTutorialDone);
    EXPECT_EQ(level->LevelState, LevelStates::OnNewMachineProgressState);
    EXPECT_EQ(level->OnMechanicsInLevel, 0);
    EXPECT_EQ(StageEvents(), (std::vector<std::string>{"level_0_atm", "level_0_success"}));
    // Attribution receives the same names in the same order as the stage events.
    EXPECT_EQ(attribution->tokens, StageEvents());
    ASSERT_FALSE(analytics->events.empty());
    EXPECT_EQ(std::count_if(analytics->events.begin(), analytics->events.end(),
                            [](auto& e) { return e.kind == "level_started"; }),
              1);
}

TEST_F(StateMachine, APlanOfThreeEntersEachStateThenTheSuccessState) {
    // Each state event goes out just after the index advances; sample the level there.
    std::vector<int> indices;
    std::vector<LevelStates> states;
    analytics->onCustom = [&] {
        states.push_back(level->LevelState);
        indices.push_back(level->OnMechanicsInLevel);
    };
    Build({{1, {3, 4, 6}}}, 0, false);
    SkipMachines({LevelStates::OnCutterMachineState, LevelStates::OnMoneyCounterMachineSate});
    runtime.Step(1.0f / 60.0f);
    TapAndSettle(1.0f);
    EXPECT_EQ(states, (std::vector<LevelStates>{
                          LevelStates::OnCutterMachineState, LevelStates::OnFiligranMachineState,
                          LevelStates::OnMoneyCounterMachineSate, LevelStates::OnNewMachineProgressState}));
    // The index advances before each event, so the three mechanics read 1, 2 and 3. The success
    // entry reads 0 because the index has been reset by then.
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(level->LevelState, LevelStates::OnNewMachineProgressState);
    EXPECT_EQ(level->OnMechanicsInLevel, 0);
    EXPECT_EQ(StageEvents(), (std::vector<std::string>{"level_0_cutter", "level_0_fligran", "level_0_counter",
                                                       "level_0_success"}));
}

TEST_F(StateMachine, ALevelWithoutAPlanDrawsThreeDistinctCodesAndKeepsThem) {
    // Level 30 has no entry in the plan list, so entering it has to draw one and store it where
    // FindLevelDatas can find it.
    Build({}, 29);
    ASSERT_EQ(level->CurrentLevelData->Level, 30);
    const System::LevelDatas* plan = Game::Config::GameRules::FindLevelDatas(30);
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->Mechanics.size(), 3u);
    // A set drops duplicates, so three codes left in it means that all three drawn codes differ.
    std::set<int> codes(plan->Mechanics.begin(), plan->Mechanics.end());
    EXPECT_EQ(codes.size(), 3u);
    for (int code : codes) {
        EXPECT_GE(code, 1);
        EXPECT_LE(code, 9);
    }
    EXPECT_EQ(level->CurrentLevelMechanicDatas, plan->Mechanics);
    // A copy, not a reference: a plan redrawn in place would otherwise change both sides of the
    // later comparison.
    const std::vector<int> first = plan->Mechanics;
    const size_t plans = Game::Config::GameRules::LevelDatas.size();

    // Entering the same level again (the next mechanic, or a reload) keeps its plan.
    level->StartNextMechanic();
    // An unchanged count shows that the second entry found the stored plan and did not append
    // another for the same level.
    EXPECT_EQ(Game::Config::GameRules::LevelDatas.size(), plans);
    EXPECT_EQ(level->CurrentLevelMechanicDatas, first);
}

TEST_F(StateMachine, CountingNotesAreAllGoodAndCarryTheLevelsMoneyValue) {
    Build({{1, {6}}});
    ASSERT_EQ(level->AllMoneyObject().size(), 52u);
    const int value = level->CurrentLevelData->MoneyData->Value;
    EXPECT_GT(value, 0);
    for (auto* note : level->AllMoneyObject()) {
        auto* money = note->GetComponent<Game::GameObjects::MoneyObject>();
        EXPECT_FALSE(money->IsBadMoney);
        EXPECT_EQ(money->MoneyValue, value);
    }
    // The counting bale is spaced at 1.6 note thicknesses, unlike the print bale, which uses 2.
    EXPECT_NEAR(level->DeltaSlicePos(), kNoteThickness * 1.6f, 1e-4f);
}

TEST_F(StateMachine, PrintStateBuildsTheLevelsBaleAndShowsTheColourModelWhenItHasNone) {
    // Both models exist before Build, so they are there when the print state is prepared. Neither
    // belongs to that state: the colour model has to stand in, and the ATM model has to stay
    // hidden.
    auto* colourModel = engine::GameObject::Create("ColourModel");
    colourModel->AddComponent<Game::GameObjects::MintMachine>()->MachineState =
        LevelStates::OnColorMachineState;
    auto* atmModel = engine::GameObject::Create("AtmModel");
    atmModel->AddComponent<Game::GameObjects::MintMachine>()->MachineState = LevelStates::OnAtmMachineState;
    Build({{1, {2}}});
    EXPECT_TRUE(colourModel->activeSelf());
    EXPECT_FALSE(atmModel->activeSelf());
    const auto& data = *level->CurrentLevelData;
    EXPECT_EQ(static_cast<int>(level->AllSliceObject().size()), data.SliceCount);
    // Each slice adds one object beyond its notes: 4 slices of 5 notes would give 4 * (5 + 1) =
    // 24.
    EXPECT_EQ(static_cast<int>(level->AllMoneyObject().size()),
              data.SliceCount * (data.MoneyCountOnSlice + 1));
    EXPECT_NEAR(level->DeltaSlicePos(), 2.0f * kNoteThickness, 1e-5f);
    EXPECT_EQ(scene.Resolve<Game::Controllers::PrintMachineController>().SliceCount(), data.SliceCount);
}

TEST_F(StateMachine, ClearSceneReturnsTheBaleWithEveryFlagReset) {
    Build({{1, {8, 6}}});
    // A copy of the list, so that each note can still be checked whatever ClearScene does to the
    // level's own list.
    std::vector<engine::GameObject*> atmNotes = level->AllMoneyObject();
    for (auto* note : atmNotes) {
        auto* money = note->GetComponent<Game::GameObjects::MoneyObject>();
        // Every value that a machine may leave behind is made dirty first. A flag that ClearScene
        // forgot would otherwise pass unnoticed, because it would still hold its default.
        money->IsCounted = money->IsMoving = money->Separated = money->IsLastPiece = true;
        money->MoneyValue = 7;
        note->GetComponent<engine::Rigidbody>()->SetKinematic(false);
        note->AddComponent<Game::GameObjects::AtmMoneyObject>();
    }
    level->ClearScene();
    auto* pool = Game::Managers::ObjectPooler::Instance.Get();
    for (auto* note : atmNotes) {
        auto* money = note->GetComponent<Game::GameObjects::MoneyObject>();
        EXPECT_FALSE(note->activeSelf());
        // The notes go back under the pool and are not destroyed, which is why their pointers stay
        // usable here.
        EXPECT_EQ(note->transform().parent(), &pool->transform());
        EXPECT_FALSE(money->IsCounted || money->IsMoving || money->Separated || money->IsLastPiece ||
                     money->IsBadMoney);
        EXPECT_EQ(money->MoneyValue, 0);
        EXPECT_TRUE(note->GetComponent<engine::Rigidbody>()->isKinematic());
        // The added component has to be gone by the time ClearScene returns, since no frame runs
        // in between. A reused note would otherwise still carry its ATM behaviour.
        EXPECT_EQ(note->GetComponent<Game::GameObjects::AtmMoneyObject>(), nullptr);
    }
    EXPECT_FALSE(level->BaleObject()->gameObject().activeSelf());
}

TEST_F(StateMachine, TheMenuPanelShowsInTheMenuAndHidesOnTap) {
    auto* menuPanel = engine::GameObject::Create("MenuPanel");
    menuPanel->AddComponent<Game::GameObjects::StateUI>()->UIState = LevelStates::OnMenuState;
    auto* counterPanel = engine::GameObject::Create("CounterPanel");
    counterPanel->AddComponent<Game::GameObjects::StateUI>()->UIState =
        LevelStates::OnMoneyCounterMachineSate;
    Build({{1, {6}}});
    EXPECT_TRUE(menuPanel->activeSelf());
    EXPECT_FALSE(counterPanel->activeSelf());
    view->TapedToStart();
    EXPECT_FALSE(menuPanel->activeSelf());
    // The tap only schedules the start. This step lets the delayed start run, and the menu panel
    // must not come back with the change of state.
    runtime.Step(0.15f);
    runtime.Step(1.0f / 60.0f);
    EXPECT_FALSE(menuPanel->activeSelf());
}

TEST_F(StateMachine, EveryFourthLevelChangesTheBackgroundToADifferentColour) {
    Build({{1, {6}}, {5, {6}}, {6, {6}}}, 0, false);
    // Completed levels 0, 4 and 5 play levels 1, 5 and 6. Only 4 is a multiple of four with a
    // colour to compare against, so it must change the background, and 5 (5 % 4 = 1) must keep it.
    for (int completed : {0, 4, 5}) {
        user->Progress->CompletedLevel = completed;
        // With the index at 0 the next start enters a level from its beginning instead of moving
        // on within the current plan.
        level->OnMechanicsInLevel = 0;
        glm::vec4 before = level->CurrentBackgroundColor();
        if (completed == 0)
            runtime.Step(1.0f / 60.0f);  // Start picks a colour, then the menu runs
        else
            level->StartNextMechanic();
        // The first colour has no earlier pick to be compared with, so this round only sets it.
        if (completed == 0) continue;
        if (completed % 4 == 0)
            EXPECT_NE(level->CurrentBackgroundColor(), before) << completed;
        else
            EXPECT_EQ(level->CurrentBackgroundColor(), before) << completed;
        EXPECT_EQ(camera->backgroundColor, level->CurrentBackgroundColor());
    }
}

TEST_F(StateMachine, TutorialFlagsAreSetAndSavedOnce) {
    Build({{1, {6}}});
    user->Progress->IsCounterTutorialDone = false;
    level->CounterStateDone();
    EXPECT_TRUE(user->Progress->IsCounterTutorialDone);
    // A second manager on the same directory has nothing but the saved data to go by, so the flag
    // it reads must have been written by CounterStateDone itself.
    Game::User::UserDataManager reloaded(*env, dataDir);
    reloaded.OnInitialize();
    EXPECT_TRUE(reloaded.Progress->IsCounterTutorialDone);
    level->SeparateStateDone();
    // Finishing the state again must leave the flag set.
    level->SeparateStateDone();
    EXPECT_TRUE(user->Progress->IsSeparateTutorialDone);
}

}  // namespace
