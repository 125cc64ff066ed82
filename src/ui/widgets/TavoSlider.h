#pragma once
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/ui/RectTransform.h"

namespace Game::UI {

/// A bar that fills from the left by pulling its right edge in; hidden at zero.
class TavoSlider : public engine::Component {
public:
    engine::Multicast<float> OnValueChanged;

    /// Clamps to [0, 1], redraws and reports the clamped value.
    void SetValue(float value);
    float GetValue() const { return Value; }

private:
    float _sliderWidth = 0.0f;
    engine::Ref<engine::ui::RectTransform> _rectTransform;
    float Value = 0.0f;
};

}  // namespace Game::UI
