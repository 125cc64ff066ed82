/*
 * Runs the rating dialog: stars that light up to the chosen one, a button that opens the store
 * page and one that puts the question off. OnInstaller connects the buttons, and each opening
 * starts with no star lit. The entrance differs from the base dialog's: the root stands at full
 * size while the stars and buttons grow in on a sequence of their own.
 */
#include "ui/popup/RateUsPopup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "ui/popup/PopupController.h"

namespace Game::UI::Popup {

void RateUsPopup::OnInstaller(engine::Container& container) {
    // The links are copied, so the container's object is not needed later; with none registered,
    // _links keeps the value it had.
    if (StoreLinks* links = container.TryResolve<StoreLinks>()) _links = *links;
    if (ButtonBase* b = _rateUsButton.Get())
        b->OnClickEvent = engine::Delegate<>::Bind(this, &RateUsPopup::Rate);
    if (ButtonBase* b = _laterButton.Get())
        b->OnClickEvent = engine::Delegate<>::Bind(this, &RateUsPopup::Later);
    engine::Ref<RateUsPopup> self = this;
    for (size_t i = 0; i < _starList.size(); ++i) {
        engine::Transform* star = _starList[i].Get();
        ButtonBase* button = star ? star->gameObject().GetComponent<ButtonBase>() : nullptr;
        if (!button) continue;
        // Ratings follow the position in the list, so a skipped entry does not renumber the stars
        // after it.
        const int stars = static_cast<int>(i) + 1;
        button->OnClickEvent = engine::Delegate<>([self, stars] {
            if (self) self->SelectStars(stars);
        });
    }
}

void RateUsPopup::SelectStars(int stars) {
    // Keeps the rating within the list: with five entries, 7 becomes 5 and -1 becomes 0. A rating
    // of 3 then lights indices 0 to 2.
    _selectedStars = std::clamp(stars, 0, static_cast<int>(_starList.size()));
    for (size_t i = 0; i < _starList.size(); ++i) {
        engine::Transform* star = _starList[i].Get();
        engine::ui::Image* image = star ? star->gameObject().GetComponent<engine::ui::Image>() : nullptr;
        if (image) image->color = static_cast<int>(i) < _selectedStars ? kLitColor : kUnlitColor;
    }
}

// The base Show is not called, so its preparations are repeated here: fitting the background,
// clearing the hide flag and stopping a running close.
void RateUsPopup::Show(Callback callback, const Parameters&) {
    FitBackground();
    IsHideAnimationStarted = false;
    SelectStars(0);  // the player's own rating, not one we suggest
    // The base Hide leaves the root at scale 0, which would keep everything inside it invisible.
    transform().SetLocalScale(glm::vec3(1.0f));
    // Stars and buttons are shrunk before the object is activated, so they are not seen at full
    // size ahead of the delay.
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
            _animationTweenRateUS.Insert(0.0f, engine::tween::Scale(*star, 1.0f, kStarDuration)
                                                   .SetDelay(kDelay)
                                                   .SetEase(engine::Ease::OutBack));
    // Inserted at time 0 like the stars, so both groups start together after kDelay.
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

// The chosen number of stars plays no part here, and the dialog stays open.
void RateUsPopup::Rate() {
    StoreLinks::Open(_links.StorePageUrl());
}

void RateUsPopup::Later() {
    // Closing through the controller keeps its queue and dimmer in step; hiding directly is for a
    // dialog that was never registered.
    if (PopupSystem::PopupController* c = popupController())
        c->HidePopup(PopupSystem::PopupType::RateUs);
    else
        Hide(nullptr);
}

}  // namespace Game::UI::Popup
