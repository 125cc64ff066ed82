#include "ui/widgets/TavoSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace Game::UI {

void TavoSlider::SetValue(float value) {
    if (!_rectTransform) _rectTransform = engine::ui::RectOf(gameObject());
    engine::ui::RectTransform* rt = _rectTransform.Get();
    // Measure at full width each time, so a resized parent never leaves a stale width.
    rt->SetOffsetMax({0.0f, rt->offsetMax().y});
    _sliderWidth = rt->rect().width;
    value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    gameObject().SetActive(value != 0.0f);
    rt->SetOffsetMax({-(1.0f - value) * _sliderWidth, rt->offsetMax().y});
    Value = value;
    OnValueChanged.Invoke(value);
}

}  // namespace Game::UI
