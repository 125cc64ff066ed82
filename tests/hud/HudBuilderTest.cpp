// The built HUD holds every piece the level flow and the popup reach for.
#include "HudFixture.h"

#include "content/hud/HudBuilder.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

using namespace hudtest;

TEST_F(HudTest, TheBuiltHudShowsTheMenuAndItsPopupPaysTheDay) {
    auto parts = Game::Content::Hud::BuildGameHud(nullptr);
    ASSERT_NE(parts.View, nullptr);
    ASSERT_NE(parts.Success, nullptr);
    // A controller of its own, so the fixture's popup does not answer for this one.
    popups = engine::GameObject::Create("Popups")->AddComponent<PopupSystem::PopupController>();
    // The fixture bound its own popup controller and view in SetUp. The built HUD has to be
    // reached through the container instead, so both types are bound again before anything is
    // installed.
    c.BindInstance<PopupSystem::PopupController>(popups);
    c.BindInstance<Game::Views::GameView>(parts.View);
    parts.View->OnInstaller(c);
    Game::Content::Hud::InstallHud(c, parts);
    level->CurrentLevelMechanicDatas = {1, 2};
    user->Progress->CurrentMoney = 1200;

    parts.View->OnMenuState();
    // The day comes from the level data, which the fixture sets to 5, not from the number of
    // completed days.
    EXPECT_EQ(parts.View->_levelText->text, "Day 5");
    EXPECT_TRUE(parts.View->_tapToStartButton->gameObject().activeSelf());
    parts.View->TapedToStart();
    parts.View->CreateMechanicsProgressArea();
    EXPECT_EQ(parts.View->_mechanicsProgressArea->children().size(), 2u);
    // Starting the level hides the money area that the menu showed.
    EXPECT_FALSE(parts.View->IsMoneyAreaShown());

    parts.View->OnSuccessState();
    // With no day completed the plain reward is 7500, which gives the final balance: 1200 + 7500 =
    // 8700.
    user->Progress->CompletedLevel = 0;
    popups->ShowPopup(PopupSystem::PopupType::Success, true);
    // Covers the popup's opening and the filling of the bar, then the delay before the plain
    // collect is allowed.
    Advance(2.2f + Game::Config::GameRules::LoseItTimer);
    EXPECT_EQ(parts.Success->_levelCompletedText->text, "Day 5 Completed!");
    // While the popup is up it holds the HUD's money area as its own child, so the count-up is
    // seen on top of it.
    EXPECT_EQ(parts.View->_moneyArea->parent(), &parts.Success->transform());
    ASSERT_TRUE(parts.Success->Collect());
    Advance(2.7f);
    EXPECT_EQ(user->Progress->CurrentMoney, 8700);
    EXPECT_FALSE(parts.Success->IsShown());
}

TEST_F(HudTest, HudAndPayoutButtonsGiveThePressFeedback) {
    auto parts = Game::Content::Hud::BuildGameHud(nullptr);
    c.BindInstance<Game::Views::GameView>(parts.View);
    parts.View->OnInstaller(c);
    Game::Content::Hud::InstallHud(c, parts);
    std::vector<ButtonBase*> buttons = {
        parts.View->_mapButton.Get(),        parts.View->_settingsButton.Get(),
        parts.View->_tapToStartButton.Get(), parts.View->_resetButton.Get(),
        parts.Success->_earnButton.Get(),    parts.Success->_skipButton.Get()};
    for (ButtonBase* b : buttons) {
        ASSERT_NE(b, nullptr);
        SCOPED_TRACE(b->gameObject().name());
        ASSERT_TRUE(b->AnimationObject);
        // Some of these buttons may start hidden, so each is switched on before the press.
        b->gameObject().SetActive(true);
        b->PressStart();
        // The press is animated, so the scale is read after it has had time to settle, and again
        // after the release.
        Advance(0.3f);
        EXPECT_NEAR(b->AnimationObject->localScale().x, ButtonBase::kPressedScale, 1e-3f);
        b->PressExit();
        Advance(0.3f);
        EXPECT_NEAR(b->AnimationObject->localScale().x, 1.0f, 1e-3f);
    }
    // A payout button switched off during the payout reports the tap instead of taking it.
    ButtonBase* collect = parts.Success->_skipButton.Get();
    // The button and its ancestors are all switched on, so the refusal below comes from Enable and
    // not from a hidden parent.
    for (engine::Transform* t = &collect->transform(); t; t = t->parent()) t->gameObject().SetActive(true);
    int refused = 0;
    collect->OnClickNotEnable += engine::Delegate<>([&refused] { ++refused; });
    collect->Enable = false;
    EXPECT_FALSE(collect->Click());
    EXPECT_EQ(refused, 1);
}

TEST_F(HudTest, TheBannerStripCoversTheBannerAndTheSafeAreaAndTheHintsSitAboveIt) {
    auto parts = Game::Content::Hud::BuildGameHud(nullptr);
    Game::Views::GameView& hud = *parts.View;
    struct Case {
        glm::ivec2 screen;
        float dpi, inset;
        float strip;  // canvas units
    } cases[] = {
        {{540, 960}, 420.0f, 0.0f, 262.5f},    // a 131.25 px banner at half scale
        {{540, 960}, 420.0f, 120.0f, 502.5f},  // plus a 120 px notch inset, in the same units
        {{1080, 1920}, 2000.0f, 0.0f, 50.0f},  // an untrusted DPI: the 50 px banner
    };
    auto* hint = engine::ui::RectOf(hud._levelIndicatorPrint->transform().parent()->gameObject());
    hud.Start();
    // Taking the strip's current height off leaves the hint's own offset, which must stay the same
    // for every screen below.
    const float authored = hint->anchoredPosition().y - hud._bannerBackground->rectTransform()->sizeDelta().y;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.screen.x << "x" << k.screen.y << " dpi " << k.dpi << " inset " << k.inset);
        engine::Screen::SetSize(k.screen.x, k.screen.y);
        engine::Screen::SetDpi(k.dpi);
        engine::Screen::SetSimulatedSafeArea(0, k.inset, 0, 0);
        // Laid out again and again on the same HUD: each result must start from the authored
        // offset, or the strips of earlier cases would add up.
        hud.LayoutBannerStrip();
        EXPECT_NEAR(hud._bannerBackground->rectTransform()->sizeDelta().y, k.strip, 0.01f);
        EXPECT_NEAR(hint->anchoredPosition().y, authored + k.strip, 0.01f);
    }
    // Screen settings are static and would leak into later tests. The checks above do not stop the
    // test when they fail, so this line is still reached.
    engine::Screen::Reset();
}
