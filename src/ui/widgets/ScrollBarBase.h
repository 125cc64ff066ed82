#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

/// A vertical bar whose knob is dragged between the bar's top and bottom; 0 is the top.
class ScrollBarBase : public engine::Component, public engine::ui::IDragHandler {
public:
    engine::Ref<engine::ui::RectTransform> _scrollbarHandler;
    engine::Multicast<float> OnValueChanged;

    float Value() const { return _value; }
    /// Clamps to [0, 1] and redraws; does not report.
    void SetValue(float value);
    void UpdateUI();

    void OnDrag(engine::ui::PointerEventData& e) override;

private:
    void RefreshEnds();

    float _value = 0.0f;
    glm::vec3 _topPoint{0.0f};
    glm::vec3 _bottomPoint{0.0f};
};
