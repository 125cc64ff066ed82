#include "ui/widgets/ButtonBase.h"

#include "feedback/HapticManager.h"

void ButtonBase::Start() {
    _firstScale = 1.0f;
}

float ButtonBase::FirstScale() {
    if (_firstScale == 0.0f) _firstScale = 1.0f;
    return _firstScale;
}

void ButtonBase::PressStart() {
    if (!Enable || _isPressed) return;
    OnPointerEnterEvent.Invoke();
    _isPressed = true;
    _tween.Kill();
    if (engine::Transform* t = AnimationObject.Get())
        _tween = engine::tween::Scale(*t, kPressedScale * FirstScale(), kPressDuration);
}

void ButtonBase::ReleasePress() {
    if (!_isPressed) return;
    _isPressed = false;
    _tween.Kill();
    if (engine::Transform* t = AnimationObject.Get())
        _tween = engine::tween::Scale(*t, FirstScale(), kPressDuration);
}

void ButtonBase::PressExit() {
    OnPointerExitEvent.Invoke();
    ReleasePress();
}

bool ButtonBase::IsClickable() const {
    return isActiveAndEnabled() && Enable && static_cast<bool>(OnClickEvent);
}

bool ButtonBase::Click() {
    if (!isActiveAndEnabled()) return false;
    if (!Enable) {
        OnClickNotEnable.Invoke();
        return false;
    }
    ReleasePress();
    Game::Managers::HapticManager::Selection();
    OnClickEvent.Invoke();
    return true;
}

// Hidden mid-press or mid-release (a tap that closes its own popup): rest at full size, or the
// button would come back shrunk the next time it is shown.
void ButtonBase::OnDisable() {
    _tween.Kill();
    _isPressed = false;
    if (engine::Transform* t = AnimationObject.Get()) t->SetLocalScale(glm::vec3(FirstScale()));
}

void ButtonBase::OnPointerDown(engine::ui::PointerEventData&) {
    PressStart();
}

// A mouse hovering over the button is not a press; only a held pointer entering is.
void ButtonBase::OnPointerEnter(engine::ui::PointerEventData& e) {
    if (e.pressed) PressStart();
}

void ButtonBase::OnPointerExit(engine::ui::PointerEventData&) {
    PressExit();
}

void ButtonBase::OnPointerClick(engine::ui::PointerEventData&) {
    Click();
}
