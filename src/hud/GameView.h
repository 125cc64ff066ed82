#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "hud/HudServices.h"
#include "hud/ProgressController.h"
#include "level/GameHud.h"
#include "ui/widgets/ButtonBase.h"
#include "ui/widgets/TavoSlider.h"
#include "vault/FloatingAmountPlacement.h"
#include "vault/MoneyCatchRules.h"
#include "vault/MoneyTextAnimation.h"

namespace Game::Managers {
class LevelManager;
class GameManager;
class GameEvents;
}  // namespace Game::Managers
namespace Game::User {
class UserDataManager;
}
namespace Game::Controllers {
class FligranMachineController;
class MoneyCatchController;
}  // namespace Game::Controllers

namespace Game::Views {

/// The game scene's overlay: money, day and start control in the menu, the mechanic strip and
/// the machines' own pieces during a level, and the money count-up at the end. Every scene
/// reference may be missing; the matching piece is then skipped.
class GameView : public GameHud {
public:
    static constexpr const char* kLogName = "Game.Views.GameView";

    void OnInstaller(engine::Container& container);
    void Start() override;
    /// A window resized mid-run sizes the banner strip again.
    void LateUpdate() override;
    /// Sizes the banner strip to the banner and the bottom safe area, and lifts the pieces that
    /// sit on the bottom edge (hints, reset buttons) above it.
    void LayoutBannerStrip();

    void OnMenuState() override;
    void OnSuccessState() override;
    void OnSortState() override;
    void OnSortAtmState() override {}
    void ShowSortAtmResetButton(bool shown) override;
    void OnMoneyCatchState(bool enabled) override;
    void SetMoneyCatchTimerBar(float value) override;

    // The bonus result screen.
    /// A floating amount with the running count somewhere in the catch area.
    void BoxInsideCountChanged(int value);
    /// The bonus is over: the panel counts up to `moneyValue` and offers x5 or lose-it.
    void MoneyCatchStateDone(int moneyValue);
    void ClaimSuccessButtonClicked();
    void LoseItSuccessButtonClicked();
    bool IsBonusResultShown() const;
    const Game::Rules::BonusPayout& BonusPayout() const { return _bonusPayout; }
    /// What the last bonus added to the player's money (after saturation).
    int64_t LastBonusPaid() const { return _lastBonusPaid; }

    /// One marker per mechanic of the level; a strip already built is kept.
    void CreateMechanicsProgressArea() override;
    /// Completed look for the markers before the one being started; that one is enlarged.
    void UpdateMechanicsProgress() override;
    void CleanMechanicsProgressArea() override;

    /// Counts the money display from `current` to `target` in 0.6 s.
    void StartCounterMoneyText(int current, int target) override;

    void InitOnColorState() override;
    void DisableChecks() override;
    void OnColorState() override;
    void SetColorProgressSliderValue(float value) override;
    void EnableMoneyIndicator() override;
    void DisableMoneyIndicator() override;
    void ResetButtonClicked();

    void OnPrintState() override;
    void SetPrintCounterText(int count) override;

    void SetSeparateMoneyImage(std::shared_ptr<engine::Sprite> sprite) override;
    void RightSeparation() override;
    void WrongSeparation() override;
    void EnableCheckImages() override;
    void DisableCheckImages() override;
    void DisableWrongImage() override;

    /// The start control: hands the tap to the flow controller.
    void TapedToStart();
    void MapButtonClicked();
    /// Sends "map_open_<placement>" and loads the map scene.
    void MapOpen(const std::string& placement) override;
    void SettingsButtonClicked();
    void SortAtmResetButtonClicked();
    /// Shows and shakes the map badges, repeating every 5 s while the menu is up.
    void MapIconsEnableAndAnimate();

    int MarkerCount() const { return static_cast<int>(_allMechanicStates.size()); }
    int ActiveMarker() const { return _activeMarker; }
    bool IsMoneyAreaShown() const;
    bool IsMoneyCatchScreenShown() const { return _moneyCatchScreenShown; }
    const std::vector<engine::Ref<engine::Transform>>& AllMechanicStates() const {
        return _allMechanicStates;
    }

    // Scene references, set by the HUD builder.
    engine::Ref<engine::ui::Text> _moneyValueText;
    engine::Ref<engine::Transform> _moneyArea;
    engine::Ref<engine::ui::Text> _tapToStart;
    engine::Ref<engine::ui::Text> _tapToScreenStartText;
    engine::Ref<engine::ui::Text> _levelText;
    engine::Ref<ButtonBase> _mapButton;
    engine::Ref<ButtonBase> _settingsButton;
    engine::Ref<ButtonBase> _tapToStartButton;
    engine::Ref<ButtonBase> _tapToStartScreenButton;
    engine::Ref<engine::Transform> _newIcon;
    engine::Ref<engine::Transform> _freeIcon;
    engine::Ref<engine::ui::Slider> _colorStateProgressSlider;
    engine::Ref<ButtonBase> _resetButton;
    engine::Ref<engine::ui::Image> _sliderFillImage;
    engine::Ref<engine::ui::Text> _levelIndicator;
    engine::Ref<engine::ui::Text> _levelIndicatorPrint;
    engine::Ref<engine::ui::Text> _levelIndicatorSort;
    engine::Ref<engine::ui::Image> _moneyIndicatorImage;
    engine::Ref<engine::ui::Image> _checkImage1;
    engine::Ref<engine::ui::Image> _checkImage2;
    engine::Ref<engine::Animator> _check1Animator;
    engine::Ref<engine::Animator> _check2Animator;
    engine::Ref<engine::ui::Image> _bannerBackground;
    engine::Ref<engine::ui::Text> _counterText;
    engine::Ref<engine::ui::Image> _moneySeparateImage;
    engine::Ref<engine::ui::Image> _checkSeparateImage;
    std::shared_ptr<engine::Sprite> _checkSprite;
    std::shared_ptr<engine::Sprite> _crossSprite;
    engine::Ref<engine::ui::Image> _wrongRedImage;
    engine::Ref<engine::ui::Image> _fligranImage;
    engine::Ref<engine::ui::Canvas> _mainCanvas;
    engine::Ref<ButtonBase> SortAtmResetButton;
    engine::Ref<engine::Transform> _mechanicsProgressArea;
    /// Template of one marker (an Image at its root).
    engine::Prefab _defaultMechanicState;
    engine::Ref<engine::ui::Text> _levelTextOnProgress;
    std::shared_ptr<engine::Sprite> _defaultProgressSprite;
    std::shared_ptr<engine::Sprite> _completedProgressSprite;
    // The bonus screen's pieces.
    engine::Ref<engine::Transform> _moneyCatchView;
    engine::Ref<engine::Transform> _gecis;
    /// The timer bar and the hint: shown while the round runs, hidden on the result panel.
    engine::Ref<engine::Transform> _moneyCatchPlayPieces;
    engine::Ref<Game::UI::TavoSlider> _timerSlider;
    engine::Ref<engine::Transform> _success;
    engine::Ref<ButtonBase> _claimButtonSuccess;
    engine::Ref<ButtonBase> _loseItButtonSuccess;
    engine::Ref<engine::ui::Text> _moneyValueTextBonus;
    engine::Ref<engine::ui::Text> _claimValueTextBonus;
    engine::Ref<engine::Transform> _leftUpPoint;
    engine::Ref<engine::Transform> _rightDownPoint;
    /// A floating amount: a Text with a MoneyTextAnimation.
    engine::Prefab _defaultMoneyText;
    engine::Ref<engine::Animator> _moneyAnimatorBonus;
    /// Banner strip height in reference units and bottom safe area in pixels.
    float BannerHeight = 150.0f;
    float BottomAreaHeight = 0.0f;

private:
    void OnLevelFailed();
    void InstallBonus(engine::Container& container);
    void OnBonusVideoResult(RewardedOutcome outcome);
    void PayBonus(int64_t amount);
    void BonusStateDone();
    void Blink(engine::ui::Text* label);
    void CheckAnimation(engine::ui::Image& image);
    void OpenCheck(engine::ui::Image* image, engine::Animator* animator);
    int CompletedLevel() const;
    int CurrentLevel() const;

    std::vector<engine::Ref<engine::Transform>> _allMechanicStates;
    engine::Ref<Game::UI::ColorState::ProgressController> _progressController;
    Game::User::UserDataManager* _userDataManager = nullptr;
    Game::Managers::GameEvents* _gameEvents = nullptr;
    Game::Managers::LevelManager* _levelManager = nullptr;
    Game::Managers::GameManager* _gameManager = nullptr;
    Game::Controllers::FligranMachineController* _fligranMachineController = nullptr;
    HudServices* _services = nullptr;
    engine::RoutineHandle _badgeTimer;
    int _activeMarker = -1;
    bool _moneyCatchScreenShown = false;
    /// The highest count floated this round: a bundle rocking on the rim floats nothing new.
    int _bonusCountFloated = 0;
    struct FloatingAmount {
        engine::Ref<Game::Controllers::MoneyTextAnimation> Animation;
        std::vector<engine::Ref<engine::ui::Text>> Texts;
        glm::vec3 Home{0.0f};  // where a new one stands before it is placed
    };
    std::vector<FloatingAmount> _floatingAmounts;
    std::vector<Game::Controllers::FloatingAmountPlacement::Box> _floatingBoxes;  // the ones shown, kept
    /// Floating amounts made when the round's screen opens, so catches reuse them instead of
    /// building labels mid-round; a round that needs more still makes them.
    static constexpr size_t kFloatingAmountsAhead = 6;
    /// Builds one floating amount under the bonus view and keeps it; null when the template
    /// has no animation (its object is then returned through `go`).
    FloatingAmount* AddFloatingAmount(engine::GameObject*& go);
    bool _bonusFloatRight = false;
    glm::ivec2 _bannerLaidOutFor{-1, -1};
    /// Bottom-anchored pieces with their authored height above the bottom edge.
    std::vector<std::pair<engine::Ref<engine::ui::RectTransform>, float>> _aboveBanner;
    Game::Rules::BonusPayout _bonusPayout;
    int64_t _lastBonusPaid = 0;
    /// Counts bonus screens, so a timer of an earlier one does nothing on a later one.
    int _bonusShowId = 0;
};

}  // namespace Game::Views
