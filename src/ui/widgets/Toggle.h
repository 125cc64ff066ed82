#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "ui/widgets/ButtonBase.h"

namespace Game::UI::Helpers {

/// An on/off button: a tap flips it; the knob slides between two marks and the picture,
/// colour and label follow the state.
class Toggle : public ButtonBase {
public:
    static constexpr const char* kLogName = "Game.UI.Helpers.Toggle";
    static constexpr float kMoveDuration = 0.2f;

    engine::Ref<engine::Transform> _onPosition;
    engine::Ref<engine::Transform> _offPosition;
    engine::Ref<engine::GameObject> _onText;
    engine::Ref<engine::GameObject> _offText;
    glm::vec4 _onColor{1.0f};
    glm::vec4 _defaultColor{1.0f};
    engine::Ref<engine::Transform> _toggleGroup;
    engine::Ref<engine::ui::Image> _toggleImage;
    std::shared_ptr<engine::Sprite> _toggleOnImage;
    std::shared_ptr<engine::Sprite> _toggleOffImage;
    /// Kept for scenes that author it; the look does not use it.
    engine::Ref<engine::ui::Image> _toggleIcon;

    /// Raised with the new state after a tap, or a Set that asks for it.
    engine::Multicast<bool> OnStateChanged;

    void Awake() override;
    /// Switches to `isEnable` with the knob animated; raises OnStateChanged when asked.
    void Set(bool isEnable, bool fireCallback);
    bool IsEnable() const { return _isEnable; }

private:
    void Draw(bool animated);
    void OnClicked();

    bool _isEnable = false;
    engine::Sequence _animationSequence;
};

}  // namespace Game::UI::Helpers
