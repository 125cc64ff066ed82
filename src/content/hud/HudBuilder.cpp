/*
 * Builds the in-game HUD and the success popup in code and stores the widgets in the fields of
 * GameView and SuccessPopup, which work with them afterwards. BuildGameHud creates the canvas and
 * view, then adds the level pieces, the menu and the popup; InstallHud later gives the popup the
 * container and registers it with the popup controller. Visibility works in two ways: widgets
 * under a state panel follow the level state, while most of those placed directly on the root
 * start hidden and have to be switched on one by one. Labels with an outline are a group of texts
 * of which only the fill is handed out.
 */
#include "content/hud/HudBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/UiBuild.h"
#include "content/game/GameLooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/render/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "hud/GameView.h"
#include "hud/SuccessPopup.h"
#include "level/StateUI.h"
#include "ui/popup/PopupController.h"
#include "ui/widgets/ButtonBase.h"

namespace Game::Content::Hud {

namespace ui = engine::ui;
using glm::vec2;
using glm::vec4;

namespace {

const vec4 kWhite{1.0f};
const vec4 kInk{0.16f, 0.18f, 0.26f, 1.0f};
const vec4 kGold{1.0f, 0.84f, 0.25f, 1.0f};
const vec4 kGreenInk{0.05f, 0.36f, 0.18f, 1.0f};
const vec4 kGoldInk{0.55f, 0.33f, 0.02f, 1.0f};

using UiBuild::Node;
using UiBuild::Picture;

// One anchor serves as both minimum and maximum, so the label is pinned to a point and sizeDelta
// is its real size. With anchor {0.5, 1} and position {0, -115} it sits 115 below the middle of
// the top edge.
ui::Text* Label(engine::Transform* parent, const std::string& text, int size, vec4 color, vec2 sizeDelta,
                vec2 pos, vec2 anchor = vec2(0.5f)) {
    return UiBuild::Label(parent, text, size, color, anchor, anchor, sizeDelta, pos);
}

/// Keeps the dark copies behind a label in step with it (text, shown or hidden), so the label
/// reads on any background even while its own fill blinks.
class LabelOutline : public engine::Component {
public:
    // The fill label is the one to change; a text written straight into a copy is overwritten on
    // the next update.
    engine::Ref<ui::Text> Source;
    std::vector<engine::Ref<ui::Text>> Copies;
    // Runs late in the frame so that text set during the normal updates reaches the copies in the
    // same frame. Colour, size and position are not copied, so to move a label move its holder,
    // not the fill alone.
    void LateUpdate() override {
        ui::Text* source = Source.Get();
        if (!source) return;
        // The label's own flag is enough, because the copies share its parents and vanish with
        // them anyway.
        const bool shown = source->gameObject().activeSelf();
        for (auto& ref : Copies)
            if (ui::Text* copy = ref.Get()) {
                // Written only on a difference, so an unchanged label costs no more than
                // comparisons.
                if (copy->gameObject().activeSelf() != shown) copy->gameObject().SetActive(shown);
                if (copy->text != source->text) copy->text = source->text;
            }
    }
};

/// A white label ringed by a dark outline with a drop shadow under it: the chunky look of
/// casual-game titles. Returns the fill label, which the HUD changes and blinks.
ui::Text* OutlinedLabel(engine::Transform* parent, const std::string& text, int size, vec4 outline,
                        vec2 sizeDelta, vec2 pos, vec2 anchor = vec2(0.5f), vec4 fill = kWhite) {
    ui::RectTransform* holder = Node("OutlinedLabel", parent, anchor, anchor, sizeDelta, pos);
    // The sync component sits on the holder and not on the fill: on the fill it would stop when
    // the label is hidden, leaving the dark copies on screen.
    auto* sync = holder->gameObject().AddComponent<LabelOutline>();
    // The ring is 7 percent of the font size and the shadow 10 percent, with floors for small
    // text. Size 112 gives 7.84 and 11.2, so the shadow drops 19.04; size 38 would give 2.66 and
    // 3.8 and gets 3 and 5 instead.
    const float r = std::max(3.0f, size * 0.07f);
    const float shadow = std::max(5.0f, size * 0.1f);
    sync->Copies.emplace_back(Label(&holder->transform(), text, size,
                                    vec4(outline.r, outline.g, outline.b, 0.55f), sizeDelta,
                                    {0, -shadow - r}));
    // Eight copies, 45 degrees apart on a circle of radius r, merge into an outline. With the
    // shadow and the fill, one outlined label costs ten text objects.
    for (int i = 0; i < 8; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
        sync->Copies.emplace_back(
            Label(&holder->transform(), text, size, outline, sizeDelta, {r * std::cos(a), r * std::sin(a)}));
    }
    // Made last so the fill lies over the shadow and the ring; made earlier, the dark copies would
    // cover it.
    ui::Text* main = Label(&holder->transform(), text, size, fill, sizeDelta, {0, 0});
    sync->Source = main;
    return main;
}

/// A full-screen node shown only in one level state (the level flow switches these).
ui::RectTransform* StatePanel(engine::Transform* parent, const std::string& name, System::LevelStates state) {
    // Anchors at opposite corners with a zero size delta make the panel exactly as large as its
    // parent, so children can anchor to the screen edges.
    ui::RectTransform* panel = Node(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel->gameObject().AddComponent<Game::GameObjects::StateUI>()->UIState = state;
    return panel;
}

// The picture must be a raycast target or taps would pass through it. The press animation moves
// the button itself unless the caller sets another AnimationObject afterwards.
ButtonBase* Button(ui::RectTransform* rt, const std::string& sprite) {
    Picture(rt, sprite)->raycastTarget = true;
    auto* button = rt->gameObject().AddComponent<ButtonBase>();
    button->AnimationObject = &rt->transform();
    return button;
}

void BuildMenu(Game::Views::GameView& v, engine::Transform* root) {
    // Money pill at the top centre; the success popup borrows it.
    ui::RectTransform* money = Node("MoneyArea", root, {0.5f, 1}, {0.5f, 1}, {460, 130}, {0, -130});
    Picture(money, "panel_money");
    Picture(Node("Coin", &money->transform(), {0, 0.5f}, {0, 0.5f}, {110, 110}, {60, 0}), "icon_coin");
    // The pill hangs on the root and not on the menu panel, so leaving the menu state does not
    // take it away.
    v._moneyArea = &money->transform();
    v._moneyValueText = Label(&money->transform(), "0", 64, kWhite, {320, 110}, {40, 4});

    // The menu's own controls: shown in the menu only, gone once the day starts.
    engine::Transform* menu = &StatePanel(root, "MenuPanel", System::LevelStates::OnMenuState)->transform();
    v._levelText = OutlinedLabel(menu, "Day 1", 112, kInk, {800, 160}, {0, 560});
    ui::RectTransform* startRt = Node("TapToStartButton", menu, {0.5f, 0}, {0.5f, 0}, {620, 200}, {0, 420});
    v._tapToStartButton = Button(startRt, "button_long_green");
    // A child of the button, so it follows the press animation.
    v._tapToStart = OutlinedLabel(&startRt->transform(), "TAP TO START", 72, kGreenInk, {600, 180}, {0, 8});
    ui::RectTransform* screenRt = Node("TapToStartScreen", menu, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    v._tapToStartScreenButton = Button(screenRt, "glow");
    // Fully transparent, yet still the image that catches taps: the button covers the whole screen
    // without being seen.
    screenRt->gameObject().GetComponent<ui::Image>()->color = vec4(0.0f);
    ui::RectTransform* screenPill =
        Node("Pill", &screenRt->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {940, 150}, {0, -420});
    Picture(screenPill, "panel_money");
    // The whole screen is the button; only its pill shows the press.
    v._tapToStartScreenButton->AnimationObject = &screenPill->transform();
    v._tapToScreenStartText =
        OutlinedLabel(&screenPill->transform(), "TAP ANYWHERE TO START", 60, kInk, {900, 120}, {0, 4});
    // Hidden at first, which leaves the smaller start button underneath reachable. While active,
    // it spans the entire menu.
    screenRt->gameObject().SetActive(false);

    ui::RectTransform* mapRt = Node("MapButton", menu, {0, 1}, {0, 1}, {170, 170}, {120, -320});
    v._mapButton = Button(mapRt, "button_map");
    // This badge and the next share one spot on the map button's corner, so show at most one at a
    // time. Both start hidden.
    ui::RectTransform* newRt = Node("NewBadge", &mapRt->transform(), {1, 1}, {1, 1}, {90, 90}, {-10, -10});
    Picture(newRt, "badge_new");
    v._newIcon = &newRt->transform();
    ui::RectTransform* freeRt = Node("FreeBadge", &mapRt->transform(), {1, 1}, {1, 1}, {90, 90}, {-10, -10});
    Picture(freeRt, "badge_free");
    v._freeIcon = &freeRt->transform();
    newRt->gameObject().SetActive(false);
    freeRt->gameObject().SetActive(false);
    v._settingsButton =
        Button(Node("SettingsButton", menu, {1, 1}, {1, 1}, {150, 150}, {-110, -130}), "button_settings");
}

// The parent decides how a piece is shown. Those under the colour or print panel follow the level
// state; those on the root are hidden here and need an explicit switch, except the banner strip,
// which stays on.
void BuildLevelPieces(Game::Views::GameView& v, engine::Transform* root, HudParts& parts) {
    ui::RectTransform* strip =
        Node("MechanicsProgressArea", root, {0.5f, 1}, {0.5f, 1}, {700, 100}, {0, -215});
    auto* layout = strip->gameObject().AddComponent<ui::HorizontalLayoutGroup>();
    layout->spacing = 24;
    layout->childAlignment = ui::TextAnchor::MiddleCenter;
    // Without forced expansion the marks keep their own 90 by 90 and gather in the middle. Six
    // marks take 6 * 90 + 5 * 24 = 660 of the 700 wide strip; a seventh would overflow it.
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    v._mechanicsProgressArea = &strip->transform();
    // A recipe for one mark, not a mark: the strip is empty until something creates them. It
    // begins with the default sprite, and both sprites below are looked up once for swapping.
    v._defaultMechanicState = {"MechanicState", [](engine::GameObject& go) {
                                   ui::RectTransform* rt = ui::RectOf(go);
                                   rt->SetSizeDelta({90, 90});
                                   Picture(rt, "progress_default");
                               }};
    v._defaultProgressSprite = Looks::UiSprite("progress_default");
    v._completedProgressSprite = Looks::UiSprite("progress_completed");
    v._levelTextOnProgress = OutlinedLabel(root, "Day 1", 64, kInk, {500, 90}, {0, -115}, {0.5f, 1});
    strip->gameObject().SetActive(false);
    // This hides the fill alone; its outline copies follow at the holder's next LateUpdate.
    v._levelTextOnProgress->gameObject().SetActive(false);

    // The colour machine's pieces show while it runs; the print machine's while it prints.
    engine::Transform* color =
        &StatePanel(root, "ColorStatePieces", System::LevelStates::OnColorMachineState)->transform();
    engine::Transform* print =
        &StatePanel(root, "PrintStatePieces", System::LevelStates::OnPrintMachineState)->transform();
    parts.ColorPieces = color;
    parts.PrintPieces = print;

    ui::RectTransform* sliderRt =
        Node("ColorStateProgressSlider", color, {1, 0.5f}, {1, 0.5f}, {70, 600}, {-80, 0});
    Picture(sliderRt, "bar_background");
    auto* slider = sliderRt->gameObject().AddComponent<ui::Slider>();
    // The gauge shows progress only, so a finger holding to pour cannot drag it.
    slider->draggable = false;
    ui::RectTransform* fillRt = Node("Fill", &sliderRt->transform(), {0, 0}, {1, 1}, {-12, -12}, {0, 0});
    ui::Image* fill = Picture(fillRt, "bar_fill_gold");
    // The picture is uncovered from the bottom by fillAmount, where 0 is empty and 1 is full. This
    // slider gets no fillRect, so the view is given the image itself to drive.
    fill->type = ui::ImageType::Filled;
    fill->fillMethod = ui::FillMethod::Vertical;
    fill->fillOrigin = ui::FillOrigin::Bottom;
    fill->fillAmount = 0.0f;
    v._sliderFillImage = fill;
    auto* pc = sliderRt->gameObject().AddComponent<Game::UI::ColorState::ProgressController>();
    pc->CheckClosedSprite = Looks::UiSprite("check_closed");
    pc->CheckOpenedSprite = Looks::UiSprite("check_opened");
    // The anchor's height is the threshold: 0.8 of the 600 tall bar puts this mark 480 above its
    // bottom, and the next one sits at the very top. Change the anchor if the threshold changes.
    pc->CurrentCheckImage =
        Picture(Node("Check80", &sliderRt->transform(), {0.5f, 0.8f}, {0.5f, 0.8f}, {80, 80}, {-70, 0}),
                "check_closed");
    pc->MaxCheckImage = Picture(
        Node("Check100", &sliderRt->transform(), {0.5f, 1}, {0.5f, 1}, {80, 80}, {-70, 0}), "check_closed");
    // Each mark's pop when it opens: a sparkle that swells and fades over the tick.
    auto checkPop = [](ui::Image* check) {
        ui::RectTransform* pop =
            Node("CheckPop", &check->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {150, 150}, {0, 0});
        ui::Image* glow = Picture(pop, "particle_sparkle", vec4(1.0f, 0.95f, 0.6f, 1.0f));
        auto* animator = pop->gameObject().AddComponent<engine::Animator>();
        // The handler keeps a checked reference instead of a raw pointer, because it may run after
        // the image is gone.
        engine::Ref<ui::Image> glowRef = glow;
        animator->AddTrigger("PlayCheck", [glowRef](engine::GameObject& go) {
            // Scale runs on the transform and fade on the image, so each is stopped separately
            // before its start value is set. Otherwise a tween left from an earlier play would
            // overwrite the reset. The sparkle reaches full size at 0.35 s and is gone at 0.3 +
            // 0.4 = 0.7 s.
            engine::tween::Kill(&go.transform());
            go.transform().SetLocalScale(glm::vec3(0.3f));
            engine::tween::Scale(go.transform(), 1.3f, 0.35f).SetEase(engine::Ease::OutBack);
            if (ui::Image* g = glowRef.Get()) {
                engine::tween::Kill(g);
                g->SetAlpha(1.0f);
                engine::tween::Fade(*g, 0.0f, 0.4f).SetDelay(0.3f);
            }
        });
        // Starts hidden, and the handler above does not activate it.
        pop->gameObject().SetActive(false);
        return animator;
    };
    // The pops are children of the two marks, so both images have to be set by now.
    pc->CurrentCheckAnimator = checkPop(pc->CurrentCheckImage.Get());
    pc->MaxCheckAnimator = checkPop(pc->MaxCheckImage.Get());
    v._colorStateProgressSlider = slider;
    // The view and the progress controller refer to the same marks and animators; replacing one in
    // either place means replacing it in both.
    v._checkImage1 = pc->CurrentCheckImage;
    v._checkImage2 = pc->MaxCheckImage;
    v._check1Animator = pc->CurrentCheckAnimator;
    v._check2Animator = pc->MaxCheckAnimator;

    ui::RectTransform* reset = Node("ResetButton", root, {0.5f, 0}, {0.5f, 0}, {200, 200}, {0, 200});
    v._resetButton = Button(reset, "button_reset");
    reset->gameObject().SetActive(false);
    // Shares its place and size with the other reset button, so the two must not be active
    // together.
    ui::RectTransform* sortReset =
        Node("SortAtmResetButton", root, {0.5f, 0}, {0.5f, 0}, {200, 200}, {0, 200});
    v.SortAtmResetButton = Button(sortReset, "button_reset");
    sortReset->gameObject().SetActive(false);

    // Points at the note the paint goes on, beside it rather than over the tube's own arrow.
    v._moneyIndicatorImage = Picture(
        Node("MoneyIndicator", color, {0.5f, 1}, {0.5f, 1}, {110, 110}, {370, -430}), "money_indicator");
    v._moneyIndicatorImage->gameObject().SetActive(false);
    ui::RectTransform* counterPill = Node("CounterPill", print, {0.5f, 1}, {0.5f, 1}, {420, 170}, {0, -360});
    Picture(counterPill, "panel_money");
    // Empty until the count is written. It is shifted left to leave room for the fixed word beside
    // it, so number and word read as one line.
    v._counterText = OutlinedLabel(&counterPill->transform(), "", 96, kInk, {300, 130}, {-40, 8});
    Label(&counterPill->transform(), "LEFT", 40, kWhite, {140, 60}, {130, 0});
    // Heights above the banner strip: the HUD lifts bottom pieces by the strip's height.
    v._levelIndicator =
        OutlinedLabel(color, "HOLD TO POUR, LET GO AT THE LINE!", 46, kInk, {1000, 90}, {0, 90}, {0.5f, 0});
    v._levelIndicatorPrint = OutlinedLabel(print, "HOLD TO PRINT!", 64, kInk, {1000, 90}, {0, 90}, {0.5f, 0});
    // There is no sort panel among these pieces, so this hint hangs on the root and is hidden by
    // hand, unlike the two above it.
    v._levelIndicatorSort = OutlinedLabel(root, "SORT THE NOTES!", 54, kInk, {1000, 90}, {0, 90}, {0.5f, 0});
    v._levelIndicatorSort->gameObject().SetActive(false);

    v._moneySeparateImage =
        Picture(Node("SeparateMoney", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 140}, {0, 500}), "icon_cash");
    // A child stretched over the note, so it moves, scales and hides with it.
    v._fligranImage = Picture(
        Node("Watermark", &v._moneySeparateImage->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}), "shine");
    v._moneySeparateImage->gameObject().SetActive(false);
    v._checkSprite = Looks::UiSprite("badge_tick");
    v._crossSprite = Looks::UiSprite("badge_cross");
    // One image serves both verdicts. It starts as the tick, and the two sprites stored above are
    // there to swap.
    v._checkSeparateImage =
        Picture(Node("CheckSeparate", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 200}), "badge_tick");
    v._checkSeparateImage->gameObject().SetActive(false);
    v._wrongRedImage =
        Picture(Node("WrongRed", root, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "wrong_red", vec4(1, 1, 1, 0.5f));
    v._wrongRedImage->gameObject().SetActive(false);
    // Anchored along the bottom edge: 150 tall and centred at 75, it fills exactly the lowest 150
    // units at any screen width.
    ui::RectTransform* banner = Node("BannerBackground", root, {0, 0}, {1, 0}, {0, 150}, {0, 75});
    v._bannerBackground = Picture(banner, "panel_dark", vec4(0, 0, 0, 0.35f));
}

// Builds the popup and fills its fields, leaving texts and images at placeholder values. Most
// children hang from the panel's top edge with growing negative offsets, so inserting a row means
// shifting those below it.
Game::UI::Popup::SuccessPopup* BuildSuccessPopup(engine::Transform* parent) {
    ui::RectTransform* rt = Node("SuccessPopup", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {960, 1180}, {0, -60});
    auto* p = rt->gameObject().AddComponent<Game::UI::Popup::SuccessPopup>();
    engine::Transform* t = &rt->transform();
    Picture(Node("Rays", t, {0.5f, 1}, {0.5f, 1}, {900, 900}, {0, -120}), "rays",
            vec4(1, 0.95f, 0.6f, 0.35f));
    Picture(rt, "panel_popup");
    // Top down: the ribbon over the panel's edge, the borrowed money pill (it keeps its HUD
    // place, 130 below the top), the next machine, its bar; the payout buttons fill the bottom.
    ui::RectTransform* header = Node("Header", t, {0.5f, 1}, {0.5f, 1}, {860, 160}, {0, 25});
    Picture(header, "panel_header");
    p->_levelCompletedText = OutlinedLabel(&header->transform(), "Day 1 Completed!", 72,
                                           vec4(0.55f, 0.1f, 0.2f, 1.0f), {840, 150}, {0, 6});

    ui::RectTransform* icon = Node("NextMechanic", t, {0.5f, 1}, {0.5f, 1}, {250, 250}, {0, -350});
    // Neither this image nor the filled one over it gets a sprite here. Give both sprites of the
    // same proportions: each keeps its own aspect, and the filled part would not line up
    // otherwise.
    ui::Image* passive = icon->gameObject().AddComponent<ui::Image>();
    passive->preserveAspect = true;
    passive->raycastTarget = false;
    p->_progressPassiveImage = passive;
    ui::Image* active = Node("Active", &icon->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0})
                            ->gameObject()
                            .AddComponent<ui::Image>();
    active->type = ui::ImageType::Filled;
    active->fillMethod = ui::FillMethod::Vertical;
    active->fillOrigin = ui::FillOrigin::Bottom;
    active->preserveAspect = true;
    active->raycastTarget = false;
    p->_progressActiveImage = active;
    // This and the glow below start at zero alpha, so they are present but unseen until something
    // raises it.
    p->_whiteLineMask = Picture(Node("WhiteLine", &icon->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}),
                                "shine", vec4(1, 1, 1, 0.0f));
    p->_particleBackMask = Picture(Node("ParticleBack", &icon->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}),
                                   "glow", vec4(1, 1, 1, 0.0f));
    p->_percentageText = OutlinedLabel(t, "0%", 84, kGoldInk, {400, 110}, {0, -545}, {0.5f, 1}, kGold);
    Label(t, "NEW MACHINE UNLOCKING", 40, kInk, {800, 70}, {0, -625}, {0.5f, 1});

    ui::RectTransform* sliderRt = Node("UnlockBar", t, {0.5f, 1}, {0.5f, 1}, {720, 60}, {0, -700});
    Picture(sliderRt, "bar_background");
    ui::RectTransform* fillRt = Node("Fill", &sliderRt->transform(), {0, 0}, {1, 1}, {-12, -12}, {0, 0});
    Picture(fillRt, "bar_fill_gold");
    auto* slider = sliderRt->gameObject().AddComponent<ui::Slider>();
    slider->draggable = false;
    slider->interactable = false;
    // Here the slider moves the fill rectangle itself, unlike the pouring gauge, which is driven
    // through its image.
    slider->fillRect = fillRt;
    p->_referanceSlider = slider;
    // On the fill's right edge, so the sparkle runs along with the fill.
    ui::RectTransform* sparkles =
        Node("BarParticles", &fillRt->transform(), {1, 0.5f}, {1, 0.5f}, {80, 80}, {0, 0});
    Picture(sparkles, "particle_sparkle");
    p->_particleBarLoop = &sparkles->transform();

    // The video payout is offered from the start, so it sits outside the area that waits
    // for the bar; the plain collect comes in that area after the lose-it delay.
    ui::RectTransform* area = Node("ButtonArea", t, {0.5f, 0}, {0.5f, 0}, {900, 420}, {0, 240});
    // Both payout buttons are children of this area, so switching it off hides the two together.
    // In its 420 height the upper button takes 220 to 420 and the lower one 15 to 165.
    p->_buttonArea = &area->transform();
    ui::RectTransform* video =
        Node("VideoButton", &area->transform(), {0.5f, 1}, {0.5f, 1}, {640, 200}, {0, -100});
    p->_earnButton = Button(video, "button_long_green");
    Picture(Node("VideoIcon", &video->transform(), {0, 0.5f}, {0, 0.5f}, {110, 110}, {90, 6}), "icon_video");
    p->_totalRewardedText = OutlinedLabel(&video->transform(), "0", 70, kGreenInk, {420, 100}, {60, 32});
    // The factor is fixed text and is not derived from the payout, so change it along with the
    // code that computes the reward.
    OutlinedLabel(&video->transform(), "x3 WITH VIDEO", 38, kGreenInk, {420, 60}, {60, -48});
    ui::RectTransform* collect =
        Node("CollectButton", &area->transform(), {0.5f, 0}, {0.5f, 0}, {480, 150}, {0, 90});
    p->_skipButton = Button(collect, "button_yellow");
    Picture(Node("CollectCoin", &collect->transform(), {0, 0.5f}, {0, 0.5f}, {90, 90}, {70, 4}), "icon_coin");
    p->_totalValueText = Label(&collect->transform(), "0", 60, kInk, {380, 120}, {50, 4});

    // The payout burst: coins thrown out in a ring with sparkles between them, falling and
    // fading while the money counts up.
    ui::RectTransform* burst = Node("MoneyBurst", t, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 40});
    // One flying piece: where it goes, as an offset from the burst's centre, and how many degrees
    // it turns. The references can be checked, since the pieces may be destroyed before the
    // handler runs.
    struct Piece {
        engine::Ref<ui::RectTransform> Rt;
        engine::Ref<ui::Image> Image;
        vec2 Out;
        float Spin;
    };
    // Shared ownership, because the handler below needs the list long after this function has
    // returned.
    auto pieces = std::make_shared<std::vector<Piece>>();
    constexpr int kCoins = 12, kSparkles = 10;
    for (int i = 0; i < kCoins + kSparkles; ++i) {
        const bool coin = i < kCoins;
        const int n = coin ? i : i - kCoins;
        // Coins stand every 30 degrees and sparkles every 36, shifted by half a step: the first
        // coin flies at 0 degrees, the first sparkle at 18.
        const float angle = 6.2831853f * (static_cast<float>(n) + (coin ? 0.0f : 0.5f)) /
                            static_cast<float>(coin ? kCoins : kSparkles);
        // The distance cycles so the ring looks uneven: coins go 330, 380 or 430 out and sparkles
        // 230 or 270. Coin 4 flies at 120 degrees, 380 out, with size 86, as farther coins are
        // smaller.
        const float reach =
            coin ? 330.0f + 50.0f * static_cast<float>(n % 3) : 230.0f + 40.0f * static_cast<float>(n % 2);
        const float size = coin ? 96.0f - 10.0f * static_cast<float>(n % 3) : 70.0f;
        ui::RectTransform* piece = Node(coin ? "Coin" : "Sparkle", &burst->transform(), {0.5f, 0.5f},
                                        {0.5f, 0.5f}, {size, size}, {0, 0});
        ui::Image* image = Picture(piece, coin ? "icon_coin" : "particle_sparkle",
                                   coin ? kWhite : vec4(1.0f, 0.95f, 0.6f, 1.0f));
        pieces->push_back(
            {piece, image, {std::cos(angle) * reach, std::sin(angle) * reach}, coin ? 200.0f : 90.0f});
    }
    p->_moneyAnimator = burst->gameObject().AddComponent<engine::Animator>();
    p->_moneyAnimator->AddTrigger("PlayMoneyCollect", [pieces](engine::GameObject&) {
        for (const Piece& piece : *pieces) {
            ui::RectTransform* pieceRt = piece.Rt.Get();
            ui::Image* image = piece.Image.Get();
            if (!pieceRt || !image) continue;
            engine::Transform& pt = pieceRt->transform();
            // Old tweens are stopped before the reset, and the reset restores place, scale,
            // rotation and alpha, so a second play starts like the first.
            engine::tween::Kill(&pt);
            engine::tween::Kill(image);
            pieceRt->SetAnchoredPosition({0, 0});
            pt.SetLocalScale(glm::vec3(0.2f));
            pt.SetLocalRotation(glm::quat(1, 0, 0, 0));
            image->SetAlpha(1.0f);
            // Out in 0.45 s, then a slow drift down while the money counts (1 s to 1.6 s after
            // the collect), fading out before the popup closes at 2.5 s.
            engine::tween::AnchorPos(*pieceRt, piece.Out, 0.45f)
                .SetEase(engine::Ease::OutQuad)
                .OnComplete([rt = piece.Rt, out = piece.Out] {
                    // The piece may have been destroyed during the flight out, so it is checked
                    // again. The drift ends at 0.45 + 1.7 = 2.15 s.
                    if (rt)
                        engine::tween::AnchorPos(*rt, out + vec2(0, -180), 1.7f)
                            .SetEase(engine::Ease::InQuad);
                });
            engine::tween::Scale(pt, 1.0f, 0.35f).SetEase(engine::Ease::OutBack);
            // This mode lets a coin turn its full 200 degrees; a shortest-way rotation would go
            // 160 the other way.
            engine::tween::Rotate(pt, {0, 0, piece.Spin}, 2.1f, engine::RotateMode::FastBeyond360);
            // Ends at 1.7 + 0.5 = 2.2 s, just after the drift and the spin have finished.
            engine::tween::Fade(*image, 0.0f, 0.5f).SetDelay(1.7f);
        }
    });
    burst->gameObject().SetActive(false);
    return p;
}

}  // namespace

// With no popupParent the popup goes under the HUD canvas itself. The returned parts are pointers
// into the scene, so they are valid only while those objects live.
HudParts BuildGameHud(engine::Transform* parent, engine::Transform* popupParent) {
    ui::RectTransform* root = ui::RectOf(*ui::CreateUiObject("GameViewCanvas", parent));
    auto* canvas = root->gameObject().AddComponent<ui::Canvas>();
    canvas->sortingOrder = 10;
    // Never squeezed below the reference layout, so the top bar and the payout buttons keep
    // their room in a short or wide window.
    canvas->screenMatchMode = ui::ScreenMatchMode::Expand;
    // Limits how wide the layout may become, using the ratio shared through UiBuild.
    canvas->maxAspect = UiBuild::kMaxAspect;
    HudParts parts;
    parts.View = root->gameObject().AddComponent<Game::Views::GameView>();
    parts.View->_mainCanvas = canvas;
    BuildLevelPieces(*parts.View, &root->transform(), parts);
    BuildMenu(*parts.View, &root->transform());
    parts.Success = BuildSuccessPopup(popupParent ? popupParent : &root->transform());
    // Hidden only after it is completely built; opening it is left to other code.
    parts.Success->gameObject().SetActive(false);
    return parts;
}

// Call after BuildGameHud; without a popup it does nothing. The popup receives the container
// before it is registered, so the controller cannot get hold of one that lacks its dependencies.
// The controller is optional: if none is bound, the popup is installed but not registered.
void InstallHud(engine::Container& container, const HudParts& parts) {
    if (!parts.Success) return;
    parts.Success->OnInstaller(container);
    if (auto* popups = container.TryResolve<PopupSystem::PopupController>()) popups->AddPopup(parts.Success);
}

}  // namespace Game::Content::Hud
