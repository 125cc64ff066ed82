/*
 * Opens and closes a dialog by scaling its root between 0 and the scale remembered in
 * OnInitialize. Show and Hide share one tween, and each kills the other's before starting its own,
 * so the latest call decides how the dialog ends up. IsHideAnimationStarted is set by Hide and
 * stays set until the next Show clears it.
 */
#include "ui/popup/PopupBase.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "ui/popup/PopupController.h"

namespace PopupSystem {

void PopupBase::SetController(PopupController* controller) {
    _popupController = controller;
}

PopupController* PopupBase::popupController() const {
    return _popupController.Get();
}

void PopupBase::OnInitialize() {
    // Only x is kept and later applied to all axes, so dialogs are expected to be scaled
    // uniformly.
    _firstScale = transform().localScale().x;
}

void PopupBase::FitBackground() {
    engine::ui::RectTransform* background = _backgroundObject.Get();
    if (!background) return;
    auto* canvas = gameObject().GetComponentInParent<engine::ui::Canvas>();
    if (!canvas) return;
    const engine::ui::Rect r = engine::ui::RectOf(canvas->gameObject())->rect();
    background->SetSizeDelta({r.width, r.height});
}

void PopupBase::Show(Callback callback, const Parameters&) {
    FitBackground();
    // A dialog authored at scale 0 would otherwise animate from 0 to 0 and never be seen.
    if (_firstScale == 0.0f) _firstScale = 1.0f;
    IsHideAnimationStarted = false;
    transform().SetLocalScale(glm::vec3(0.0f));
    // A close still in progress would deactivate the dialog after it has reopened.
    _animationTween.Kill();
    gameObject().SetActive(true);
    engine::Ref<PopupBase> self = this;
    _animationTween = engine::tween::NewSequence(this);
    // HideDuration times the opening as well as the closing.
    _animationTween
        .Append(engine::tween::Scale(transform(), _firstScale, HideDuration).SetEase(_showEaseType()))
        .OnComplete([self, callback = std::move(callback)] {
            // The dialog may be destroyed before the tween ends, hence the check; the callback
            // does not depend on it.
            if (PopupBase* p = self.Get()) p->IsActive = true;
            if (callback) callback();
        });
}

void PopupBase::Hide(Callback callback) {
    if (IsHideAnimationStarted) return;
    IsHideAnimationStarted = true;
    _animationTween.Kill();
    engine::Ref<PopupBase> self = this;
    _animationTween = engine::tween::NewSequence(this);
    _animationTween.Append(engine::tween::Scale(transform(), 0.0f, HideDuration).SetEase(_hideEaseType()))
        .OnComplete([self, callback = std::move(callback)] {
            if (PopupBase* p = self.Get()) {
                // Deactivated before the callback runs, so the callback already finds the dialog
                // closed.
                p->gameObject().SetActive(false);
                p->IsActive = false;
            }
            if (callback) callback();
        });
}

}  // namespace PopupSystem
