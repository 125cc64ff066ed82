#pragma once
#include <vector>

#include "engine/core/Container.h"
#include "ui/popup/PopupBase.h"
#include "ui/popup/StoreLinks.h"
#include "ui/widgets/ButtonBase.h"

namespace Game::UI::Popup {

/// Asks the player to rate the game: five stars pop in, then "rate" opens the store page and
/// "later" closes the dialog.
class RateUsPopup : public PopupSystem::PopupBase {
public:
    static constexpr const char* kLogName = "Game.UI.Popup.RateUsPopup";
    static constexpr float kStarDuration = 0.3f;
    static constexpr float kButtonDuration = 0.2f;
    static constexpr float kDelay = 0.02f;

    PopupSystem::PopupType PopupType() const override { return PopupSystem::PopupType::RateUs; }

    std::vector<engine::Ref<engine::Transform>> _starList;
    engine::Ref<ButtonBase> _rateUsButton;
    engine::Ref<ButtonBase> _laterButton;

    void OnInstaller(engine::Container& container);
    void Show(Callback callback, const Parameters& parameters) override;

    void Rate();
    void Later();

private:
    engine::Sequence _animationTweenRateUS;
    StoreLinks _links;
};

}  // namespace Game::UI::Popup
