#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Container.h"
#include "ui/popup/PopupBase.h"
#include "ui/popup/StoreLinks.h"
#include "ui/widgets/ButtonBase.h"

namespace Game::UI::Popup {

/// Asks the player to rate the game: five unlit stars pop in, a tapped star lights itself and
/// the ones before it, "rate" opens the store page and "later" closes the dialog.
class RateUsPopup : public PopupSystem::PopupBase {
public:
    static constexpr const char* kLogName = "Game.UI.Popup.RateUsPopup";
    static constexpr float kStarDuration = 0.3f;
    static constexpr float kButtonDuration = 0.2f;
    static constexpr float kDelay = 0.02f;
    static constexpr glm::vec4 kLitColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 kUnlitColor{0.42f, 0.4f, 0.5f, 0.55f};

    PopupSystem::PopupType PopupType() const override { return PopupSystem::PopupType::RateUs; }

    std::vector<engine::Ref<engine::Transform>> _starList;
    engine::Ref<ButtonBase> _rateUsButton;
    engine::Ref<ButtonBase> _laterButton;

    void OnInstaller(engine::Container& container);
    void Show(Callback callback, const Parameters& parameters) override;

    void Rate();
    void Later();
    /// Lights the first `stars` stars (0 lights none).
    void SelectStars(int stars);
    int selectedStars() const { return _selectedStars; }

private:
    engine::Sequence _animationTweenRateUS;
    StoreLinks _links;
    int _selectedStars = 0;
};

}  // namespace Game::UI::Popup
