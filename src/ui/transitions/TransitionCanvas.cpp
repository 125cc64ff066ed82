/*
 * Fades a cover image in and out around a scene change, using one tween slot for both directions.
 * Starting either fade kills the one in progress, so two fades never compete for the image's
 * opacity. Without an image a timed wait takes the fade's place, so callbacks still come after the
 * same duration.
 */
#include "ui/transitions/TransitionCanvas.h"

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiTweens.h"

namespace Game::UI {

void TransitionCanvas::OnInstaller() {
    // Only an object without a parent is marked to survive scene loads here; a nested one depends
    // on its parent.
    if (!transform().parent()) engine::DontDestroyOnLoad(&gameObject());
    _image = gameObject().GetComponentInChildren<engine::ui::Image>(true);
    if (!_image) LogSystem::LogManager::LogWarning(kLogName, "No cover image; transitions only wait");
    gameObject().SetActive(false);
}

// The duration is read when a fade is created, so set it before calling Show or Hide. Returning
// the object allows SetDuration(0.5f).Show().
TransitionCanvas& TransitionCanvas::SetDuration(float duration) {
    _animationDuration = duration;
    return *this;
}

void TransitionCanvas::Show(Callback OnComplete) {
    engine::ui::Image* image = _image.Get();
    // Cleared before the object is activated, so a cover left opaque does not flash up before the
    // fade begins.
    if (image) image->SetAlpha(0.0f);
    gameObject().SetActive(true);
    _anim.Kill();
    if (image) {
        _anim = engine::tween::Fade(*image, 1.0f, _animationDuration);
    } else {
        _anim = engine::tween::DelayedCall(
            _animationDuration, [] {}, this);
    }
    _anim.OnComplete([OnComplete = std::move(OnComplete)] {
        if (OnComplete) OnComplete();
    });
}

void TransitionCanvas::Hide(Callback OnComplete) {
    _anim.Kill();
    // The opacity is not reset here, so hiding halfway through a fade-in carries on from the
    // half-covered state.
    engine::ui::Image* image = _image.Get();
    if (image) {
        _anim = engine::tween::Fade(*image, 0.0f, _animationDuration);
    } else {
        _anim = engine::tween::DelayedCall(
            _animationDuration, [] {}, this);
    }
    engine::Ref<TransitionCanvas> self = this;
    _anim.OnComplete([self, OnComplete = std::move(OnComplete)] {
        if (OnComplete) OnComplete();
        // Looked up only after the callback, which may have destroyed the canvas. Deactivation
        // comes last, so listeners still find the object active.
        TransitionCanvas* t = self.Get();
        if (!t) return;
        t->OnHideCompleted.Invoke();
        t->gameObject().SetActive(false);
    });
}

}  // namespace Game::UI
