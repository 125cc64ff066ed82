#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Container.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "hud/HudServices.h"
#include "model/Mechanics.h"
#include "ui/popup/PopupBase.h"
#include "ui/widgets/ButtonBase.h"

namespace Game::Managers {
class LevelManager;
class GameEvents;
class ResourceManager;
}  // namespace Game::Managers
namespace Game::User {
class UserDataManager;
}
namespace Game::Controllers {
class LevelImageController;
}
namespace Game::Views {
class GameView;
}
namespace PopupSystem {
class PopupController;
}
namespace Helpers::Ads {
class AdManager;
}

namespace Game::UI::Popup {

/// The end-of-day dialog: fills the bar towards the next machine, pays the day's money (plain, or
/// three times for a video) exactly once, saves, then picks what comes next.
class SuccessPopup : public PopupSystem::PopupBase {
public:
    static constexpr const char* kLogName = "Game.UI.Popup.SuccessPopup";

    PopupSystem::PopupType PopupType() const override { return PopupSystem::PopupType::Success; }
    void OnInstaller(engine::Container& container);
    void Show(Callback callback, const Parameters& parameters) override;

    /// The gift ids in the order they are given.
    std::vector<int32_t> GiftItemDatas() const { return _giftItemDatas; }

    // Operations for the autoplay bot; each goes through the same path as a tap on the button.
    bool IsShown() const;
    bool CollectButtonReady() const;
    bool VideoButtonReady() const;
    bool Collect();
    bool WatchVideo();
    /// A payout has started in this showing (further taps are ignored).
    bool PayoutStarted() const { return _payoutStarted; }

    // Scene references, set by the popup builder.
    engine::Ref<engine::ui::Text> _totalValueText;
    engine::Ref<engine::ui::Text> _totalRewardedText;
    engine::Ref<ButtonBase> _earnButton;
    engine::Ref<engine::ui::Image> _progressActiveImage;
    engine::Ref<engine::ui::Image> _progressPassiveImage;
    engine::Ref<engine::Transform> _buttonArea;
    engine::Ref<ButtonBase> _skipButton;
    engine::Ref<engine::ui::Text> _percentageText;
    engine::Ref<engine::Animator> _moneyAnimator;
    engine::Ref<engine::Transform> _particleBarLoop;
    engine::Ref<engine::ui::Image> _particleBackMask;
    engine::Ref<engine::ui::Slider> _referanceSlider;
    engine::Ref<engine::ui::Image> _whiteLineMask;
    engine::Ref<engine::ui::Text> _levelCompletedText;
    std::vector<int32_t> _giftItemDatas;

private:
    void ShowAfterAd();
    void DefineNextMechanic();
    void EnableButtonArea();
    void ShowRewardedAd();
    void OnRewardedResult(Game::Views::RewardedOutcome result);
    void OnEarnButtonClicked();
    void OnRewardedEarned();
    void Payout(int64_t reward);
    void StateDone();
    void SetButtonsEnabled(bool skip, bool earn);
    int CompletedLevel() const;
    int CurrentLevel() const;

    Game::User::UserDataManager* _userDataManager = nullptr;
    Game::Managers::GameEvents* _gameEvents = nullptr;
    Game::Managers::LevelManager* _levelManager = nullptr;
    Game::Controllers::LevelImageController* _levelImageController = nullptr;
    Game::Views::GameView* _gameView = nullptr;
    Helpers::Ads::AdManager* _adManager = nullptr;
    Game::Managers::ResourceManager* _resourceManager = nullptr;
    PopupSystem::PopupController* _popupController = nullptr;
    Game::Views::HudServices* _services = nullptr;
    System::Mechanics _nextMechanic = System::Mechanics::None;
    Callback _showCallback;
    Parameters _showParameters;
    std::vector<engine::RoutineHandle> _timers;
    bool _payoutStarted = false;
    bool _videoRunning = false;
    int _showId = 0;
};

}  // namespace Game::UI::Popup
