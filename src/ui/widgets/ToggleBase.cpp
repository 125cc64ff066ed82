/*
 * Flips a flag on each click of the neighbouring ButtonBase and slides the knob to the mark of the
 * new state while the label goes to the opposite one. SetState reports first and animates
 * afterwards.
 */
#include "ui/widgets/ToggleBase.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "ui/widgets/ButtonBase.h"

namespace Game::UI {

void ToggleBase::Awake() {
    // Only the flag is set here; nothing is drawn or reported.
    _state = true;
    if (auto* button = gameObject().GetComponent<ButtonBase>())
        button->OnClickEvent += engine::Delegate<>::Bind(this, &ToggleBase::OnClicked);
}

void ToggleBase::OnClicked() {
    SetState(!_state, 1.0f);
}

void ToggleBase::SetState(bool state, float time) {
    _state = state;
    OnStateChanged.Invoke(state);
    // Ends the previous slide before new targets are joined.
    _sequence.Kill();
    engine::Transform* knob = _toggleObject.Get();
    engine::Transform* knobMark = (state ? _onTransform : _offTransform).Get();
    engine::Transform* labelMark = (state ? _offTransform : _onTransform).Get();
    engine::ui::Text* label = _onOffText.Get();
    _sequence = engine::tween::NewSequence(this);
    // A time of 0.5 makes this slide last 0.1 s.
    if (knob && knobMark)
        _sequence.Join(engine::tween::Move(*knob, knobMark->position(), kMoveDuration * time));
    if (label && labelMark) {
        engine::Ref<engine::ui::Text> labelRef = label;
        const char* word = state ? "ON" : "OFF";
        // The old word travels with the label and changes on arrival.
        _sequence.Join(engine::tween::Move(label->transform(), labelMark->position(), kMoveDuration * time)
                           .OnComplete([labelRef, word] {
                               if (labelRef) labelRef->text = word;
                           }));
    }
    if (knob)
        if (auto* image = knob->gameObject().GetComponent<engine::ui::Image>())
            image->sprite = state ? _toggleOnSprite : _toggleOffSprite;
}

}  // namespace Game::UI
