#pragma once
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/ui/EventHandlers.h"

/// The game's tappable control: shrinks its animation object while held, plays the selection
/// haptic on a click, and reports clicks on a disabled button separately.
class ButtonBase : public engine::Component,
                   public engine::ui::IPointerDownHandler,
                   public engine::ui::IPointerEnterHandler,
                   public engine::ui::IPointerExitHandler,
                   public engine::ui::IPointerClickHandler {
public:
    static constexpr const char* kLogName = "ButtonBase";
    static constexpr float kPressedScale = 0.9f;
    static constexpr float kPressDuration = 0.2f;

    engine::Multicast<> OnClickEvent;
    engine::Multicast<> OnClickNotEnable;
    engine::Multicast<> OnPointerEnterEvent;
    engine::Multicast<> OnPointerExitEvent;
    /// Kept for screens that subscribe to it; nothing raises it.
    engine::Multicast<> OnDownEvent;

    /// The part that shrinks when pressed; may be empty.
    engine::Ref<engine::Transform> AnimationObject;
    bool Enable = true;

    /// The press as a touch screen reports it (pointer goes down on the button).
    void PressStart();
    /// The pointer left the button (the press, if any, springs back).
    void PressExit();
    /// Press and release on the button: the same path as a tap (bots, tests). True when the click
    /// was taken; a hidden or switched-off button takes none, a disabled one reports it instead.
    bool Click();
    /// Shown, its component on, `Enable` set and someone listening.
    bool IsClickable() const;
    bool isPressed() const { return _isPressed; }

    void Start() override;
    void OnDisable() override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;
    void OnPointerClick(engine::ui::PointerEventData& e) override;

protected:
    void ReleasePress();
    float FirstScale();

    bool _isPressed = false;
    engine::Tween _tween;
    float _firstScale = 1.0f;
};
