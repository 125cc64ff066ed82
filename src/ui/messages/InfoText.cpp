/*
 * Shows one line of text as a timed sequence that slides it in, holds it, fades it and then
 * deactivates the object. Show and ShowMessage both end in Play and differ in where the text comes
 * from and how long it is held. OnInstaller comes first: it publishes the shared instance and
 * leaves the object inactive, and Play reads that active state to tell whether a message is still
 * up.
 */
#include "ui/messages/InfoText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiTweens.h"
#include "feedback/HapticManager.h"

namespace Game::UI {

const char* InfoText::TextOf(Type type) {
    switch (type) {
        case Type::NoRewarded:
            return "Video can't be loaded at this time.";
        case Type::CheckConnection:
            return "Check your internet connection!";
        case Type::InsufficientFunds:
            return "You don't have enough money!";
        case Type::NoReward:
            return "The video didn't finish: no reward.";
    }
    // Reached by a number cast to Type that matches no enumerator.
    return "";
}

void InfoText::OnInstaller() {
    _instance = this;
    if (!transform().parent()) engine::DontDestroyOnLoad(&gameObject());
    if (!_textRect && _text) _textRect = engine::ui::RectOf(_text->gameObject());
    gameObject().SetActive(false);
}

void InfoText::Show(Type type) {
    Play(TextOf(type), kHoldDuration);
}

void InfoText::ShowMessage(const std::string& text) {
    Play(text, kLongHoldDuration);
}

void InfoText::Play(const std::string& text, float hold) {
    // _prevText outlives its message, so the active check is what lets the same text appear again
    // after it has faded.
    if (gameObject().activeSelf() && text == _prevText) return;
    _prevText = text;
    if (_text) _text->text = text;
    if (_textRect) _textRect->SetAnchoredPosition({0.0f, kStartY});
    if (_canvasGroup) _canvasGroup->alpha = 1.0f;
    // An older sequence left running would deactivate the object in the middle of the new message.
    _anim.Kill();
    _anim = engine::tween::NewSequence(this);
    if (_textRect)
        _anim.Append(
            engine::tween::AnchorPos(*_textRect, {_textRect->anchoredPosition().x, 0.0f}, kSlideDuration));
    else
        _anim.AppendInterval(kSlideDuration);
    // Intervals replace a missing rect or canvas group, so the timing holds either way: 0.4 + 0.5
    // + 0.4 = 1.3 s for Show, 4.8 s for ShowMessage.
    _anim.AppendInterval(hold);
    if (_canvasGroup)
        _anim.Append(engine::tween::Fade(*_canvasGroup, 0.0f, kFadeDuration));
    else
        _anim.AppendInterval(kFadeDuration);
    engine::Ref<engine::GameObject> self = &gameObject();
    _anim.OnComplete([self] {
        if (self) self->SetActive(false);
    });
    gameObject().SetActive(true);
    Game::Managers::HapticManager::Warning();
}

}  // namespace Game::UI
