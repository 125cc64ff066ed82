/*
 * Plays the sort-ATM in the real game scene: the card is dragged into its slot, the screen shows
 * the target, and notes from five bales pay it down. One fixture starts at a machine that is ready
 * for use, and its helpers run in the order OpenSortAtm, InsertCard, PayFrom. The other follows
 * the camera's flight step by step to see when hints appear. Meeting the target ends the state and
 * clears the table; passing it locks the machine until the HUD reset deals new bales and asks for
 * the card again.
 */
#include <set>

#include <gtest/gtest.h>

#include "VaultFixture.h"
#include "engine/core/Prefab.h"
#include "level/MoneyObject.h"
#include "level/TutorialController.h"
#include "ui/widgets/ButtonBase.h"
#include "vault/AtmController.h"
#include "vault/AtmMoneyObject.h"
#include "vault/AtmRules.h"
#include "vault/AtmScreenController.h"
#include "vault/BaleParent.h"
#include "vault/CreditCard.h"
#include "vault/CreditCardController.h"
#include "vault/MoneyOnScreen.h"
#include "vault/SortAtmCreditCardController.h"
#include "vault/SortAtmMachineController.h"
#include "vault/SortAtmScreenController.h"

namespace vaulttest {
namespace {

using Game::Controllers::AtmMachineStates;
using Game::Controllers::SortAtmMachineController;
using Game::GameObjects::MoneyObject;
using System::LevelStates;

class SortAtm : public VaultSceneTest {
protected:
    void OpenSortAtm() {
        // With 9 alone the level comes up at the sort-ATM; the arrival test that lists 8 before it
        // passes through the ATM first.
        Open({{1, {9}}});
        StartLevel(2.0f);
        ASSERT_EQ(level->LevelState, LevelStates::OnSortAtmMachineState);
        machine = &Game::Installers::GameInstaller::MainContainer->Resolve<SortAtmMachineController>();
        ASSERT_NE(machine->Screen(), nullptr);
        ASSERT_NE(machine->CardController(), nullptr);
    }
    // Needs a card that is ready and outside the machine, so it also works after a reset once the
    // card is back. The wait covers the reading of the card; notes can be paid when the screen
    // state is reached.
    void InsertCard() {
        auto* cardCtl = machine->CardController();
        auto* card = cardCtl->GetCreditCard();
        ASSERT_TRUE(card->ReadyToUse);
        Drag(card->StartPosition, cardCtl->SlotEntryPoint());
        Lift(cardCtl->SlotEntryPoint());
        ASSERT_TRUE(card->IsInMachine);
        Advance(2.3f);
        ASSERT_EQ(machine->AtmMachineStates, AtmMachineStates::ScreenState);
    }
    /// The top note of bale `i` dragged into the slot; true when the slot took it.
    bool PayFrom(size_t i) {
        engine::GameObject* bale = machine->Bales()[i].Get();
        MoneyObject* top = nullptr;
        // No break on purpose: the notes are listed from the bottom up, so the last uncounted one
        // is the top of the bale.
        for (MoneyObject* m : bale->GetComponentsInChildren<MoneyObject>())
            if (!m->IsCounted) top = m;
        // An empty bale gives the same false as a refused note.
        if (!top) return false;
        // The note's resting place, not where its transform happens to be at this moment.
        const glm::vec3 from =
            top->gameObject().GetComponent<Game::GameObjects::AtmMoneyObject>()->StartPosition;
        Drag(from, machine->SlotEntryPoint(), 16);
        Lift(machine->SlotEntryPoint());
        return top->IsCounted;
    }
    // StateBales and Bales share their index, so this is the value of the notes PayFrom(i) takes.
    int BaleValue(size_t i) const { return machine->StateBales()[i].Value; }

    // Null until OpenSortAtm has run.
    SortAtmMachineController* machine = nullptr;
};

/// The camera's flight to the sort-ATM, frame by frame: no hint while it is on its way.
class SortAtmArrival : public VaultSceneTest {
protected:
    Game::Controllers::TutorialController& Tutorial() {
        return Game::Installers::GameInstaller::MainContainer
            ->Resolve<Game::Controllers::TutorialController>();
    }
    SortAtmMachineController& Machine() {
        return Game::Installers::GameInstaller::MainContainer->Resolve<SortAtmMachineController>();
    }
    /// Steps until the camera has reached the machine; false if a hint showed before it had.
    bool NoHintUntilInView() {
        // At most 180 steps, so a camera that does not arrive fails the test instead of hanging
        // it.
        for (int i = 0; i < 60 * 3 && !Machine().InView(); ++i) {
            // Looked at before each step, so a hint in the very first frame is caught too. The
            // hand and the reported step are both checked, since the step must stay at kNotInView
            // even while no hand is drawn.
            if (Tutorial().IsHandShown() || Machine().TutorialStep() != SortAtmMachineController::kNotInView)
                return false;
            Step(1);
        }
        // Also false when the steps ran out before the camera arrived.
        return Machine().InView();
    }
};

// A first-time player meets the sort-ATM first: the hint waits for the camera, then shows.
TEST_F(SortAtmArrival, TheFirstTimeHintShowsOnceTheMachineIsInView) {
    Open({{1, {9}}});
    // Started by hand and stepped one frame at a time, so the loop stops as soon as the state
    // begins and the whole flight is still ahead.
    view->TapedToStart();
    for (int i = 0; i < 60 && level->LevelState != LevelStates::OnSortAtmMachineState; ++i) Step(1);
    ASSERT_EQ(level->LevelState, LevelStates::OnSortAtmMachineState);
    ASSERT_TRUE(NoHintUntilInView());
    Advance(0.3f);  // the flow's short delay before a first-time hint
    EXPECT_TRUE(Tutorial().IsHandShown());
    EXPECT_EQ(Tutorial().ShownHint(), "SortAtmStateTutorial");
}

// After the ATM's counting and flush the idle hint is due at once; it still waits for the camera.
TEST_F(SortAtmArrival, AnIdleHintDueOnEntryWaitsForTheCamera) {
    Open({{1, {8, 9}}});
    // With both tutorials done no first-time hint is due, so a new entry in the history can only
    // be an idle one.
    UserData().Progress->IsAtmTutorialDone = true;
    UserData().Progress->IsSortAtmTutorialDone = true;
    StartLevel(2.0f);
    ASSERT_EQ(level->LevelState, LevelStates::OnAtmMachineState);
    auto& atm = Game::Installers::GameInstaller::MainContainer->Resolve<Game::Controllers::AtmController>();
    auto* card = atm.CardController()->GetCreditCard();
    Drag(card->StartPosition, atm.CardController()->SlotEntryPoint());
    Lift(atm.CardController()->SlotEntryPoint());
    Advance(2.3f);
    ASSERT_EQ(atm.AtmMachineStates, AtmMachineStates::ScreenState);
    // Each round releases the 50 note on the screen. A start amount of 250 takes five rounds, with
    // `paid` at 0, 50, 100, 150 and 200; an amount that is no multiple of 50 would end overpaid.
    for (int paid = 0; paid < atm.Screen()->StartAmount(); paid += 50)
        for (const auto& m : atm.Screen()->MoneysOnScreen())
            if (m && m->Value == 50) m->Release();
    for (int i = 0; i < 60 * 10 && level->LevelState != LevelStates::OnSortAtmMachineState; ++i) Step(1);
    ASSERT_EQ(level->LevelState, LevelStates::OnSortAtmMachineState);
    // Taken before the flight, so hints shown at the ATM do not count.
    const size_t before = Tutorial().History().size();
    ASSERT_TRUE(NoHintUntilInView());
    // From the camera's arrival the idle hint waits its full delay, as on any machine.
    Advance(4.4f);
    EXPECT_EQ(Tutorial().History().size(), before);
    // The two waits bracket the delay: nothing after 4.4 seconds in view, one new entry by 4.6.
    Advance(0.2f);
    ASSERT_EQ(Tutorial().History().size(), before + 1);
    EXPECT_EQ(Tutorial().History().back().Hint, "SortAtmStateTutorial");
    EXPECT_TRUE(Tutorial().History().back().Idle);
    EXPECT_TRUE(Tutorial().IsHandShown());
}

TEST_F(SortAtm, FiveDifferentBalesWithTheirTagsAndATargetOfThreeNotesEach) {
    OpenSortAtm();
    ASSERT_EQ(machine->Bales().size(), 5u);
    std::vector<int> values;
    for (const auto& b : machine->StateBales()) values.push_back(b.Value);
    // A set drops duplicates, so five entries mean five different values.
    EXPECT_EQ(std::set<int>(values.begin(), values.end()).size(), 5u);
    EXPECT_EQ(machine->TargetAmount(), Game::Controllers::AtmRules::SortAtmTarget(values));
    ASSERT_EQ(machine->BaleParents().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(machine->BaleParents()[i]->BaleValue, values[i]);
        EXPECT_EQ(machine->BaleParents()[i]->ValueText->text, std::to_string(values[i]));
        const auto notes = machine->Bales()[i]->GetComponentsInChildren<MoneyObject>();
        // Five notes lie in a bale though the target needs three, so a player can take too many of
        // one kind.
        ASSERT_EQ(notes.size(), 5u);
        for (MoneyObject* m : notes) EXPECT_EQ(m->MoneyValue, values[i]);
        if (i > 0) {
            // Every gap is measured against the first one, which makes i = 1 a comparison with
            // itself.
            EXPECT_NEAR(machine->BaleCreatePoints()[i].x - machine->BaleCreatePoints()[i - 1].x,
                        machine->BaleCreatePoints()[1].x - machine->BaleCreatePoints()[0].x, 1e-4f);
        }
    }
}

TEST_F(SortAtm, PayingThreeOfEveryBaleEndsTheStateOnceAndCleansUp) {
    OpenSortAtm();
    InsertCard();
    const int target = machine->TargetAmount();
    EXPECT_EQ(machine->Screen()->Amount(), target);
    // Labels and notes are held by Ref before paying, because the machine's own lists are cleared
    // with the state. A Ref turns false once its object is gone.
    std::vector<engine::Ref<engine::GameObject>> labels;
    for (const auto& tag : machine->BaleParents()) labels.emplace_back(tag->Label.Get());
    std::vector<engine::Ref<MoneyObject>> notes(machine->AllMoneyObject().begin(),
                                                machine->AllMoneyObject().end());
    // One note from each bale per round, 15 in all, is three times the sum of the values: bales of
    // 1, 2, 5, 10 and 20 would give 3 * 38 = 114.
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < 5; ++i) ASSERT_TRUE(PayFrom(i)) << "bale " << i << " round " << round;
    EXPECT_EQ(machine->Screen()->Amount(), 0);
    EXPECT_TRUE(machine->IsLocked());
    Advance(1.1f);
    EXPECT_EQ(level->LevelState, LevelStates::OnNewMachineProgressState);
    EXPECT_TRUE(UserData().Progress->IsSortAtmTutorialDone);
    EXPECT_TRUE(machine->BaleParents().empty());
    for (auto& l : labels) EXPECT_FALSE(l) << "a price label outlived its tag";
    // Unlike the labels, the notes live on. They end up switched off and with IsCounted cleared,
    // so the next use does not begin with a note that already counts as paid.
    for (auto& n : notes) {
        ASSERT_TRUE(n);
        EXPECT_EQ(n->gameObject().GetComponent<Game::GameObjects::AtmMoneyObject>(), nullptr);
        // What the attempt lent the note is taken back; what the note came with stays.
        EXPECT_LE(n->gameObject().GetComponents<engine::Collider>().size(), 1u);
        EXPECT_FALSE(n->gameObject().activeSelf());
        EXPECT_FALSE(n->IsCounted);
    }
    EXPECT_EQ(Count("level_failed"), 0);
}

TEST_F(SortAtm, AnOverpaymentLocksTheMachineAndTheHudResetDrawsANewAttempt) {
    OpenSortAtm();
    InsertCard();
    // Everything paid but one unit; a note from the largest bale then overpays.
    size_t largest = 0;
    for (size_t i = 1; i < 5; ++i)
        if (BaleValue(i) > BaleValue(largest)) largest = i;
    // Pays through the slot's event without using up a note. With a target of 114 this leaves 1,
    // and a note of 20 then ends at -19. Five different values cannot all be 1, so the largest
    // always overpays.
    machine->MoneyInSlot.Invoke(machine->TargetAmount() - 1);
    ASSERT_TRUE(PayFrom(largest));
    EXPECT_LT(machine->Screen()->Amount(), 0);
    // The lock comes with the payment itself, so no further note gets in while this one is still
    // on its way.
    EXPECT_TRUE(machine->IsLocked());
    // The red amount and the reset show once the note has arrived.
    EXPECT_FALSE(machine->Screen()->IsFailed());
    Advance(1.2f);
    EXPECT_TRUE(machine->Screen()->IsFailed());
    EXPECT_EQ(Count("level_failed"), 1);
    ASSERT_TRUE(view->SortAtmResetButton);
    EXPECT_TRUE(view->SortAtmResetButton->gameObject().activeSelf());
    // Locked: a picked note does not follow the finger.
    EXPECT_FALSE(PayFrom((largest + 1) % 5));

    view->SortAtmResetButtonClicked();
    // The first deal counts as attempt one.
    EXPECT_EQ(machine->Attempts(), 2);
    EXPECT_FALSE(machine->IsLocked());
    EXPECT_FALSE(view->SortAtmResetButton->gameObject().activeSelf());
    EXPECT_EQ(machine->AtmMachineStates, AtmMachineStates::CardState);
    EXPECT_EQ(machine->Bales().size(), 5u);
    EXPECT_EQ(machine->BaleParents().size(), 5u);
    EXPECT_FALSE(machine->CardController()->GetCreditCard()->IsInMachine);
    // The card needs this time to be ready again; InsertCard checks that first.
    Advance(1.2f);
    InsertCard();
    // Compared with the target read now, since the new draw can have other values than the first.
    EXPECT_EQ(machine->Screen()->Amount(), machine->TargetAmount());
    EXPECT_EQ(level->LevelState, LevelStates::OnSortAtmMachineState);
}

TEST_F(SortAtm, ATouchOnNothingLetsGoOfTheHeldNote) {
    OpenSortAtm();
    InsertCard();
    const glm::vec3 top =
        machine->Bales()[0]->GetComponentsInChildren<MoneyObject>().back()->transform().position();
    // Begins a touch without moving it, and the step lets the game take the note into its hold.
    game->OnTouchBegin(At(top));
    Step(1);
    ASSERT_NE(machine->HoldingMoney(), nullptr);
    Lift(top);
    Advance(0.6f);
    engine::Touch sky;
    // Ten pixels in from two edges of the screen, a corner where no note lies.
    sky.position = {10.0f, static_cast<float>(engine::Screen::height()) - 10.0f};
    game->OnTouchBegin(sky);
    Step(1);
    EXPECT_EQ(machine->HoldingMoney(), nullptr);
}

TEST_F(SortAtm, TooFewNoteValuesFallBackToTheBuiltInOnes) {
    OpenSortAtm();
    auto kinds = machine->AllMoneyData;
    ASSERT_FALSE(kinds.empty());
    // Two entries of one kind offer a single value, too few for five bales.
    machine->AllMoneyData = {kinds.front(), kinds.front()};
    // Called on a machine that is already set up: the new bales have to replace the old five, not
    // join them.
    machine->InitSortAtmMachine(5);
    ASSERT_EQ(machine->StateBales().size(), 5u);
    std::set<int> values;
    for (const auto& b : machine->StateBales()) values.insert(b.Value);
    EXPECT_EQ(values.size(), 5u);
}

}  // namespace
}  // namespace vaulttest
