#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

/// A switch moved by frame updates: a tap (Switching) or a drag on its handle sends the handle
/// across. Every instance shares one progress value, so two switches moving at once finish early.
class ToggleController : public engine::Component {
public:
    bool isOn = false;
    std::shared_ptr<engine::Sprite> toggleOnBGImage;
    std::shared_ptr<engine::Sprite> toggleOffBGImage;
    engine::Ref<engine::ui::Image> toggleBgImage;
    engine::Ref<engine::ui::RectTransform> toggle;
    engine::Ref<engine::ui::RectTransform> handle;
    float handleSize = 0.0f;
    float onPosX = 0.0f;
    float offPosX = 0.0f;
    /// Authored on the scenes; the travel does not use it.
    float handleOffset = 0.0f;
    /// Progress per second.
    float speed = 4.0f;
    static inline float t = 0.0f;
    bool switching = false;

    /// Measures the rectangles at the end of the frame and draws the resting state.
    void SetupToggle();
    void Switching();
    /// One frame of travel away from `toggleStatus`.
    void Toggle(bool toggleStatus);
    /// Bound from some scenes' events; does nothing.
    void DoYourStaff() {}

    void Update() override;
};

/// The handle of a ToggleController: a drag that begins on it starts the switch.
class ToggleButton : public engine::Component,
                     public engine::ui::IBeginDragHandler,
                     public engine::ui::IDragHandler {
public:
    engine::Ref<ToggleController> toggle;

    void Awake() override;
    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData&) override {}
};
