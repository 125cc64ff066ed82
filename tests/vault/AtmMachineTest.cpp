#include <gtest/gtest.h>

#include "VaultFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "hud/GameView.h"
#include "vault/AtmController.h"
#include "vault/AtmScreenController.h"
#include "vault/CreditCard.h"
#include "vault/CreditCardController.h"
#include "vault/MoneyOnScreen.h"

namespace vaulttest {
namespace {

using Game::Controllers::AtmController;
using Game::Controllers::AtmMachineStates;
using System::LevelStates;

class AtmMachine : public VaultSceneTest {
protected:
    void OpenAtm(int completed = 0) {
        Open({{completed + 1, {8}}}, "A", "C", completed);
        StartLevel(2.0f);
        ASSERT_EQ(level->LevelState, LevelStates::OnAtmMachineState);
        atm = &Game::Installers::GameInstaller::MainContainer->Resolve<AtmController>();
        cardController = atm->CardController();
        screen = atm->Screen();
        ASSERT_NE(cardController, nullptr);
        ASSERT_NE(screen, nullptr);
        card = cardController->GetCreditCard();
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->ReadyToUse);
    }
    /// The card into the slot and through the reader: the screen asks for the amount.
    void InsertCard() {
        Drag(card->StartPosition, cardController->SlotEntryPoint());
        Lift(cardController->SlotEntryPoint());
        ASSERT_TRUE(card->IsInMachine);
        Advance(2.3f);
        ASSERT_EQ(atm->AtmMachineStates, AtmMachineStates::ScreenState);
    }
    void Press(int value) {
        for (const auto& m : screen->MoneysOnScreen())
            if (m && m->Value == value) m->Release();
    }
    glm::vec3 CardAt() const { return card->transform().position(); }

    AtmController* atm = nullptr;
    Game::Controllers::ControllerHelper::CreditCardController* cardController = nullptr;
    Game::Controllers::ControllerHelper::AtmScreenController* screen = nullptr;
    Game::GameObjects::CreditCard* card = nullptr;
};

// The line of what to do and the HUD's day label and progress dots must both read, on the
// phone layout and on the smallest screen. (Both sit on screen canvases: the camera's pose
// does not move them.)
TEST_F(AtmMachine, TheHintLineStaysClearOfTheDayLabelAndTheProgressDots) {
    OpenAtm();
    auto box = [](const engine::Transform& t) {
        glm::vec3 c[4];
        engine::ui::RectOf(t.gameObject())->GetWorldCorners(c);
        return std::pair{glm::min(c[0], c[2]), glm::max(c[0], c[2])};
    };
    auto overlap = [&](const engine::Transform& a, const engine::Transform& b) {
        const auto [aLo, aHi] = box(a);
        const auto [bLo, bHi] = box(b);
        return aLo.x < bHi.x && bLo.x < aHi.x && aLo.y < bHi.y && bLo.y < aHi.y;
    };
    engine::GameObject* hint = engine::GameObject::Find("AtmHint");
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(view->_levelTextOnProgress && view->_mechanicsProgressArea);
    for (glm::vec2 size : {glm::vec2(540, 960), glm::vec2(360, 640), glm::vec2(600, 800)}) {
        ui->SetScreenSize(size);
        Step(2);
        ASSERT_TRUE(hint->activeInHierarchy());
        ASSERT_TRUE(view->_levelTextOnProgress->gameObject().activeInHierarchy());
        EXPECT_FALSE(overlap(hint->transform(), view->_levelTextOnProgress->transform()))
            << size.x << "x" << size.y;
        EXPECT_FALSE(overlap(hint->transform(), *view->_mechanicsProgressArea)) << size.x << "x" << size.y;
    }
    ui->ClearScreenSizeOverride();
}

TEST_F(AtmMachine, TheCardGoesInDuringADragAndTheScreenAsksForTheDaysAmount) {
    OpenAtm(10);
    EXPECT_EQ(atm->AtmMachineStates, AtmMachineStates::CardState);
    Drag(card->StartPosition, cardController->SlotEntryPoint());
    // Taken in on a move, before the finger lifts; touches leave it alone from then on.
    EXPECT_TRUE(card->IsInMachine);
    const glm::vec3 inSlot = CardAt();
    Drag(inSlot, inSlot + glm::vec3(-1.0f, 0.0f, -1.0f));
    Lift(inSlot);
    Advance(2.3f);
    EXPECT_EQ(atm->AtmMachineStates, AtmMachineStates::ScreenState);
    EXPECT_EQ(screen->Amount(), 300);
    EXPECT_EQ(screen->StartAmount(), 300);
}

TEST_F(AtmMachine, OnlyADragThatStartsOnTheCardMovesIt) {
    OpenAtm();
    const glm::vec3 rest = CardAt();
    // Begins on the empty floor in front of the ledge, then passes over the card.
    const glm::vec3 floor = rest + glm::vec3(0.0f, -1.2f, -1.5f);
    Drag(floor, rest, 10);
    for (int i = 1; i <= 10; ++i) {
        game->OnTouchMoved(At(rest + glm::vec3(0.03f, 0.0f, 0.02f) * static_cast<float>(i)));
        Step(1);
    }
    EXPECT_EQ(CardAt(), rest);
    Lift(rest);

    // A touch that hits nothing at all (the sky) counts as off the card too, even right after a
    // drag that did start on it.
    Drag(rest, rest + glm::vec3(0.05f, 0.0f, 0.0f), 2);
    Lift(rest);
    Advance(0.6f);
    ASSERT_FALSE(cardController->IsCardOutOfSelfArea());
    engine::Touch sky;
    sky.position = {10.0f, static_cast<float>(engine::Screen::height()) - 10.0f};
    game->OnTouchBegin(sky);
    Step(1);
    EXPECT_TRUE(cardController->IsCardOutOfSelfArea());
    game->OnTouchMoved(At(rest + glm::vec3(0.2f, 0.0f, 0.2f)));
    Step(1);
    EXPECT_EQ(CardAt(), rest);
}

TEST_F(AtmMachine, ACardDraggedPastTheSlotGoesBackAndTheRestOfThatDragIsIgnored) {
    OpenAtm();
    const glm::vec3 rest = CardAt();
    // Along the ledge to the machine's face, well left of the slot.
    Drag(rest, rest + glm::vec3(-0.5f, 0.0f, 0.9f), 20);
    EXPECT_FALSE(card->IsInMachine);
    EXPECT_TRUE(cardController->IsCardOutOfSelfArea());
    Drag(rest, rest + glm::vec3(0.4f, 0.0f, 0.0f), 5);  // the same finger keeps moving: ignored
    Advance(0.6f);
    EXPECT_NEAR(glm::distance(CardAt(), rest), 0.0f, 1e-3f);
}

TEST_F(AtmMachine, OverpayingFailsUntilTheResetThenExactPaymentCountsAndSpraysTheNotes) {
    OpenAtm();
    InsertCard();
    for (int v : {50, 50, 50, 50, 20, 20, 20}) Press(v);
    EXPECT_EQ(screen->Amount(), -10);
    EXPECT_TRUE(screen->IsFailed());
    EXPECT_EQ(Count("level_failed"), 1);
    ASSERT_NE(screen->ResetButton(), nullptr);
    EXPECT_TRUE(screen->ResetButton()->gameObject().activeSelf());
    Press(5);  // locked buttons change nothing
    EXPECT_EQ(screen->Amount(), -10);

    screen->ResetButton()->Click();
    EXPECT_FALSE(screen->IsFailed());
    EXPECT_EQ(screen->Amount(), 250);
    EXPECT_FALSE(screen->ResetButton()->gameObject().activeSelf());
    EXPECT_EQ(screen->Failures(), 1);
    EXPECT_EQ(screen->Resets(), 1);

    for (int i = 0; i < 5; ++i) Press(50);
    EXPECT_EQ(screen->Amount(), 0);
    EXPECT_EQ(Count("level_failed"), 1);
    const std::vector<engine::GameObject*> notes = level->AllMoneyObject();
    ASSERT_EQ(notes.size(), 20u);
    Advance(1.05f);  // the lid
    Advance(20 * AtmController::kCountSeconds + 0.1f);
    EXPECT_EQ(atm->CountedMoney(), 20);
    // Counted from the top of the bale: the last note lies at the bottom of the new stack.
    EXPECT_NEAR(glm::distance(notes.back()->transform().position(), atm->StackPoint(0)), 0.0f, 1e-3f);
    EXPECT_NEAR(notes.front()->transform().position().y, atm->StackPoint(19).y, 1e-3f);
    EXPECT_EQ(level->LevelState, LevelStates::OnAtmMachineState);
    Advance(0.5f + AtmController::kFlushSeconds + 0.1f);
    EXPECT_EQ(level->LevelState, LevelStates::OnNewMachineProgressState);
    EXPECT_TRUE(UserData().Progress->IsAtmTutorialDone);
}

}  // namespace
}  // namespace vaulttest
