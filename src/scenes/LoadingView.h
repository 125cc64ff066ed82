#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <functional>
#include <vector>

namespace engine::ui {
class Text;
}
namespace Game::UI {
class TavoSlider;
}

namespace Game::Views {

/// The loading screen: a fixed 1.2 s bar (the engine's own progress is not shown), then the game.
class LoadingView : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Views.LoadingView";
    static constexpr float kDelay = 0.2f;
    static constexpr float kFillDuration = 1.0f;

    engine::Ref<Game::UI::TavoSlider> _slider;
    engine::Ref<engine::ui::Text> _loadingValueText;
    /// Run once the bar's wait has begun, one a frame so that no frame of the bar is long: loading
    /// done here costs the player nothing. Each returns whether it is done; one that is not (a long
    /// read taken in parts) runs again the next frame. The game scene starts building after the last.
    std::vector<std::function<bool()>> WhileWaiting;

    void Start() override;

private:
    void Show(float value);
    engine::Routine LoadWhileWaiting();
    bool _barFull = false;
};

}  // namespace Game::Views
