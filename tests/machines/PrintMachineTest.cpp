#include "machines/GameSceneFixture.h"

namespace machinestest {
namespace {

using System::LevelStates;

class PrintMachine : public GameSceneTest {
protected:
    /// A level whose only mechanic is the print machine, live and with its camera arrived.
    void OpenPrint(int completed = 0) {
        Open({{completed + 1, {2}}}, "A", "C", completed);
        StartLevel(2.0f);
        ASSERT_EQ(level->LevelState, LevelStates::OnPrintMachineState);
        ASSERT_GT(print->SliceCount(), 1);
    }
    /// Holds a finger still for `frames` frames.
    void Hold(int frames) {
        engine::Touch held;
        held.phase = engine::TouchPhase::Stationary;
        for (int i = 0; i < frames; ++i) {
            game->OnTouchStationary(held);
            Step(1);
        }
    }
};

TEST_F(PrintMachine, FeedsOneSlicePerFirstMove) {
    OpenPrint();
    const int slices = print->SliceCount();
    EXPECT_EQ(slices, level->CurrentLevelData->SliceCount);
    EXPECT_EQ(print->SlicesLeft(), slices);
    // A touch that only begins and ends feeds nothing.
    game->OnTouchBegin(engine::Touch{});
    game->OnTouchEnded(engine::Touch{});
    Step(1);
    EXPECT_EQ(print->TabCount(), 0);
    Hold(6);  // 0.1 s: the first slice is still on its first move
    EXPECT_EQ(print->TabCount(), 1);
    EXPECT_EQ(print->SlicesLeft(), slices - 1);
    Hold(4);  // past 0.15 s: the gate has opened once more
    EXPECT_EQ(print->TabCount(), 2);
    // Held for a second: at most one slice per 0.15 s gate (plus the frame the gate opens on).
    Hold(60);
    EXPECT_LE(print->TabCount(), 2 + 60 / 9 + 1);
    EXPECT_GE(print->TabCount(), std::min(slices, 2 + 60 / 10));
}

TEST_F(PrintMachine, TheOutputStackRebuildsTheBaleAndTheStateEndsAfterSevenTenths) {
    OpenPrint(2);  // level 3: fifteen slices
    const int slices = print->SliceCount();
    std::vector<engine::GameObject*> order = level->AllSliceObject();
    ASSERT_EQ(static_cast<int>(order.size()), slices);
    const float delta = level->DeltaSlicePos();
    EXPECT_GT(delta, 0.0f);
    int frames = 0;
    while (!print->IsStateDone() && frames < 600) {
        Hold(1);
        ++frames;
    }
    ASSERT_TRUE(print->IsStateDone());
    EXPECT_EQ(print->TabCount(), slices);
    EXPECT_EQ(print->SlicesLeft(), 0);
    // Further touches do nothing, and the state still ends 0.7 s after the last feed.
    Hold(30);  // 0.5 s
    EXPECT_EQ(level->LevelState, LevelStates::OnPrintMachineState);
    for (int k = 0; k < slices; ++k) {
        SCOPED_TRACE(k);
        const glm::vec3 p = order[static_cast<size_t>(k)]->transform().position();
        const glm::vec3 want = print->LandingPoint(k);
        EXPECT_NEAR(p.x, want.x, 1e-4f);
        EXPECT_NEAR(p.y, want.y, 1e-4f);
        EXPECT_NEAR(want.y - print->LandingPoint(0).y, delta * static_cast<float>(k), 1e-4f);
    }
    Advance(0.25f);
    EXPECT_EQ(level->LevelState, LevelStates::OnNewMachineProgressState);
    EXPECT_TRUE(UserData().Progress->IsPrintTutorialDone);
}

}  // namespace
}  // namespace machinestest
