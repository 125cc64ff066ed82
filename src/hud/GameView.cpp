/*
 * Carries out the HUD side of the level flow: services are resolved once in OnInstaller, buttons
 * are bound to member handlers, and the state methods then show, hide and animate scene pieces as
 * the flow calls them. OnInstaller has to come first, because the state methods rely on the
 * pointers it fills in. Tweens are keyed to the object they change, so killing by that object
 * clears the old animation before a new one starts. Delayed work goes to the shared timer service
 * and holds engine::Ref handles that are tested when it fires, since the view or image may be gone
 * by then.
 */
#include "hud/GameView.h"

#include <cmath>

#include "config/GameRules.h"
#include "core/CurrencyTyper.h"
#include "core/EventExtensionMethods.h"
#include "core/LogManager.h"
#include "core/TavoCoroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Tween.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "level/GameEvents.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/MechanicRegistry.h"
#include "mechanics/fligran/FligranMachineController.h"
#include "ui/widgets/SafeAreaUtil.h"
#include "userdata/UserDataManager.h"
#include "vault/SortAtmMachineController.h"
#include "vault/SortAtmScreenController.h"

namespace Game::Views {

using LogSystem::LogManager;
using System::LevelStates;

namespace {

// Null is ignored, so callers can pass scene references that were not set. It switches the whole
// game object, children included, not a single component.
void Show(engine::Transform* t, bool shown) {
    if (t) t->gameObject().SetActive(shown);
}
template <typename C>
void Show(const engine::Ref<C>& c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}
template <typename C>
bool Shown(const engine::Ref<C>& c) {
    return c && c->gameObject().activeSelf();
}

}  // namespace

// TryResolve may leave any of these pointers null, so the methods below test each one before use.
// The view keeps plain pointers and does not own the services.
void GameView::OnInstaller(engine::Container& container) {
    _userDataManager = container.TryResolve<Game::User::UserDataManager>();
    _gameEvents = container.TryResolve<Game::Managers::GameEvents>();
    _levelManager = container.TryResolve<Game::Managers::LevelManager>();
    _gameManager = container.TryResolve<Game::Managers::GameManager>();
    _fligranMachineController = container.TryResolve<Game::Controllers::FligranMachineController>();
    _services = container.TryResolve<HudServices>();
    if (_colorStateProgressSlider)
        _progressController =
            _colorStateProgressSlider->gameObject().GetComponent<Game::UI::ColorState::ProgressController>();
    // The HUD is the only listener of a failed level, hence an assignment.
    if (_gameEvents) _gameEvents->OnLevelFailed = engine::Delegate<>::Bind(this, &GameView::OnLevelFailed);

    // The click handler holds a Ref to the view instead of a bare `this`, so a click that arrives
    // after the view is destroyed does nothing. Assigning OnClickEvent replaces the button's
    // earlier handler, and a missing button is skipped.
    auto bind = [this](const engine::Ref<ButtonBase>& button, void (GameView::*method)()) {
        if (!button) return;
        engine::Ref<GameView> self = this;
        button->OnClickEvent = engine::Delegate<>([self, method] {
            if (self) (self.Get()->*method)();
        });
    };
    bind(_resetButton, &GameView::ResetButtonClicked);
    bind(_mapButton, &GameView::MapButtonClicked);
    // Both start controls lead to the same handler; OnMenuState decides which of the two is
    // visible.
    bind(_tapToStartButton, &GameView::TapedToStart);
    bind(_tapToStartScreenButton, &GameView::TapedToStart);
    bind(SortAtmResetButton, &GameView::SortAtmResetButtonClicked);
    bind(_settingsButton, &GameView::SettingsButtonClicked);
    bind(_claimButtonSuccess, &GameView::ClaimSuccessButtonClicked);
    bind(_loseItButtonSuccess, &GameView::LoseItSuccessButtonClicked);
    InstallBonus(container);
}

// Picks the pieces that must stay above the banner and records their authored heights. This has to
// happen before the first LayoutBannerStrip call, which moves them; read afterwards, the heights
// would already include the strip.
void GameView::Start() {
    engine::ui::RectTransform* pieces[] = {
        _levelIndicator ? _levelIndicator->rectTransform() : nullptr,
        _levelIndicatorPrint ? _levelIndicatorPrint->rectTransform() : nullptr,
        _levelIndicatorSort ? _levelIndicatorSort->rectTransform() : nullptr,
        _resetButton ? engine::ui::RectOf(_resetButton->gameObject()) : nullptr,
        SortAtmResetButton ? engine::ui::RectOf(SortAtmResetButton->gameObject()) : nullptr,
    };
    // With both vertical anchors at 0, the anchored y is a plain distance from the bottom edge, so
    // adding the strip's height lifts the piece by just that much.
    auto onBottomEdge = [](engine::ui::RectTransform* rt) {
        return rt && rt->anchorMin().y == 0.0f && rt->anchorMax().y == 0.0f;
    };
    for (engine::ui::RectTransform* rt : pieces) {
        // A label drawn with an outline sits centred in a holder that carries the anchors.
        if (rt && !onBottomEdge(rt) && rt->transform().parent())
            if (auto* holder = engine::ui::RectOf(rt->transform().parent()->gameObject());
                onBottomEdge(holder))
                rt = holder;
        if (onBottomEdge(rt)) _aboveBanner.emplace_back(rt, rt->anchoredPosition().y);
    }
    LayoutBannerStrip();
}

void GameView::LateUpdate() {
    // The remembered size starts at -1 by -1, which matches no real screen, and LayoutBannerStrip
    // updates it, so the layout runs once per size change and not every frame.
    if (_bannerLaidOutFor != glm::ivec2(engine::Screen::width(), engine::Screen::height()))
        LayoutBannerStrip();
}

// Converts the banner and the bottom inset from screen pixels to canvas units by dividing their
// sum by the canvas scale. With a 200 px banner, a 100 px inset and a scale of 2, the strip is
// (200 + 100) / 2 = 150 units high.
void GameView::LayoutBannerStrip() {
    _bannerLaidOutFor = {engine::Screen::width(), engine::Screen::height()};
    const glm::vec2 screen(static_cast<float>(_bannerLaidOutFor.x), static_cast<float>(_bannerLaidOutFor.y));
    // From the screen rather than the canvas's last layout, which may not have run yet.
    float scale = _mainCanvas ? _mainCanvas->ScaleFactorFor(_mainCanvas->AreaFor(screen)) : 1.0f;
    // The scale is a divisor below, so zero or a negative value falls back to 1.
    if (scale <= 0.0f) scale = 1.0f;
    // The banner sits on the bottom safe edge, both measured in screen pixels: the strip covers
    // the two, converted to canvas units together (an inset left in pixels would leave part of
    // the banner uncovered on any screen not at the reference scale).
    const float height = (SafeAreaUtil::BannerHeight() + SafeAreaUtil::BottomAreaHeight()) / scale;
    if (engine::ui::RectTransform* rt = _bannerBackground ? _bannerBackground->rectTransform() : nullptr) {
        // With the pivot on the lower edge and y at 0, a taller strip grows upward from the bottom
        // instead of spreading both ways.
        rt->SetPivot({rt->pivot().x, 0.0f});
        rt->SetAnchoredPosition({rt->anchoredPosition().x, 0.0f});
        rt->SetSizeDelta({rt->sizeDelta().x, height});
    }
    // Always starts from the authored height, never from the current position, so repeated layouts
    // do not add up. A piece authored at 40 with a strip of 150 ends at 190 however often this
    // runs.
    for (auto& [piece, authoredY] : _aboveBanner)
        if (piece) piece->SetAnchoredPosition({piece->anchoredPosition().x, authoredY + height});
}

// Missing progress counts as level 0, the same as a new player, so the hints that are hidden for
// CompletedLevel() > 0 stay as they are.
int GameView::CompletedLevel() const {
    return _userDataManager && _userDataManager->Progress ? _userDataManager->Progress->CompletedLevel : 0;
}

int GameView::CurrentLevel() const {
    return _levelManager && _levelManager->CurrentLevelData ? _levelManager->CurrentLevelData->Level : 1;
}

bool GameView::IsMoneyAreaShown() const {
    return _moneyArea ? _moneyArea->gameObject().activeSelf() : false;
}

void GameView::OnMenuState() {
    if (_moneyArea) {
        // Brings the money area back under this view at normal scale, whatever parent and scale it
        // had when the menu state began.
        _moneyArea->SetParent(&transform(), false);
        _moneyArea->SetLocalScale({1.0f, 1.0f, 1.0f});
    }
    if (_levelManager) _levelManager->CameraMovedAfterTapToStart = false;
    // Runs before the badges are refreshed, since the refresh asks the same services whether the
    // map has new or free items.
    if (_services && _services->PrepareMapItems) _services->PrepareMapItems();
    MapIconsEnableAndAnimate();

    Show(_moneyArea, true);
    if (_moneyValueText && _userDataManager && _userDataManager->Progress)
        _moneyValueText->text =
            Helpers::Utils::CurrencyTyper::FormatNumber(_userDataManager->Progress->CurrentMoney);

    // Exactly "A" or "B" selects a start control and hides the other one; any other value leaves
    // both as they were.
    const std::string& variant = Game::Config::GameRules::StartButton;
    if (variant == "A") {
        Show(_tapToStartScreenButton, false);
        Show(_tapToStartButton, true);
        Blink(_tapToStart.Get());
    } else if (variant == "B") {
        Show(_tapToStartButton, false);
        Show(_tapToStartScreenButton, true);
        Blink(_tapToScreenStartText.Get());
    }
    if (_levelText) _levelText->text = "Day " + std::to_string(CurrentLevel());
}

void GameView::Blink(engine::ui::Text* label) {
    if (!label) return;
    engine::tween::Kill(label);
    // A killed fade can leave the label partly transparent, so full opacity is restored before the
    // endless one-second fade out and back begins.
    label->color = {1.0f, 1.0f, 1.0f, 1.0f};
    engine::tween::Fade(*label, 0.0f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
}

// Re-arms itself through the timer at its end. The early returns do not re-arm, so the cycle ends
// at the first call made outside the menu state, and OnMenuState starts it again.
void GameView::MapIconsEnableAndAnimate() {
    if (!_newIcon || !_freeIcon) return;
    if (!_levelManager || _levelManager->LevelState != LevelStates::OnMenuState) return;
    if (_services && _services->IsGameSceneActive && !_services->IsGameSceneActive()) return;

    const bool hasNew = _services && _services->MapHasNew && _services->MapHasNew();
    const bool hasFree = _services && _services->MapHasFree && _services->MapHasFree();
    Show(_newIcon.Get(), hasNew);
    // The new badge takes precedence: when the map has both new and free items, only that one is
    // shown.
    Show(_freeIcon.Get(), hasFree && !hasNew);
    for (engine::Transform* badge : {_newIcon.Get(), _freeIcon.Get()}) {
        if (!badge->gameObject().activeSelf()) continue;
        engine::tween::Kill(badge);
        // A fading wobble about the badge's own axis: 10 swings of up to 50 degrees.
        const glm::vec3 rest = badge->localEulerAngles();
        engine::Ref<engine::Transform> ref = badge;
        engine::tween::Float(
            0.0f, 1.0f, 1.5f,
            [ref, rest](float p) {
                if (!ref) return;
                // The swing shrinks linearly with p. At p = 0.025 the sine is at its peak and the
                // angle is 50 x 0.975 = 48.75 degrees; at p = 0.525 the peak is 23.75. At p = 1
                // the factor is 0, so the badge finishes at its resting angle.
                const float angle = 50.0f * (1.0f - p) * std::sin(p * 10.0f * 6.2831853f);
                ref->SetLocalEulerAngles({rest.x, rest.y, rest.z + angle});
            },
            badge)
            .SetEase(engine::Ease::Linear);
    }
    engine::Ref<GameView> self = this;
    auto& timers = Helpers::Utils::TavoCoroutine::Instance();
    // Stops the pending repeat first, so entering the menu again within five seconds leaves one
    // cycle running, not two.
    timers.StopTimer(_badgeTimer);
    _badgeTimer = timers.Timer(5.0f, [self] {
        if (self) self->MapIconsEnableAndAnimate();
    });
}

void GameView::OnSuccessState() {
    Show(_moneyArea, true);
}

void GameView::OnSortState() {
    if (_userDataManager && _userDataManager->Progress && _userDataManager->Progress->IsSortTutorialDone)
        Show(_levelIndicatorSort, false);
}

// Reveals the strip that CreateMechanicsProgressArea built hidden. The money area stays hidden
// until OnMenuState or OnSuccessState shows it again.
void GameView::TapedToStart() {
    Show(_mechanicsProgressArea.Get(), true);
    Show(_levelTextOnProgress, true);
    Show(_moneyArea, false);
    if (_gameManager)
        _gameManager->TapToStart();
    else
        LogManager::LogWarning(this, "No game manager; the tap starts nothing");
}

void GameView::CreateMechanicsProgressArea() {
    if (!_levelManager) return;
    // With a strip in the scene, its children tell whether it is already built; without one, the
    // marker list does. CleanMechanicsProgressArea empties both, which lets the next level build
    // afresh.
    if (_mechanicsProgressArea ? !_mechanicsProgressArea->children().empty() : !_allMechanicStates.empty())
        return;
    _allMechanicStates.clear();
    _activeMarker = -1;
    Show(_mechanicsProgressArea.Get(), false);
    Show(_levelTextOnProgress, false);
    if (_levelTextOnProgress) _levelTextOnProgress->text = "Day " + std::to_string(CurrentLevel());
    for (size_t i = 0; i < _levelManager->CurrentLevelMechanicDatas.size(); ++i) {
        if (!_mechanicsProgressArea || !_defaultMechanicState) {
            // Without a strip in the scene the markers are still counted, so the flow can be followed.
            _allMechanicStates.emplace_back();
            continue;
        }
        engine::GameObject* copy = engine::Instantiate(_defaultMechanicState, _mechanicsProgressArea.Get());
        copy->SetActive(true);
        _allMechanicStates.emplace_back(&copy->transform());
    }
    if (_mechanicsProgressArea)
        if (auto* rt = _mechanicsProgressArea->gameObject().GetComponent<engine::ui::RectTransform>())
            engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
}

// Markers share their index with the level's mechanics. With four markers and OnMechanicsInLevel
// at 2, markers 0 and 1 get the completed sprite, marker 2 keeps the default one and grows to
// 1.15, and marker 3 stays default at 1.0.
void GameView::UpdateMechanicsProgress() {
    if (!_levelManager) return;
    _activeMarker = _levelManager->OnMechanicsInLevel;
    for (int i = 0; i < static_cast<int>(_allMechanicStates.size()); ++i) {
        engine::Transform* marker = _allMechanicStates[i].Get();
        if (!marker) continue;
        if (auto* image = marker->gameObject().GetComponent<engine::ui::Image>())
            image->sprite = i < _activeMarker ? _completedProgressSprite : _defaultProgressSprite;
        engine::tween::Kill(marker);
        if (i == _activeMarker)
            engine::tween::Scale(*marker, 1.15f, 0.5f);
        else
            engine::tween::Scale(*marker, 1.0f, 0.5f);
    }
}

void GameView::CleanMechanicsProgressArea() {
    if (_mechanicsProgressArea) {
        // Walks a copy of the child list, because detaching a child changes the original during
        // the loop.
        for (engine::Transform* child : std::vector<engine::Transform*>(_mechanicsProgressArea->children())) {
            // Detached now so the next level's strip starts empty within this frame.
            child->SetParent(nullptr, false);
            engine::Destroy(&child->gameObject());
        }
    }
    _allMechanicStates.clear();
    _activeMarker = -1;
    Show(_levelTextOnProgress, false);
}

void GameView::StartCounterMoneyText(int current, int target) {
    if (!_moneyValueText) return;
    using Helpers::Utils::CurrencyTyper;
    _moneyValueText->text = CurrencyTyper::FormatNumber(current);
    engine::tween::Kill(_moneyValueText.Get());
    engine::Ref<engine::ui::Text> text = _moneyValueText;
    const double from = current;
    // Computed in double, so the difference of two ints cannot overflow, and a target below the
    // start simply counts down. From 100 to 250 the span is 150, which shows 175 at p = 0.5 and
    // exactly 250 at p = 1.
    const double span = static_cast<double>(target) - from;
    engine::tween::Float(
        0.0f, 1.0f, 0.6f,
        [text, from, span](float p) {
            if (text) text->text = CurrencyTyper::FormatNumber(static_cast<int64_t>(from + span * p));
        },
        _moneyValueText.Get())
        .SetEase(engine::Ease::Linear);
}

void GameView::InitOnColorState() {
    if (CompletedLevel() > 0) Show(_levelIndicator, false);
    Show(_resetButton, false);
    if (auto* pc = _progressController.Get()) {
        for (auto* image : {pc->CurrentCheckImage.Get(), pc->MaxCheckImage.Get()})
            if (image) {
                image->gameObject().SetActive(true);
                image->sprite = pc->CheckClosedSprite;
            }
        Show(pc->MaxCheckAnimator, false);
        Show(pc->CurrentCheckAnimator, false);
    }
    DisableChecks();
}

void GameView::DisableChecks() {
    std::shared_ptr<engine::Sprite> closed =
        _progressController ? _progressController->CheckClosedSprite : nullptr;
    if (_checkImage1) _checkImage1->sprite = closed;
    if (_checkImage2) _checkImage2->sprite = closed;
    Show(_check1Animator, false);
    Show(_check2Animator, false);
}

void GameView::OnColorState() {
    if (_sliderFillImage) _sliderFillImage->fillAmount = 0.0f;
}

void GameView::OpenCheck(engine::ui::Image* image, engine::Animator* animator) {
    if (image && _progressController) image->sprite = _progressController->CheckOpenedSprite;
    if (animator) {
        animator->gameObject().SetActive(true);
        animator->SetTrigger("PlayCheck");
    }
}

// The thresholds are tested against the fill being displayed, not the requested value, so a check
// opens when the moving bar reaches it. Going from 0.5 to 0.9, the first check opens once the fill
// passes 0.8, and the other waits for a full bar.
void GameView::SetColorProgressSliderValue(float value) {
    if (!_sliderFillImage) return;
    engine::ui::Image* fill = _sliderFillImage.Get();
    engine::tween::Kill(fill);
    engine::Ref<GameView> self = this;
    engine::Ref<engine::ui::Image> fillRef = fill;
    engine::tween::FillAmount(*fill, value, 0.5f).OnUpdate([self, fillRef] {
        if (!self || !fillRef || !self->_progressController) return;
        auto* pc = self->_progressController.Get();
        const float amount = fillRef->fillAmount;
        if (amount >= 1.0f) {
            // Built only for a log that keeps it: this runs every step of a full bar's tween.
            if (engine::Log::Enabled(engine::LogLevel::Info))
                LogManager::Log(self.Get(), "fillAmount: " + std::to_string(amount));
            self->OpenCheck(pc->MaxCheckImage.Get(), pc->MaxCheckAnimator.Get());
        } else if (amount >= 0.8f) {
            self->OpenCheck(pc->CurrentCheckImage.Get(), pc->CurrentCheckAnimator.Get());
        }
    });
}

void GameView::EnableMoneyIndicator() {
    Show(_moneyIndicatorImage, true);
}
void GameView::DisableMoneyIndicator() {
    Show(_moneyIndicatorImage, false);
}

void GameView::OnLevelFailed() {
    Show(_levelIndicator, false);
    if (!_resetButton) return;
    Show(_resetButton, true);
    engine::Transform& t = _resetButton->transform();
    engine::tween::Kill(&t);
    engine::tween::NewSequence(&t)
        .Append(engine::tween::Scale(t, 1.1f, 0.4f))
        .Append(engine::tween::Scale(t, 1.0f, 0.4f));
}

void GameView::ResetButtonClicked() {
    // Lowered before the event is raised, so its handlers already see the earlier mechanic's
    // index.
    if (_levelManager) _levelManager->OnMechanicsInLevel -= 1;
    if (_gameEvents) Helpers::Utils::SafeInvoke(_gameEvents->OnColorMachineState);
    Show(_resetButton, false);
}

void GameView::OnPrintState() {
    if (CompletedLevel() > 0) Show(_levelIndicatorPrint, false);
}

void GameView::SetPrintCounterText(int count) {
    if (_counterText) _counterText->text = std::to_string(count);
}

void GameView::SetSeparateMoneyImage(std::shared_ptr<engine::Sprite> sprite) {
    if (_moneySeparateImage) _moneySeparateImage->sprite = std::move(sprite);
    if (!_fligranImage) return;
    std::shared_ptr<engine::Sprite> watermark =
        _fligranMachineController ? _fligranMachineController->GetCurrentMoneyFiligranSprite() : nullptr;
    // Without a watermark the image is disabled, so the sprite left from the previous note is not
    // drawn.
    _fligranImage->SetEnabled(watermark != nullptr);
    if (watermark) _fligranImage->sprite = std::move(watermark);
}

void GameView::CheckAnimation(engine::ui::Image& image) {
    // The previous run faded the image to zero alpha, so it would stay invisible without this
    // reset.
    image.color = {1.0f, 1.0f, 1.0f, 1.0f};
    engine::tween::Kill(&image);
    engine::tween::Kill(&image.transform());
    const float s = image.transform().localScale().x;
    engine::tween::Scale(image.transform(), glm::vec3(s), 0.5f);
    engine::tween::Fade(image, 0.0f, 0.5f);
}

void GameView::RightSeparation() {
    if (!_checkSeparateImage) return;
    Show(_checkSeparateImage, true);
    _checkSeparateImage->sprite = _checkSprite;
    CheckAnimation(*_checkSeparateImage);
    engine::Ref<engine::ui::Image> image = _checkSeparateImage;
    Helpers::Utils::TavoCoroutine::Instance().Timer(0.5f, [image] {
        if (image) image->gameObject().SetActive(false);
    });
}

// Only the red image is switched off by the timer. The cross fades to transparent in the same half
// second, but its object stays active until DisableCheckImages or a later RightSeparation turns it
// off.
void GameView::WrongSeparation() {
    Show(_checkSeparateImage, true);
    if (engine::Camera* cam = engine::Camera::main())
        engine::tween::ShakePosition(cam->transform(), 0.5f, 0.2f, 10);
    Show(_wrongRedImage, true);
    if (_checkSeparateImage) {
        _checkSeparateImage->sprite = _crossSprite;
        CheckAnimation(*_checkSeparateImage);
    }
    engine::Ref<engine::ui::Image> red = _wrongRedImage;
    Helpers::Utils::TavoCoroutine::Instance().Timer(0.5f, [red] {
        if (red) red->gameObject().SetActive(false);
    });
}

void GameView::EnableCheckImages() {
    Show(_checkSeparateImage, true);
}
void GameView::DisableCheckImages() {
    Show(_checkSeparateImage, false);
}
void GameView::DisableWrongImage() {
    Show(_wrongRedImage, false);
}

void GameView::MapButtonClicked() {
    MapOpen("with_button_click");
}

// The event goes out before the scene load is requested, and is sent even when there is no loader.
// A click on the map button reports "map_open_with_button_click".
void GameView::MapOpen(const std::string& placement) {
    if (_services && _services->SendButtonEvent)
        _services->SendButtonEvent("map_open_" + placement, CompletedLevel());
    if (_services && _services->LoadMapScene)
        _services->LoadMapScene();
    else
        LogManager::LogWarning(this, "No map scene loader; the map stays closed");
}

void GameView::SettingsButtonClicked() {
    if (_services && _services->ShowSettingsPopup) _services->ShowSettingsPopup();
}

void GameView::ShowSortAtmResetButton(bool shown) {
    if (SortAtmResetButton) SortAtmResetButton->gameObject().SetActive(shown);
}

void GameView::SortAtmResetButtonClicked() {
    using Game::Controllers::SortAtmMachineController;
    // A registered machine that has a screen handles the reset itself and ends the call; the
    // service callback is only the fallback, so one click never triggers both.
    if (_levelManager)
        if (auto* machine = _levelManager->Registry().FindAs<SortAtmMachineController>(
                System::LevelStates::OnSortAtmMachineState))
            if (auto* screen = machine->Screen()) {
                screen->ResetButtonClicked();
                return;
            }
    if (_services && _services->SortAtmReset) _services->SortAtmReset();
}

}  // namespace Game::Views
