// The hint hand: which hint each state and machine step shows, the idle timer, and the hand
// staying on its markers while a drag runs.
#include <gtest/gtest.h>

#include <string>

#include "LevelFlowFixture.h"
#include "engine/render/Animator.h"
#include "level/MechanicRegistry.h"

using namespace flowtest;
using Game::Controllers::TutorialMarker;
using System::LevelStates;

namespace {

/// Stands in for a machine whose hint depends on its step (the ATMs, the bonus).
class SteppedMachine : public Game::Controllers::MechanicController {
public:
    // The state is fixed at creation; AddComponent passes it through in Stepped.
    explicit SteppedMachine(LevelStates state) : _state(state) {}
    LevelStates State() const override { return _state; }
    void EnterState(Game::Managers::LevelManager&) override {}
    int TutorialStep() const override { return Step; }
    // Public, so that a test can put the machine on a step directly instead of playing up to it.
    int Step = 0;

private:
    LevelStates _state;
};

// Gives the tutorial a hand and a full set of markers, so that each test can compare the hand's
// place on the screen with the marker it should be on. The level has an empty plan, so no machine
// runs by itself and the tests set the state by hand.
class TutorialHints : public LevelFlowTest {
protected:
    void SetUp() override {
        // The base set-up and Build come first, because the lines below use the camera and the
        // tutorial.
        LevelFlowTest::SetUp();
        Build({{1, {}}});
        camera->transform().SetPosition({0.0f, 0.0f, 0.0f});
        tutorial->SetCamera(camera);
        hand = engine::GameObject::Create("Hand");
        pose = engine::GameObject::Create("Pose");
        pose->transform().SetParent(&hand->transform(), false);
        animator = pose->AddComponent<engine::Animator>();
        // The callbacks do nothing: the tests only read back the values of the two switches.
        animator->AddBool("StartSeparate", [](engine::GameObject&, bool) {});
        animator->AddBool("ExitSeparate", [](engine::GameObject&, bool) {});
        tutorial->SetTutorialHand(hand, &pose->transform(), nullptr, animator);
        // Every marker on a point in front of the camera, each at its own place.
        for (int i = 0; i < static_cast<int>(TutorialMarker::Count); ++i) {
            markers[i] = engine::GameObject::Create("Marker" + std::to_string(i));
            // The x offset grows by 0.3 with each index, so no two markers share a place. Marker 0
            // is at x = -1.8 and y = 0 from the point ahead, marker 7 at x = 0.3 and y = 0.2 (7 %
            // 3 = 1).
            markers[i]->transform().SetPosition(
                camera->transform().forward() * 10.0f +
                glm::vec3(0.3f * static_cast<float>(i - 6), 0.2f * static_cast<float>(i % 3), 0.0f));
            tutorial->SetMarker(static_cast<TutorialMarker>(i), &markers[i]->transform());
        }
    }

    // Makes a machine for the state on an object of its own and registers it, so that the tutorial
    // can ask it for its step. The reference lets the test change that step later.
    SteppedMachine& Stepped(LevelStates state) {
        auto* machine = engine::GameObject::Create("Stepped")->AddComponent<SteppedMachine>(state);
        scene.Resolve<Game::Managers::MechanicRegistry>().Register(*machine);
        return *machine;
    }

    /// Lifts the finger and waits out the idle delay; returns the hint shown ("" for none).
    std::string IdleHint() {
        tutorial->OnTouchEnded();
        // Just past the 4.5 s delay, so a hint has been up for about 0.1 s when this returns.
        Advance(4.6f);
        return tutorial->ShownHint();
    }

    glm::vec2 Screen(TutorialMarker m) {
        glm::vec2 at{0.0f};
        // A missing marker fails the test here but still returns a point. The fatal ASSERT form
        // cannot be used, since it needs a function that returns void.
        EXPECT_TRUE(tutorial->MarkerScreenPosition(m, at));
        return at;
    }

    engine::GameObject* hand = nullptr;
    engine::GameObject* pose = nullptr;
    engine::Animator* animator = nullptr;
    // Indexed by the marker's enum value, so that a test can destroy a single one.
    engine::GameObject* markers[static_cast<int>(TutorialMarker::Count)] = {};
};

TEST_F(TutorialHints, EachStateShowsItsHintOnItsMarkerAndOtherStatesShowNothing) {
    struct Case {
        LevelStates state;
        const char* hint;  // "" for none
        TutorialMarker at;
        const char* animation;
    };
    const Case cases[] = {
        {LevelStates::OnColorMachineState, "ColorStateTutorial", TutorialMarker::FillButton, "tap"},
        {LevelStates::OnPrintMachineState, "PrintStateTutorial", TutorialMarker::PrintButton, "tap"},
        {LevelStates::OnCutterMachineState, "CutStateTutorial", TutorialMarker::CutStart, "tap"},
        {LevelStates::OnFiligranMachineState, "FligranStateTutorial", TutorialMarker::Fligran, "separate"},
        {LevelStates::OnMoneySeparationState, "SeparateStateTutorial", TutorialMarker::SeparateNote, "slide"},
        {LevelStates::OnMoneyCounterMachineSate, "CounterStateTutorial", TutorialMarker::Default, "tap"},
        {LevelStates::OnSortMachineState, "SortStateTutorial", TutorialMarker::SortStart, ""},
        {LevelStates::OnMenuState, "", TutorialMarker::Default, ""},
        {LevelStates::OnNewMachineProgressState, "", TutorialMarker::Default, ""},
        {LevelStates::OnGiftState, "", TutorialMarker::Default, ""},
        {LevelStates::OnUiState, "", TutorialMarker::Default, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::LevelStatesName(c.state));
        // Hides the hand left by the previous case, so that its hint cannot be taken for this
        // one's.
        tutorial->DisableTutorialHand();
        level->LevelState = c.state;
        EXPECT_EQ(IdleHint(), c.hint);
        EXPECT_EQ(tutorial->IsHandShown(), *c.hint != '\0');
        if (*c.hint == '\0') continue;
        EXPECT_EQ(tutorial->HandAnimation(), c.animation);
        // A dragged hand has already left its marker after 0.1 s, so only a hint that stays in
        // place is compared with it.
        if (!tutorial->IsDragging()) {
            const glm::vec2 want = Screen(c.at);
            EXPECT_NEAR(tutorial->HandScreenPosition().x, want.x, 0.5f);
            EXPECT_NEAR(tutorial->HandScreenPosition().y, want.y, 0.5f);
        }
        // The history also tells a hint brought by the idle timer from one that was asked for
        // directly.
        EXPECT_TRUE(tutorial->History().back().Idle);
    }
    // The watermark's swipe runs on the separate animator, and hiding the hand ends it.
    level->LevelState = LevelStates::OnFiligranMachineState;
    tutorial->DisableTutorialHand();
    IdleHint();
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(animator->GetBool("StartSeparate"));
    // Hiding has to do three things to the swipe: clear the start switch, set the exit switch and
    // turn the animator off.
    tutorial->DisableTutorialHand();
    EXPECT_FALSE(animator->GetBool("StartSeparate"));
    EXPECT_TRUE(animator->GetBool("ExitSeparate"));
    EXPECT_FALSE(animator->enabled());
}

// In these three states the state alone does not choose the hint; the step of the registered
// machine does. The sort ATM even shows the same hint for two steps, but starts it from different
// markers, which is why each case also names the starting point.
TEST_F(TutorialHints, MachineStepsChooseTheAtmSortAtmAndBonusHints) {
    SteppedMachine& atm = Stepped(LevelStates::OnAtmMachineState);
    SteppedMachine& sortAtm = Stepped(LevelStates::OnSortAtmMachineState);
    SteppedMachine& bonus = Stepped(LevelStates::OnMoneyCatchState);
    struct Case {
        LevelStates state;
        SteppedMachine* machine;
        int step;
        const char* hint;
        TutorialMarker from;  // where the drag starts (unused without a hint)
    };
    const Case cases[] = {
        {LevelStates::OnAtmMachineState, &atm, 0, "AtmStateTutorial", TutorialMarker::CardStart},
        {LevelStates::OnAtmMachineState, &atm, 1, "", TutorialMarker::Default},
        {LevelStates::OnAtmMachineState, &atm, 2, "", TutorialMarker::Default},
        {LevelStates::OnSortAtmMachineState, &sortAtm, 0, "SortAtmStateTutorial",
         TutorialMarker::CardStartSortAtm},
        {LevelStates::OnSortAtmMachineState, &sortAtm, 1, "SortAtmStateTutorial",
         TutorialMarker::MoneySortAtm},
        {LevelStates::OnSortAtmMachineState, &sortAtm, 2, "", TutorialMarker::Default},
        {LevelStates::OnMoneyCatchState, &bonus, 0, "", TutorialMarker::Default},
        {LevelStates::OnMoneyCatchState, &bonus, 1, "BonusStateTutorial", TutorialMarker::Bonus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::LevelStatesName(c.state) + " step " + std::to_string(c.step));
        tutorial->DisableTutorialHand();
        level->LevelState = c.state;
        // The step is set before the wait, since the hint is chosen when the idle delay runs out.
        c.machine->Step = c.step;
        tutorial->OnTouchEnded();
        Advance(4.5f + 1.0f / 60.0f);  // the hint's first frame: a drag has not moved yet
        EXPECT_EQ(tutorial->ShownHint(), c.hint);
        if (*c.hint == '\0') continue;
        const glm::vec2 want = Screen(c.from);
        // The tolerance is wider than for a still hand, because a drag may have moved a little in
        // its first frame.
        EXPECT_NEAR(tutorial->HandScreenPosition().x, want.x, 2.0f);
        EXPECT_NEAR(tutorial->HandScreenPosition().y, want.y, 2.0f);
    }
    // The card goes in while the drag runs: the repeat finds the new step and shows nothing more.
    tutorial->DisableTutorialHand();
    level->LevelState = LevelStates::OnAtmMachineState;
    atm.Step = 0;
    EXPECT_EQ(IdleHint(), "AtmStateTutorial");
    // The step changes while the first run of the drag is still going. One run takes about 2 s and
    // 0.1 s of it is over, so 2.1 s more goes past the point where it would repeat.
    atm.Step = 1;
    Advance(2.1f);
    EXPECT_FALSE(tutorial->IsDragging());
}

TEST_F(TutorialHints, TheIdleHintShowsOncePerIdlePeriodAndAnyTouchHidesIt) {
    level->LevelState = LevelStates::OnPrintMachineState;
    tutorial->OnTouchEnded();
    // Together with the 0.3 s below this makes 4.6 s, which puts the two checks on either side of
    // the 4.5 s delay.
    Advance(4.3f);
    EXPECT_FALSE(tutorial->IsHandShown()) << "not before 4.5 s";
    Advance(0.3f);
    EXPECT_EQ(tutorial->ShownHint(), "PrintStateTutorial");
    ASSERT_EQ(tutorial->History().size(), 1u);

    engine::Touch t;
    t.position = {10, 10};
    game->OnTouchBegin(t);  // any touch hides the hand and disarms the timer
    EXPECT_FALSE(tutorial->IsHandShown());
    // Longer than the whole delay, so a timer still running under the finger would have shown a
    // second hint.
    Advance(6.0f);
    EXPECT_EQ(tutorial->History().size(), 1u) << "a finger held down never brings the hint";

    game->OnTouchEnded(t);  // the lift re-arms with the full delay
    Advance(3.0f);
    game->OnTouchBegin(t);  // a touch inside the delay disarms it
    game->OnTouchEnded(t);
    // Six seconds have passed since the first lift but only three since the last, so a hint here
    // would mean that the short touch had not restarted the delay. The 1.6 s below bring the last
    // lift to 4.6 s.
    Advance(3.0f);
    EXPECT_EQ(tutorial->History().size(), 1u) << "the last lift restarted the full delay";
    Advance(1.6f);
    EXPECT_EQ(tutorial->History().size(), 2u);
    // Room for four more full delays, so a timer that armed itself again would add to the history.
    Advance(20.0f);
    EXPECT_EQ(tutorial->History().size(), 2u) << "shown once per idle period";
    EXPECT_TRUE(tutorial->IsHandShown()) << "and it stays until a touch";
    game->OnSwipe(TouchSystem::SwipeDirection::Up);
    EXPECT_FALSE(tutorial->IsHandShown());
}

TEST_F(TutorialHints, ADragStaysOnItsMarkersWhileTheyMoveAndRepeatsUntilHidden) {
    level->LevelState = LevelStates::OnCutterMachineState;
    // Called directly, without the idle timer, so that the drag starts at a known moment.
    tutorial->CutStateTutorial();
    Advance(1.0f);  // halfway along an eased drag
    const glm::vec2 a = Screen(TutorialMarker::CutStart), b = Screen(TutorialMarker::CutEnd);
    const glm::vec2 mid = tutorial->HandScreenPosition();
    // Easing that is the same at both ends passes the middle of the path at half time. The slack
    // is a tenth of the path plus one pixel, to allow for frame steps.
    EXPECT_NEAR(mid.x, (a.x + b.x) * 0.5f, 0.1f * glm::length(b - a) + 1.0f);
    EXPECT_NEAR(mid.y, (a.y + b.y) * 0.5f, 0.1f * glm::length(b - a) + 1.0f);

    // The camera turns: the hand goes with the markers, in the one screen space they share.
    camera->transform().SetPosition({0.4f, -0.3f, 0.0f});
    Advance(1.0f / 60.0f);
    const glm::vec2 a2 = Screen(TutorialMarker::CutStart), b2 = Screen(TutorialMarker::CutEnd);
    // Makes sure that the markers really moved on the screen. If they had not, a hand that kept
    // its old path would pass the checks below.
    EXPECT_GT(glm::length(a2 - a), 5.0f);
    const glm::vec2 h = tutorial->HandScreenPosition();
    // On the segment between the two moved markers.
    const glm::vec2 d = b2 - a2;
    // The hand's place along the path, by projection: 0 is the start marker, 1 the end marker and
    // 0.5 halfway. It stays near 0.5, as only one frame has passed since the midpoint.
    const float along = glm::dot(h - a2, d) / glm::dot(d, d);
    EXPECT_GT(along, 0.3f);
    EXPECT_LT(along, 0.7f);
    // The distance from the hand to the nearest point of the line: less than two pixels off the
    // moved path.
    EXPECT_LT(glm::length(a2 + d * along - h), 2.0f);

    // At the end the drag starts again from the blade, as one showing of the hint.
    Advance(1.1f);
    EXPECT_TRUE(tutorial->IsDragging());
    // About 2.12 s have passed, 0.12 s into the second run, so the eased hand must still be in the
    // first quarter of the path.
    EXPECT_LT(glm::length(tutorial->HandScreenPosition() - a2), 0.25f * glm::length(d));
    Advance(4.0f);
    EXPECT_TRUE(tutorial->IsDragging());
    // Two more repeats fit into the 4 s, and none of them may count as a new showing.
    EXPECT_EQ(tutorial->History().size(), 1u);
    tutorial->DisableTutorialHand();
    // Longer than one run, so a repeat that outlived the hiding would bring the hand back here.
    Advance(2.5f);
    EXPECT_FALSE(tutorial->IsHandShown());
    EXPECT_FALSE(tutorial->IsDragging());
}

TEST_F(TutorialHints, PrintAndSeparationUseTheirOwnMarkerAndTheDefaultSpotWithoutOne) {
    const struct {
        LevelStates state;
        const char* hint;
        TutorialMarker own;
    } cases[] = {
        {LevelStates::OnPrintMachineState, "PrintStateTutorial", TutorialMarker::PrintButton},
        {LevelStates::OnMoneySeparationState, "SeparateStateTutorial", TutorialMarker::SeparateNote},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        tutorial->DisableTutorialHand();
        level->LevelState = c.state;
        ASSERT_EQ(IdleHint(), c.hint);
        EXPECT_LT(glm::length(tutorial->HandScreenPosition() - Screen(c.own)), 0.5f);
        // The two spots must lie well apart, or the check after the marker is destroyed could not
        // tell the default spot from the marker's own.
        EXPECT_GT(glm::length(Screen(c.own) - Screen(TutorialMarker::Default)), 5.0f);
        tutorial->DisableTutorialHand();
        // Destroyed at once and not at the end of a frame, so the marker is already gone when the
        // next hint looks for it. The tutorial was given this marker in SetUp and must now treat
        // it as absent.
        engine::DestroyImmediate(markers[static_cast<int>(c.own)]);
        ASSERT_EQ(IdleHint(), c.hint);
        EXPECT_LT(glm::length(tutorial->HandScreenPosition() - Screen(TutorialMarker::Default)), 0.5f);
    }
}

// Unlike printing and separation, the colour hint does not fall back to the default spot: without
// its own marker nothing is shown and nothing enters the history.
TEST_F(TutorialHints, AMarkerThatIsMissingShowsNoHint) {
    level->LevelState = LevelStates::OnColorMachineState;
    engine::DestroyImmediate(markers[static_cast<int>(TutorialMarker::FillButton)]);
    EXPECT_EQ(IdleHint(), "");
    EXPECT_FALSE(tutorial->IsHandShown());
    EXPECT_TRUE(tutorial->History().empty());
}

}  // namespace
