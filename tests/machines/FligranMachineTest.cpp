#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "level/TutorialController.h"
#include "machines/GameSceneFixture.h"
#include "mechanics/fligran/FiligranCatalog.h"
#include "mechanics/fligran/FligranMachineController.h"

namespace machinestest {
namespace {

using Game::GameObjects::ScrollViewObject;
using Game::Rules::FiligranRules;
using System::LevelStates;

class FligranMachine : public GameSceneTest {
protected:
    void OpenFligran() {
        Open({{1, {4}}});
        machine = &Game::Installers::GameInstaller::MainContainer
                       ->Resolve<Game::Controllers::FligranMachineController>();
        StartLevel(1.2f);
        ASSERT_EQ(level->LevelState, LevelStates::OnFiligranMachineState);
        ASSERT_GE(machine->RowCount(), 3);
    }
    int Successes() const {
        return static_cast<int>(
            std::count_if(analytics->events.begin(), analytics->events.end(),
                          [](const auto& e) { return e.kind == "custom" && e.name.ends_with("_success"); }));
    }
    /// One lift of a left swipe that dragged the row a good half piece.
    void LiftLeft(ScrollViewObject& row) {
        machine->OnTouchBegin();
        machine->LeftSwipe();
        row.SetScrollBarValue(row.PreviousScrollBarValue + 0.15f);
        machine->SetActiveScrollView(&row);
    }
    int Shown(const ScrollViewObject& row) const {
        return FiligranRules::ShownColumn(row.PreviousScrollValue, machine->ColumnCount());
    }
    Game::Controllers::FligranMachineController* machine = nullptr;
};

TEST_F(FligranMachine, EveryRowHoldsOneTruePieceOfTheShownDesign) {
    OpenFligran();
    const std::optional<int> k = Game::Rules::FiligranCatalog::DesignId(machine->DesignName());
    ASSERT_TRUE(k.has_value());
    const std::vector<int> truth = machine->TrueColumns();
    ASSERT_EQ(static_cast<int>(truth.size()), machine->RowCount());
    for (int column : truth) EXPECT_GE(column, 0);
    EXPECT_EQ(static_cast<int>(machine->Pieces().size()), machine->RowCount() * 5);
    // The cutter's notes will carry this design's overlay.
    auto overlay = machine->GetCurrentMoneyFiligranSprite();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->name, "money_" + machine->DesignName());
}

TEST_F(FligranMachine, ShortDragsStayAndEachLongLiftMovesOnePiece) {
    OpenFligran();
    ScrollViewObject& row = *machine->Rows()[0];
    const int before = row.PreviousScrollValue;
    machine->OnTouchBegin();
    machine->LeftSwipe();
    row.SetScrollBarValue(row.PreviousScrollBarValue + 0.01f);  // under an eighth of a piece
    machine->SetActiveScrollView(&row);
    EXPECT_EQ(row.PreviousScrollValue, before);
    machine->OnTouchBegin();
    machine->RightSwipe();
    row.SetScrollBarValue(row.PreviousScrollBarValue - 0.2f);
    machine->SetActiveScrollView(&row);
    EXPECT_EQ(row.PreviousScrollValue, before - 1);
    Advance(0.3f);
    // The slide centres the piece the row now stands on.
    EXPECT_EQ(row.Ring->CentredItem(), Shown(row));
    EXPECT_TRUE(UserData().Progress->IsFligranTutorialDone);
}

// Two rows released in one frame, and a release while the last slide is still running: the
// puzzle completes once and the state ends once.
TEST_F(FligranMachine, ReleasesAfterTheLastMatchEndTheStateOnce) {
    OpenFligran();
    const std::vector<int> truth = machine->TrueColumns();
    const auto rows = machine->Rows();
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        while (Shown(*rows[i]) != truth[i]) LiftLeft(*rows[i]);
    ScrollViewObject& last = *rows.back();
    if (Shown(last) == truth.back()) LiftLeft(last);  // keep one lift still to make
    while (FiligranRules::ShownColumn(last.PreviousScrollValue + 1, 5) != truth.back()) LiftLeft(last);
    ASSERT_FALSE(machine->IsCompleted());
    LiftLeft(last);
    EXPECT_TRUE(machine->IsCompleted());
    // More releases in the same frame and during the slide change nothing.
    machine->SetActiveScrollView(rows.front().Get());
    LiftLeft(last);
    EXPECT_EQ(Shown(last), truth.back());
    Advance(0.1f);
    machine->SetActiveScrollView(&last);
    Advance(2.6f);
    EXPECT_TRUE(machine->IsStateDone());
    Advance(1.0f);
    EXPECT_EQ(Successes(), 1);
}

}  // namespace
}  // namespace machinestest

namespace machinestest {
namespace {

// The level's cutter bale, built after the watermark, carries the watermark's overlay.
TEST_F(FligranMachine, TheCutterBaleAfterTheWatermarkCarriesItsOverlay) {
    Open({{1, {4, 3}}});
    machine = &Game::Installers::GameInstaller::MainContainer
                   ->Resolve<Game::Controllers::FligranMachineController>();
    StartLevel(1.2f);
    ASSERT_EQ(level->LevelState, LevelStates::OnFiligranMachineState);
    const std::vector<int> truth = machine->TrueColumns();
    const auto rows = machine->Rows();
    for (size_t i = 0; i < rows.size(); ++i)
        while (!machine->IsCompleted() && Shown(*rows[i]) != truth[i]) LiftLeft(*rows[i]);
    ASSERT_TRUE(machine->IsCompleted());
    const std::string overlay = "money_" + machine->DesignName();
    for (int frame = 0; frame < 240 && level->LevelState != LevelStates::OnCutterMachineState; ++frame)
        Step(1);
    ASSERT_EQ(level->LevelState, LevelStates::OnCutterMachineState);
    int stamped = 0, notes = 0;
    for (engine::GameObject* note : level->AllMoneyObject()) {
        if (note->transform().childCount() == 0) continue;  // the edge pieces
        ++notes;
        auto* mark = note->transform().GetChild(0)->gameObject().GetComponent<engine::SpriteRenderer>();
        if (mark && mark->enabled() && mark->sprite() && mark->sprite()->name == overlay) ++stamped;
        // On the note's face, not spread past it over its neighbours.
        if (auto* face = note->GetComponent<engine::MeshRenderer>(); mark && face) {
            const engine::Bounds m = mark->worldBounds(), n = face->worldBounds();
            for (int axis : {0, 2}) {
                EXPECT_GE(m.min()[axis], n.min()[axis] - 1e-3f);
                EXPECT_LE(m.max()[axis], n.max()[axis] + 1e-3f);
            }
        }
    }
    EXPECT_GT(notes, 0);
    EXPECT_EQ(stamped, notes);
}

// The machine's start hint and the tutorial's hint are the same hand: never two at once. A
// first visit shows the tutorial's; a later one the machine's own, until an idle hint takes over.
struct HandFrames {
    int Tutorial = 0;
    int StartHint = 0;
};

class FligranHands : public FligranMachine {
protected:
    HandFrames WatchFirstSeconds(bool visited) {
        Open({{1, {4}}});
        UserData().Progress->IsFligranTutorialDone = visited;
        machine = &Game::Installers::GameInstaller::MainContainer
                       ->Resolve<Game::Controllers::FligranMachineController>();
        auto& tutorial =
            Game::Installers::GameInstaller::MainContainer->Resolve<Game::Controllers::TutorialController>();
        view->TapedToStart();
        HandFrames seen;
        for (int f = 0; f < 60 * 3; ++f) {
            Step(1);
            const bool hand = tutorial.IsHandShown(), hint = machine->IsStartHintShown();
            EXPECT_FALSE(hand && hint) << "two hands at frame " << f;
            seen.Tutorial += hand;
            seen.StartHint += hint;
        }
        EXPECT_EQ(level->LevelState, LevelStates::OnFiligranMachineState);
        return seen;
    }
};

TEST_F(FligranHands, AFirstVisitShowsOnlyTheTutorialHand) {
    const HandFrames seen = WatchFirstSeconds(false);
    EXPECT_GT(seen.Tutorial, 60);
    EXPECT_EQ(seen.StartHint, 0);
}

TEST_F(FligranHands, ALaterVisitShowsTheMachinesOwnHint) {
    const HandFrames seen = WatchFirstSeconds(true);
    EXPECT_GT(seen.StartHint, 60);
}

}  // namespace
}  // namespace machinestest
