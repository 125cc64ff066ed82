/*
 * Plays the money separation stage in the real game scene and checks how swipes are judged and how
 * the stage hands over to the next. The fixture opens a level plan, starts it and fetches the
 * stage's controller from the level's registry. The tests then swipe notes off the stack and read
 * the controller's tallies, the notes themselves, the level state and the recorded analytics
 * events. OpenSeparation has to run first, since `table` is null until then.
 */
#include "level/MechanicRegistry.h"
#include "level/MoneyObject.h"
#include "machines/GameSceneFixture.h"
#include "mechanics/separate/SeparateMoneyController.h"

namespace machinestest {
namespace {

using Game::Controllers::SeparationSide;
using Game::GameObjects::MoneyObject;
using System::LevelStates;
using TouchSystem::SwipeDirection;

class SeparationMachine : public GameSceneTest {
protected:
    // The plan's numbers choose the stages in order: 5 is separation, and the second test adds 1
    // for colour and 2 for print. A failed ASSERT returns from the function it stands in, so this
    // helper has to return void.
    void OpenSeparation(std::vector<int> plan = {5}) {
        Open({{1, plan}});
        StartLevel(1.2f);
        ASSERT_EQ(level->LevelState, LevelStates::OnMoneySeparationState);
        table = level->Registry().FindAs<Game::Controllers::SeparateMoneyController>(
            LevelStates::OnMoneySeparationState);
        ASSERT_NE(table, nullptr);
    }
    // Matches the whole event name and counts from the start of the test, so a caller interested
    // only in later events must take a baseline first.
    int StageEvents(const std::string& name) const {
        return static_cast<int>(
            std::count_if(analytics->events.begin(), analytics->events.end(),
                          [&](const auto& e) { return e.kind == "custom" && e.name == name; }));
    }
    Game::Controllers::SeparateMoneyController* table = nullptr;
};

TEST_F(SeparationMachine, EachSwipeJudgesTheTopNoteByItsQualityAndTheSide) {
    struct Case {
        bool bad;
        SwipeDirection swipe;
        bool right;
    };
    // Bad notes belong on the left and good ones on the right. In this order the right/wrong
    // tallies go 1/0, 1/1, 2/1, 2/2.
    const Case cases[] = {
        {true, SwipeDirection::Left, true},
        {true, SwipeDirection::Right, false},
        {false, SwipeDirection::Right, true},
        {false, SwipeDirection::Left, false},
    };
    OpenSeparation();
    ASSERT_EQ(table->NoteCount(), Game::Controllers::SeparateMoneyController::kNoteCount);
    int right = 0, wrong = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bad ? "bad" : "good") +
                     (c.swipe == SwipeDirection::Left ? " left" : " right"));
        MoneyObject* top = table->TopNote();
        ASSERT_NE(top, nullptr);
        // Overrides the quality the note was dealt, so the expected verdict does not depend on how
        // the level filled the stack.
        top->IsBadMoney = c.bad;
        const float startX = top->transform().position().x;
        game->OnSwipe(c.swipe);  // through the flow, as the touch source raises it
        (c.right ? right : wrong) += 1;
        // No frame has run since the swipe: the tally, the flag and the new top note must all
        // change within the call itself.
        EXPECT_EQ(table->RightCount(), right);
        EXPECT_EQ(table->WrongCount(), wrong);
        EXPECT_TRUE(top->Separated);
        EXPECT_NE(table->TopNote(), top);
        Advance(1.05f);
        // Left for the left swipe, right for the right one, whatever the verdict.
        const float dx = top->transform().position().x - startX;
        if (c.swipe == SwipeDirection::Left)
            EXPECT_LT(dx, -0.5f);
        else
            EXPECT_GT(dx, 0.5f);
    }
    EXPECT_EQ(level->LevelState, LevelStates::OnMoneySeparationState);
}

TEST_F(SeparationMachine, TenSwipesTakeTheStackTopFirstAndTheStateEndsOnceIntoAMachineThatKeepsTheScene) {
    // Colour does not clear the scene on entry: the end runs of the other nine swipes still fire
    // after it has started, and must not move it on.
    OpenSeparation({5, 1, 2});
    const int separationEvents = StageEvents("level_0_separation");  // this scene's own entry included
    const std::vector<engine::GameObject*> notes = level->AllMoneyObject();
    ASSERT_EQ(notes.size(), 10u);
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        // The top of the stack is the end of the list: the first swipe takes notes[9], the tenth
        // notes[0].
        EXPECT_EQ(table->TopNote(), notes[notes.size() - 1 - i]->GetComponent<MoneyObject>());
        table->OnTouch(Game::Managers::TouchEventKind::SwipeRight, engine::Touch{});
        Step(1);
    }
    EXPECT_EQ(table->RemainingNotes(), 0);
    table->SwipeLeft();  // an eleventh swipe finds nothing to take
    EXPECT_EQ(table->RightCount() + table->WrongCount(), 10);
    EXPECT_EQ(level->LevelState, LevelStates::OnMoneySeparationState);
    Advance(0.7f);
    EXPECT_EQ(level->LevelState, LevelStates::OnColorMachineState);
    Advance(1.5f);
    EXPECT_EQ(level->LevelState, LevelStates::OnColorMachineState);
    EXPECT_EQ(StageEvents("level_0_separation"), separationEvents);
    EXPECT_EQ(StageEvents("level_0_color"), 1);
    // Print follows colour in the plan, so a second end of the separation stage would show up here
    // as a print event.
    EXPECT_EQ(StageEvents("level_0_print"), 0);
    EXPECT_TRUE(UserData().Progress->IsSeparateTutorialDone);
}

}  // namespace
}  // namespace machinestest
