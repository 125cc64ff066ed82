#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine::ui {
class Image;
}

namespace Game::UI::Popup {

/// The splash: the logo swells slightly, fades in, holds and fades out, then the scene at
/// build position 1 loads.
class SplashLogoPopup : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.UI.Popup.SplashLogoPopup";
    static constexpr float kDuration = 2.4f;

    engine::Ref<engine::Transform> _logo;
    /// The logo's image (faded); found on _logo when not set.
    engine::Ref<engine::ui::Image> _logoImage;
    /// The build position loaded next: the one after the splash.
    int NextBuildIndex = 1;

    void Start() override;
};

}  // namespace Game::UI::Popup
