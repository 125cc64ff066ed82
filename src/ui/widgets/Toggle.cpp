/*
 * Keeps one on/off flag and derives the whole look from it in Draw. A tap arrives through the
 * inherited OnClickEvent, is turned into Set with the opposite state, and is reported after the
 * redraw has begun.
 */
#include "ui/widgets/Toggle.h"

#include <cstdio>

#include "core/LogManager.h"
#include "engine/core/GameObject.h"

namespace Game::UI::Helpers {

void Toggle::Awake() {
    // Must come before Draw, which paints the image with _defaultColor while the state is off.
    if (engine::ui::Image* image = _toggleImage.Get()) _defaultColor = image->color;
    _isEnable = false;
    Draw(false);
    OnClickEvent += engine::Delegate<>::Bind(this, &Toggle::OnClicked);
}

void Toggle::OnClicked() {
    Set(!_isEnable, true);
}

void Toggle::Set(bool isEnable, bool fireCallback) {
    _isEnable = isEnable;
    Draw(true);
    if (fireCallback) OnStateChanged.Invoke(_isEnable);
}

void Toggle::Draw(bool animated) {
    // Stops a slide still running, so that two tweens never pull the knob towards different marks.
    _animationSequence.Kill();
    if (engine::GameObject* on = _onText.Get()) on->SetActive(_isEnable);
    if (engine::GameObject* off = _offText.Get()) off->SetActive(!_isEnable);
    if (engine::ui::Image* image = _toggleImage.Get()) {
        image->sprite = _isEnable ? _toggleOnImage : _toggleOffImage;
        image->color = _isEnable ? _onColor : _defaultColor;
    }
    engine::Transform* knob = _toggleGroup.Get();
    engine::Transform* mark = (_isEnable ? _onPosition : _offPosition).Get();
    // Without a knob or mark the labels, picture and colour have still been updated.
    if (!knob || !mark) return;
    const glm::vec3 target = mark->position();
    if (!animated) {
        knob->SetPosition(target);
        return;
    }
    // Held as a Ref because the mark may be gone when the slide ends.
    engine::Ref<engine::Transform> onMark = _onPosition;
    _animationSequence = engine::tween::NewSequence(this);
    _animationSequence.Append(engine::tween::Move(*knob, target, kMoveDuration)).OnComplete([onMark] {
        glm::vec3 p = onMark ? onMark->position() : glm::vec3(0.0f);
        char buf[96];
        std::snprintf(buf, sizeof buf, "OnComplete: (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
        LogSystem::LogManager::Log(kLogName, buf);
    });
}

}  // namespace Game::UI::Helpers
