/*
 * Takes one panel, built from bare UI objects, through a whole attempt: waiting for the card,
 * reading it, showing the amount, an overpayment and the reset. The amount gets its colour before
 * the pieces are handed over, and the pieces are handed over before the first Show call. Frames
 * are stepped by hand, so the bar's move takes no real time.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "vault/AtmScreenPanel.h"

namespace vaulttest {
namespace {

using Game::Controllers::AtmScreenPanel;

// The look both ATM screens share: the panels, the reading bar, and the amount's colour, which
// an overpayment turns red and the reset gives back as it was authored.
TEST(AtmScreenPanelTest, TheCardPanelsTheBarAndTheAmountsColourThroughAFailureAndItsReset) {
    // Declared before the panel, so it is destroyed after it.
    engine::Runtime runtime;
    runtime.scenes().CreateScene("screen");
    engine::GameObject* screen = engine::ui::CreateUiObject("Screen");
    auto child = [&](const char* name) {
        return &engine::ui::CreateUiObject(name, &screen->transform())->transform();
    };
    AtmScreenPanel::Pieces pieces;
    pieces.BeforeCardIn = child("Before");
    pieces.AfterCardIn = child("After");
    pieces.GreenStartPoint = child("GreenStart");
    pieces.GreenEndPoint = child("GreenEnd");
    pieces.Green = child("Green");
    pieces.GreenStartPoint->SetLocalPosition({-260, 0, 0});
    pieces.GreenEndPoint->SetLocalPosition({260, 0, 0});
    auto* amount = engine::ui::CreateUiObject("Amount", pieces.AfterCardIn)->AddComponent<engine::ui::Text>();
    const glm::vec4 authored{0.2f, 0.9f, 0.6f, 1.0f};
    amount->color = authored;
    pieces.AmountText = amount;
    AtmScreenPanel panel;
    panel.SetPieces(pieces);

    // Moved off its start, so the check below proves that ShowBeforeCard puts the bar back.
    pieces.Green->SetLocalPosition({100, 0, 0});
    panel.ShowBeforeCard();
    EXPECT_TRUE(pieces.BeforeCardIn->gameObject().activeSelf());
    EXPECT_FALSE(pieces.AfterCardIn->gameObject().activeSelf());
    EXPECT_EQ(pieces.Green->localPosition(), glm::vec3(-260, 0, 0));
    panel.StartReading();
    // The cast cuts off a part frame; two spare frames make sure the bar has arrived.
    runtime.StepFrames(static_cast<int>(AtmScreenPanel::kGreenSeconds * 60) + 2, 1.0f / 60.0f);
    EXPECT_NEAR(pieces.Green->localPosition().x, 260.0f, 1e-3f);

    panel.ShowAfterCard(250);
    EXPECT_FALSE(pieces.BeforeCardIn->gameObject().activeSelf());
    EXPECT_TRUE(pieces.AfterCardIn->gameObject().activeSelf());
    EXPECT_EQ(amount->text, "250");
    // 260 against 250 leaves -10 in the entry, and that number is then passed on to the text.
    panel.Entry().Pay(260);
    panel.ShowAmount(panel.Entry().Amount());
    panel.Fail("_atm_");  // nothing bound to report to: still a failure on the screen
    EXPECT_TRUE(panel.IsFailed());
    EXPECT_EQ(amount->text, "-10");
    EXPECT_EQ(amount->color, glm::vec4(1, 0, 0, 1));

    // The text returns to the start amount of 250, while the failure and reset counts below carry
    // on across the reset.
    panel.Reset();
    EXPECT_FALSE(panel.IsFailed());
    EXPECT_EQ(amount->text, "250");
    EXPECT_EQ(amount->color, authored);
    EXPECT_EQ(panel.Failures(), 1);
    EXPECT_EQ(panel.Resets(), 1);
}

}  // namespace
}  // namespace vaulttest
