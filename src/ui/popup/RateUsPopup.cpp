#include "ui/popup/RateUsPopup.h"

#include "engine/core/GameObject.h"
#include "ui/popup/PopupController.h"

namespace Game::UI::Popup {

void RateUsPopup::OnInstaller(engine::Container& container) {
    if (StoreLinks* links = container.TryResolve<StoreLinks>()) _links = *links;
    if (ButtonBase* b = _rateUsButton.Get()) b->OnClickEvent = engine::Delegate<>::Bind(this, &RateUsPopup::Rate);
    if (ButtonBase* b = _laterButton.Get()) b->OnClickEvent = engine::Delegate<>::Bind(this, &RateUsPopup::Later);
}

void RateUsPopup::Show(Callback callback, const Parameters&) {
    FitBackground();
    IsHideAnimationStarted = false;
    transform().SetLocalScale(glm::vec3(1.0f));
    for (auto& star : _starList)
        if (star) star->SetLocalScale(glm::vec3(0.0f));
    if (_rateUsButton) _rateUsButton->transform().SetLocalScale(glm::vec3(0.0f));
    if (_laterButton) _laterButton->transform().SetLocalScale(glm::vec3(0.0f));
    gameObject().SetActive(true);
    _animationTween.Kill();  // a close still running would hide the dialog under the new opening
    _animationTweenRateUS.Kill();
    _animationTweenRateUS = engine::tween::NewSequence(this);
    for (auto& star : _starList)
        if (star)
            _animationTweenRateUS.Insert(
                0.0f, engine::tween::Scale(*star, 1.0f, kStarDuration).SetDelay(kDelay).SetEase(engine::Ease::OutBack));
    for (ButtonBase* b : {_rateUsButton.Get(), _laterButton.Get()})
        if (b)
            _animationTweenRateUS.Insert(0.0f, engine::tween::Scale(b->transform(), 1.0f, kButtonDuration)
                                                   .SetDelay(kDelay)
                                                   .SetEase(engine::Ease::OutBack));
    _animationTweenRateUS.AppendInterval(0.0f);
    engine::Ref<RateUsPopup> self = this;
    _animationTweenRateUS.OnComplete([self, callback = std::move(callback)] {
        if (RateUsPopup* p = self.Get()) p->IsActive = true;
        if (callback) callback();
    });
}

void RateUsPopup::Rate() { StoreLinks::Open(_links.StorePageUrl()); }

void RateUsPopup::Later() {
    if (PopupSystem::PopupController* c = popupController()) c->HidePopup(PopupSystem::PopupType::RateUs);
    else Hide(nullptr);
}

}  // namespace Game::UI::Popup
