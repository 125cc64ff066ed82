// The HUD's menu look, the mechanic strip and the colour bar's marks.
#include "HudFixture.h"

#include <algorithm>

#include "engine/ui/LayoutGroup.h"
#include "vault/MoneyTextAnimation.h"

using namespace hudtest;

namespace {

std::shared_ptr<engine::Sprite> Named(const char* name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
}

}  // namespace

// Runs both variants on one view, so the second pass also proves that the control shown by the
// first is hidden again.
TEST_F(HudTest, TheStartControlVariantDecidesWhichControlShowsAndBlinks) {
    view->_tapToStartButton = Node("Button", root)->AddComponent<ButtonBase>();
    view->_tapToStartScreenButton = Node("Screen", root)->AddComponent<ButtonBase>();
    // Each control has a label of its own, and the blink has to run on the label that belongs to
    // the visible control.
    view->_tapToStart = Node("Label", root)->AddComponent<engine::ui::Text>();
    view->_tapToScreenStartText = Node("ScreenLabel", root)->AddComponent<engine::ui::Text>();
    for (const char* variant : {"A", "B"}) {
        Game::Config::GameRules::StartButton = variant;
        view->OnMenuState();
        const bool a = std::string(variant) == "A";
        EXPECT_EQ(view->_tapToStartButton->gameObject().activeSelf(), a) << variant;
        EXPECT_EQ(view->_tapToStartScreenButton->gameObject().activeSelf(), !a) << variant;
        engine::ui::Text* label = a ? view->_tapToStart.Get() : view->_tapToScreenStartText.Get();
        EXPECT_TRUE(engine::tween::IsTweening(label)) << variant;
        // Checked in the same frame as OnMenuState, so the blink must start from full opacity.
        EXPECT_FLOAT_EQ(label->color.a, 1.0f) << variant;
    }
    EXPECT_TRUE(view->IsMoneyAreaShown());
}

TEST_F(HudTest, TheStripMarksDoneMechanicsAndEnlargesTheOneStarted) {
    auto defaultSprite = Named("progress_default"), doneSprite = Named("progress_completed");
    view->_defaultProgressSprite = defaultSprite;
    view->_completedProgressSprite = doneSprite;
    engine::GameObject* strip = Node("Strip", root);
    strip->AddComponent<engine::ui::HorizontalLayoutGroup>();
    view->_mechanicsProgressArea = &strip->transform();
    // A name and a setup function stand in for the marker prefab. The Image it adds is what the
    // sprite checks below read back.
    view->_defaultMechanicState = {"Marker",
                                   [](engine::GameObject& go) { go.AddComponent<engine::ui::Image>(); }};
    // The ids have a gap on purpose: progress goes by position in this list, not by the id's
    // value.
    level->CurrentLevelMechanicDatas = {1, 2, 7};

    // The second call must not add to the strip: three mechanics still give three markers and
    // three children.
    view->CreateMechanicsProgressArea();
    view->CreateMechanicsProgressArea();
    ASSERT_EQ(view->MarkerCount(), 3);
    EXPECT_EQ(strip->transform().children().size(), 3u);

    // Two mechanics are done, so positions 0 and 1 take the done sprite and position 2 is the one
    // now started.
    level->OnMechanicsInLevel = 2;
    view->UpdateMechanicsProgress();
    // Leaves time for the scaling to settle before the sizes are compared.
    Advance(0.6f);
    const auto& markers = view->AllMechanicStates();
    for (int i = 0; i < 3; ++i) {
        auto* image = markers[i]->gameObject().GetComponent<engine::ui::Image>();
        EXPECT_EQ(image->sprite, i < 2 ? doneSprite : defaultSprite) << i;
        EXPECT_NEAR(markers[i]->localScale().x, i == 2 ? 1.15f : 1.0f, 1e-4f) << i;
    }

    // After a clean the strip can be built again from a new list, here with one mechanic, and no
    // old marker is counted.
    view->CleanMechanicsProgressArea();
    EXPECT_EQ(view->MarkerCount(), 0);
    level->CurrentLevelMechanicDatas = {1};
    view->CreateMechanicsProgressArea();
    EXPECT_EQ(view->MarkerCount(), 1);
}

TEST_F(HudTest, TheColourBarOpensTheEightyMarkFirstAndTheFullMarkAtOne) {
    auto closed = Named("check_closed"), opened = Named("check_opened");
    engine::GameObject* slider = Node("Slider", root);
    slider->AddComponent<engine::ui::Slider>();
    // The progress controller sits on the same object as the slider and holds the two mark images
    // with their closed and open sprites.
    auto* pc = slider->AddComponent<Game::UI::ColorState::ProgressController>();
    pc->CurrentCheckImage = Node("Mark80", slider)->AddComponent<engine::ui::Image>();
    pc->MaxCheckImage = Node("Mark100", slider)->AddComponent<engine::ui::Image>();
    pc->CheckClosedSprite = closed;
    pc->CheckOpenedSprite = opened;
    view->_colorStateProgressSlider = slider->GetComponent<engine::ui::Slider>();
    view->_sliderFillImage = Node("Fill", slider)->AddComponent<engine::ui::Image>();
    // Run again because the slider and its marks were added after the fixture had installed the
    // view.
    view->OnInstaller(c);

    view->InitOnColorState();
    view->OnColorState();
    // 0.85 lies past the 80 mark but short of the end, so just the first of the two marks may
    // open.
    view->SetColorProgressSliderValue(0.85f);
    // The marks are read after a wait, since the bar takes time to reach a new value.
    Advance(0.6f);
    EXPECT_EQ(pc->CurrentCheckImage->sprite, opened);
    EXPECT_EQ(pc->MaxCheckImage->sprite, closed);
    view->SetColorProgressSliderValue(1.0f);
    Advance(0.6f);
    EXPECT_EQ(pc->MaxCheckImage->sprite, opened);
}

TEST_F(HudTest, TheMapButtonSendsItsPlacementAndTheBadgesFollowTheMap) {
    bool hasNew = false;
    int loads = 0;
    // The hooks read the locals by reference, so a test step can change the map's answer without
    // setting the hook again.
    services.MapHasNew = [&] { return hasNew; };
    services.MapHasFree = [] { return true; };
    services.LoadMapScene = [&] { ++loads; };
    view->_newIcon = &Node("New", root)->transform();
    view->_freeIcon = &Node("Free", root)->transform();
    view->_mapButton = Node("Map", root)->AddComponent<ButtonBase>();
    view->OnInstaller(c);

    // The state is set by hand because no level flow runs here, and the badge repetition depends
    // on it.
    level->LevelState = System::LevelStates::OnMenuState;
    view->OnMenuState();
    // The map has something free but nothing new, so the free badge shows alone.
    EXPECT_FALSE(view->_newIcon->gameObject().activeSelf());
    EXPECT_TRUE(view->_freeIcon->gameObject().activeSelf());
    hasNew = true;
    // Just over five seconds is enough for the repeated check to notice the new item. The new
    // badge then replaces the free one, although MapHasFree still returns true.
    Advance(5.1f);
    EXPECT_TRUE(view->_newIcon->gameObject().activeSelf());
    EXPECT_FALSE(view->_freeIcon->gameObject().activeSelf());

    // Once the level runs the repetition stops and nothing shakes.
    level->LevelState = System::LevelStates::OnColorMachineState;
    Advance(5.1f);
    EXPECT_FALSE(engine::tween::IsTweening(view->_newIcon.Get()));

    EXPECT_TRUE(view->_mapButton->Click());
    // The whole list is compared, so this also shows that opening the menu sent no button event of
    // its own.
    EXPECT_EQ(buttonEvents, std::vector<std::string>{"map_open_with_button_click"});
    EXPECT_EQ(loads, 1);
}

TEST_F(HudTest, TheBonusFloatsItsAmountsOnLabelsMadeWhenItsScreenOpens) {
    engine::GameObject* catchView = Node("MoneyCatchView", root);
    view->_moneyCatchView = &catchView->transform();
    // The label needs all three components: the text carries the amount, and the animation floats
    // it and hides it at the end.
    view->_defaultMoneyText = {"Amount", [](engine::GameObject& go) {
                                   go.AddComponent<engine::ui::RectTransform>();
                                   go.AddComponent<engine::ui::Text>();
                                   go.AddComponent<Game::Controllers::MoneyTextAnimation>();
                               }};
    // Counts hidden labels too, so it shows whether labels are reused or added, while the next
    // helper lists just the visible texts.
    auto labels = [&] { return catchView->transform().children().size(); };
    auto shown = [&] {
        std::vector<std::string> texts;
        for (engine::Transform* t : catchView->transform().children())
            if (t->gameObject().activeSelf())
                texts.push_back(t->gameObject().GetComponent<engine::ui::Text>()->text);
        return texts;
    };

    view->OnMoneyCatchState(true);
    const size_t ahead = labels();
    // Three catches follow, so at least three labels must be ready for the reuse check to hold.
    ASSERT_GE(ahead, 3u);
    EXPECT_TRUE(shown().empty());  // made hidden, waiting for catches

    for (int count = 1; count <= 3; ++count) view->BoxInsideCountChanged(count);
    view->BoxInsideCountChanged(2);  // a bundle rocking on the rim floats nothing new
    runtime.Step(1.0f / 60.0f);
    // The three catches took labels from those made ahead and created none.
    EXPECT_EQ(labels(), ahead);
    std::vector<std::string> texts = shown();
    // Sorted because the order in which labels are picked is not part of the rule.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "2", "3"}));

    // Each one floats, then hides to be used again; more at once than were made ahead adds more.
    Advance(Game::Controllers::MoneyTextAnimation::kSeconds + 0.1f);
    EXPECT_TRUE(shown().empty());
    // Makes two more catches than there are labels, with no time passing between them. With 3 made
    // ahead the counts run from 4 to 8, five catches, so two labels have to be added.
    for (int count = 4; count < 4 + static_cast<int>(ahead) + 2; ++count) view->BoxInsideCountChanged(count);
    EXPECT_EQ(labels(), ahead + 2);
    EXPECT_EQ(shown().size(), ahead + 2);

    // The next round's screen finds enough and makes none.
    Advance(Game::Controllers::MoneyTextAnimation::kSeconds + 0.1f);
    // The pool keeps its grown size: opening the screen again neither trims it nor adds to it.
    view->OnMoneyCatchState(true);
    EXPECT_EQ(labels(), ahead + 2);
}
