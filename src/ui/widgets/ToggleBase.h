#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"

namespace Game::UI {

/// A switch whose knob and ON/OFF label trade places. It listens to the ButtonBase on its own
/// object for taps.
class ToggleBase : public engine::Component {
public:
    static constexpr float kMoveDuration = 0.2f;

    engine::Ref<engine::Transform> _onTransform;
    engine::Ref<engine::Transform> _offTransform;
    engine::Ref<engine::Transform> _toggleObject;
    std::shared_ptr<engine::Sprite> _toggleOnSprite;
    std::shared_ptr<engine::Sprite> _toggleOffSprite;
    engine::Ref<engine::ui::Text> _onOffText;
    /// Authored on some scenes; the look does not use them.
    glm::vec4 _activeColor{1.0f};
    glm::vec4 _disableColor{1.0f};

    engine::Multicast<bool> OnStateChanged;

    void Awake() override;
    /// Sets and reports the state; `time` scales the 0.2 s slide (0 jumps).
    void SetState(bool state, float time);
    bool State() const { return _state; }

private:
    void OnClicked();

    bool _state = true;
    engine::Sequence _sequence;
};

}  // namespace Game::UI
