/*
 * Drives the money counter through the game's touch handlers and checks what it reports while a
 * finger is down, lifted or still held after the last note. Each test opens a level on the
 * counter, starts a touch, then feeds held frames, because notes are counted over held frames and
 * not by the touch itself. Note values are overwritten before the first touch where a test needs a
 * known total or label text.
 */
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "level/MechanicRegistry.h"
#include "level/MoneyObject.h"
#include "machines/GameSceneFixture.h"
#include "mechanics/counter/MoneyCounterMachineController.h"

namespace machinestest {
namespace {

using System::LevelStates;

class CounterMachine : public GameSceneTest {
protected:
    // Plan entry 6 puts the level on the counter, so two of them give two counter rounds in a row.
    // An ASSERT here leaves only this helper, not the calling test.
    void OpenCounter(std::vector<int> plan = {6}) {
        Open({{1, plan}});
        StartLevel(1.6f);
        ASSERT_EQ(level->LevelState, LevelStates::OnMoneyCounterMachineSate);
        counter = level->Registry().FindAs<Game::Controllers::MoneyCounterMachineController>(
            LevelStates::OnMoneyCounterMachineSate);
        ASSERT_NE(counter, nullptr);
    }
    // Sends one stationary touch before each stepped frame, with no begin or end, so callers can
    // split one hold over several calls and check in between.
    void Hold(int frames) {
        engine::Touch held;
        held.phase = engine::TouchPhase::Stationary;
        for (int i = 0; i < frames; ++i) {
            game->OnTouchStationary(held);
            Step(1);
        }
    }
    // Falls back to whichever particle system was found first if none is named SmokeParticle, and
    // gives false when there is none at all.
    bool SmokeOn() const {
        auto* smoke = engine::FindObjectOfType<engine::ParticleSystem>(true);
        for (auto* p : engine::FindObjectsOfType<engine::ParticleSystem>(true))
            if (p->gameObject().name() == "SmokeParticle") smoke = p;
        return smoke && smoke->gameObject().activeSelf();
    }
    Game::Controllers::MoneyCounterMachineController* counter = nullptr;
};

TEST_F(CounterMachine, ATapCountsNothingAndALiftedFingerPausesTheCount) {
    OpenCounter();
    game->OnTouchBegin(engine::Touch{});
    EXPECT_TRUE(SmokeOn());
    game->OnTouchEnded(engine::Touch{});
    Step(2);
    EXPECT_FALSE(SmokeOn());
    EXPECT_EQ(counter->CountedNotes(), 0);
    EXPECT_EQ(counter->DisplayText(), "0");

    game->OnTouchBegin(engine::Touch{});
    Hold(30);  // half a second: a few notes, one at a time
    const int counted = counter->CountedNotes();
    EXPECT_GE(counted, 3);
    // Allows one note per five frames plus one at the start: 30 / 5 + 1 = 7.
    EXPECT_LE(counted, 30 / 5 + 1);
    game->OnTouchEnded(engine::Touch{});
    Step(30);
    EXPECT_EQ(counter->CountedNotes(), counted);
    EXPECT_FALSE(SmokeOn());
    // The next hold goes on with the next note, onto the next place of the output stack.
    game->OnTouchBegin(engine::Touch{});
    Hold(12);
    EXPECT_GT(counter->CountedNotes(), counted);
    const auto& notes = level->AllMoneyObject();
    // Notes are taken from the end of the list, so with 5 already counted, the next one is the
    // sixth from the end and its landing place has index 5.
    const glm::vec3 landed = notes[notes.size() - 1 - static_cast<size_t>(counted)]->transform().position();
    EXPECT_NEAR(landed.z, counter->LandingPoint(counted).z, 1e-3f);
}

TEST_F(CounterMachine, FiftyTwoNotesOfTwentyRead1p04KAndTheStateEndsOnceWhileHeld) {
    OpenCounter({6, 6});
    for (auto* note : level->AllMoneyObject())
        note->GetComponent<Game::GameObjects::MoneyObject>()->MoneyValue = 20;
    game->OnTouchBegin(engine::Touch{});
    int frames = 0;
    // Holding a single frame per pass stops right at the last note, so the waits below are timed
    // from it; the 600-frame cap keeps a stalled count from hanging the test.
    while (counter->CountedNotes() < counter->NoteCount() && frames < 600) {
        Hold(1);
        ++frames;
    }
    ASSERT_EQ(counter->CountedNotes(), 52);
    // 52 notes at 20 each make 1040, shown as 1.04K.
    EXPECT_EQ(counter->GetCountedMoney(), 1040);
    EXPECT_EQ(counter->DisplayText(), "1.04K");
    // Held on: every frame asks for the end, and the machine moves on once, a second later.
    Hold(50);
    // 50 frames at 60 a second are about 0.83 s, still inside the one-second delay; the next 20
    // bring it to about 1.17 s.
    EXPECT_EQ(level->LevelState, LevelStates::OnMoneyCounterMachineSate);
    Hold(20);
    EXPECT_EQ(level->LevelState, LevelStates::OnMoneyCounterMachineSate);  // the second counter
    EXPECT_LT(counter->CountedNotes(), 5) << "a fresh stack for the second counter";
    EXPECT_EQ(level->OnMechanicsInLevel, 2);
    EXPECT_TRUE(UserData().Progress->IsCounterTutorialDone);
}

TEST_F(CounterMachine, ValueLabelsAreMadeOnceAndShowTheNoteValueInEveryText) {
    OpenCounter();
    auto labelObjects = [] {
        int n = 0;
        for (auto* g : engine::FindObjectsOfType<engine::GameObject>(true))
            if (g->name() == "MoneyText") ++n;
        return n;
    };
    ASSERT_EQ(counter->ValueLabelCount(), Game::Controllers::MoneyCounterMachineController::kLabelPoolSize);
    const int made = labelObjects();
    for (auto* note : level->AllMoneyObject())
        note->GetComponent<Game::GameObjects::MoneyObject>()->MoneyValue = 20;
    game->OnTouchBegin(engine::Touch{});
    // The whole stack: several times round the pool.
    for (int frames = 0; counter->CountedNotes() < counter->NoteCount() && frames < 600; ++frames) Hold(1);
    ASSERT_EQ(counter->CountedNotes(), counter->NoteCount());
    EXPECT_EQ(labelObjects(), made) << "labels are reused, not made while counting";
    int shown = 0;
    for (int i = 0; i < counter->ValueLabelCount(); ++i) {
        engine::GameObject* label = counter->ValueLabel(i);
        ASSERT_NE(label, nullptr);
        if (!label->activeSelf()) continue;
        ++shown;
        // The shadowed label's top text is the one a player reads: it must carry the value too.
        for (auto* text : label->GetComponentsInChildren<engine::ui::Text>(true)) EXPECT_EQ(text->text, "20");
    }
    // Hidden labels are skipped above, so without this check the loop could pass having compared
    // no text.
    EXPECT_GT(shown, 0);
    // A second after the last note every label has floated away.
    Hold(70);
    for (int i = 0; i < counter->ValueLabelCount(); ++i) EXPECT_FALSE(counter->ValueLabel(i)->activeSelf());
}

}  // namespace
}  // namespace machinestest
