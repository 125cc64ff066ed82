#include <memory>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "feedback/AudioManager.h"
#include "level/MechanicRegistry.h"
#include "level/MoneyObject.h"
#include "machines/GameSceneFixture.h"
#include "mechanics/cutter/CutterMachineController.h"

namespace machinestest {
namespace {

using Game::Audio::AudioType;
using System::LevelStates;

class CutterMachine : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        physics = std::make_unique<engine::PhysicsWorld>();
    }
    void TearDown() override {
        physics.reset();
        GameSceneTest::TearDown();
    }

    /// A level whose plan is `plan`, started, with the cutter's bale arrived.
    void OpenCutter(std::vector<int> plan = {3}, int completed = 0) {
        Open({{completed + 1, plan}}, "A", "C", completed);
        StartLevel(0.2f);
        cutter = level->Registry().FindAs<Game::Controllers::CutterMachineController>(
            LevelStates::OnCutterMachineState);
        ASSERT_NE(cutter, nullptr);
        for (int i = 0; i < 200 && !cutter->IsStateReady; ++i) Step(1);
        ASSERT_TRUE(cutter->IsStateReady);
    }

    engine::Touch Moving(float dy) {
        engine::Touch t;
        t.phase = engine::TouchPhase::Moved;
        t.deltaPosition = {0.0f, dy};
        return t;
    }

    /// One drag from the top: down until the blade is at the bottom (or `frames` moves), then let go
    /// and wait until the blade may be dragged again (or every column is cut, or the state is over).
    /// `dy`: pixels a frame.
    void Drag(int frames = 1000, float dy = -40.0f) {
        game->OnTouchBegin(engine::Touch{});
        for (int i = 0; i < frames && !cutter->BladeAtBottom(); ++i) {
            game->OnTouchMoved(Moving(dy));
            Step(1);
        }
        game->OnTouchMoved(Moving(dy));  // one move at the bottom: the hit sound
        Step(1);
        game->OnTouchEnded(engine::Touch{});
        for (int i = 0; i < 300 && !cutter->CanDrag() && cutter->CutsMade() < cutter->ColumnCount() &&
                        level->LevelState == LevelStates::OnCutterMachineState;
             ++i)
            Step(1);
    }

    int CustomEvents(const std::string& name) const {
        return static_cast<int>(
            std::count_if(analytics->events.begin(), analytics->events.end(),
                          [&](const auto& e) { return e.kind == "custom" && e.name == name; }));
    }

    /// Voices that last played `type` (still playing, with `active`).
    int AudioPlays(AudioType type, bool active = false) const {
        int n = 0;
        if (auto* mixer = level->AudioManager())
            for (const auto& item : mixer->audioPool())
                if (item.AudioType == type && (!active || item.IsActive())) ++n;
        return n;
    }

    std::unique_ptr<engine::PhysicsWorld> physics;
    Game::Controllers::CutterMachineController* cutter = nullptr;
};

TEST_F(CutterMachine, NNotesTakeNCutsEachPieceReleasedOnceAndTheStateEndsOnce) {
    OpenCutter({3}, 5);
    const int events = CustomEvents("level_5_cutter");
    const int n = level->MoneyCountOnSlice();
    ASSERT_GE(n, 2);
    EXPECT_EQ(cutter->ColumnCount(), n);
    EXPECT_EQ(cutter->PieceCount(), Game::Controllers::CutterMachineController::kSliceCount * (n + 1));
    // Touches during the entry do nothing: the bale has arrived only now, and the blade is up.
    EXPECT_EQ(cutter->CutsMade(), 0);

    int released = 0;
    for (int cut = 1; cut <= n; ++cut) {
        SCOPED_TRACE(cut);
        Drag();
        EXPECT_EQ(cutter->CutsMade(), cut);
        // Every piece is released at most once: the count only ever grows by whole columns.
        EXPECT_GE(cutter->PiecesReleased(),
                  released + Game::Controllers::CutterMachineController::kSliceCount);
        released = cutter->PiecesReleased();
    }
    EXPECT_EQ(released, cutter->PieceCount());
    // A swing through the empty blade after the last column is no further cut.
    EXPECT_FALSE(cutter->CanDrag());
    Drag(30);
    EXPECT_EQ(cutter->CutsMade(), n);

    Advance(3.0f);
    EXPECT_EQ(level->LevelState, LevelStates::OnNewMachineProgressState);
    EXPECT_TRUE(UserData().Progress->IsCutTutorialDone);
    EXPECT_EQ(CustomEvents("level_5_cutter"), events);
    EXPECT_EQ(CustomEvents("level_5_success"), 1);
}

TEST_F(CutterMachine, LiftingEarlyKeepsTheRestOfTheColumnForTheNextDrag) {
    OpenCutter({3}, 5);
    Drag(4);  // a short drag: the blade is still well above the bottom
    EXPECT_EQ(cutter->CutsMade(), 0);
    EXPECT_EQ(cutter->MoveCounter(), 1);
    const int partial = cutter->PiecesReleased();
    EXPECT_GT(partial, 0);
    EXPECT_LT(partial, Game::Controllers::CutterMachineController::kSliceCount);
    EXPECT_TRUE(cutter->CanDrag());
    Drag();
    EXPECT_EQ(cutter->CutsMade(), 1);
    EXPECT_EQ(cutter->MoveCounter(), 2);
    EXPECT_EQ(cutter->PiecesReleased(), Game::Controllers::CutterMachineController::kSliceCount);
}

TEST_F(CutterMachine, TheFirstStepFallsWithOneSoundAndLaterStepsWithTheOtherAndPiecesLandInTheBox) {
    OpenCutter({3}, 10);  // a later day: three notes per slice
    const int n = level->MoneyCountOnSlice();
    ASSERT_GE(n, 3);
    Drag();
    Advance(0.3f);
    EXPECT_EQ(AudioPlays(AudioType::MoneyFalling_1), 1);
    EXPECT_EQ(AudioPlays(AudioType::MoneyFalling_2), 0);
    EXPECT_TRUE(cutter->IsBoxMoved());
    Drag();
    Advance(0.3f);
    // Voices are reused once silent: the first step's sound is over, the second step's plays.
    EXPECT_EQ(AudioPlays(AudioType::MoneyFalling_1, true), 0);
    EXPECT_GE(AudioPlays(AudioType::MoneyFalling_2, true), 1);
    EXPECT_GE(AudioPlays(AudioType::CutMoney_Hit), 1);
    // Every note falls into the box and stays there, the last column's too (it slides over the
    // blade before it drops): none through the floor.
    for (int cut = 3; cut <= n; ++cut) Drag();
    Advance(1.2f);
    ASSERT_EQ(level->LevelState, LevelStates::OnCutterMachineState);
    EXPECT_GE(cutter->PiecesInBox(), Game::Controllers::CutterMachineController::kSliceCount * n * 9 / 10);
    const glm::vec3 box = cutter->MoneyBox()->position();
    for (auto* piece : level->AllMoneyObject()) {
        // The box is in before the first cut, so edge trims land in it too.
        const glm::vec3 p = piece->transform().position() - box;
        if (std::abs(p.x) > 1.1f || std::abs(p.z) > 1.0f) continue;
        EXPECT_GT(p.y, -0.05f) << p.x << " " << p.z;
    }
}

/// Every cut piece, the edge trims of the first cut included, lands in the box and stays there:
/// the whole bale, played as a player does, on the widest bale the configuration allows.
struct Player {
    uint32_t seed;
    float dragPixelsPerFrame;  // from a slow thumb to a flick
};
class CutterLanding : public CutterMachine, public ::testing::WithParamInterface<Player> {};

TEST_P(CutterLanding, EveryReleasedPieceEndsInsideTheBox) {
    configure = [](Game::Config::ConfigData& config) {
        config.LevelConfigData.MaxMoneyOnSlice = Game::Config::kMaxNotesOnSlice;
        config.LevelConfigData.MoneyOnSliceIncreaseFreq = 1;
    };
    engine::Random::InitState(GetParam().seed);
    OpenCutter({3}, 30);
    const int n = level->MoneyCountOnSlice();
    ASSERT_EQ(n, Game::Config::kMaxNotesOnSlice);
    EXPECT_TRUE(cutter->IsBoxArrived()) << "the box is in place before the first cut";
    for (int cut = 0; cut < n; ++cut) Drag(1000, GetParam().dragPixelsPerFrame);
    // The state ends 1 s after the last pieces drop: look at the heap just before it does.
    for (int i = 0;
         i < 600 && level->LevelState == LevelStates::OnCutterMachineState && !cutter->IsStateDone(); ++i)
        Step(1);
    ASSERT_TRUE(cutter->IsStateDone());
    Advance(0.9f);
    ASSERT_EQ(level->LevelState, LevelStates::OnCutterMachineState);

    const int pieces = cutter->PieceCount();
    EXPECT_EQ(cutter->PiecesReleased(), pieces);
    EXPECT_EQ(cutter->PiecesInBox(), pieces);
    const engine::Transform* box = cutter->MoneyBox();
    const glm::vec3 inner = box ? cutter->MoneyBoxInnerSize() : glm::vec3(0.0f);
    ASSERT_NE(box, nullptr);
    int outside = 0;
    for (auto* piece : level->AllMoneyObject()) {
        const glm::vec3 p = box->InverseTransformPoint(piece->transform().position());
        // On the floor or the heap, within the walls (a note pressed into the floor by the heap
        // sinks by less than its thickness), and below the rim.
        const bool inside =
            std::abs(p.x) < 0.5f * inner.x && std::abs(p.z) < 0.5f * inner.z && p.y > -0.02f && p.y < inner.y;
        if (!inside) {
            ++outside;
            auto* mo = piece->GetComponent<Game::GameObjects::MoneyObject>();
            ADD_FAILURE() << piece->name() << (mo && mo->IsLastPiece ? " last" : "") << " at " << p.x << ", "
                          << p.y << ", " << p.z;
            if (outside > 5) break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Players, CutterLanding,
                         ::testing::Values(Player{1, -8.0f}, Player{2, -25.0f}, Player{3, -40.0f},
                                           Player{4, -120.0f}, Player{5, -250.0f}),
                         [](const auto& param) { return "Seed" + std::to_string(param.param.seed); });

TEST_F(CutterMachine, ASecondCutterBaleStandsUntilItIsCut) {
    OpenCutter({3, 3}, 5);
    const int n = level->MoneyCountOnSlice();
    for (int cut = 0; cut < n; ++cut) Drag();
    Advance(3.0f);
    ASSERT_EQ(level->LevelState, LevelStates::OnCutterMachineState);
    for (int i = 0; i < 200 && !cutter->IsStateReady; ++i) Step(1);
    ASSERT_TRUE(cutter->IsStateReady);
    EXPECT_EQ(cutter->CutsMade(), 0);
    Advance(1.0f);
    // Held in the bale: kinematic, height frozen, and at its slice's height still.
    const glm::vec3 bale = level->BaleObject()->position();
    for (auto* piece : level->AllMoneyObject()) {
        auto* body = piece->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic());
        EXPECT_TRUE(engine::HasAny(body->constraints(), engine::RigidbodyConstraints::FreezePositionY));
        EXPECT_GE(piece->transform().position().y, bale.y - 0.05f);
    }
    Drag();
    EXPECT_EQ(cutter->CutsMade(), 1);
}

}  // namespace
}  // namespace machinestest
