#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ease.h"
#include "engine/core/Tween.h"
#include "engine/ui/RectTransform.h"
#include "ui/popup/PopupType.h"

namespace PopupSystem {

class PopupController;

/// Base of the dialogs the popup controller opens and closes: grows in with a bounce and
/// shrinks away, reporting when each is done.
class PopupBase : public engine::Component {
public:
    using Callback = std::function<void()>;
    using Parameters = std::map<std::string, std::string>;

    virtual PopupSystem::PopupType PopupType() const { return PopupSystem::PopupType::None; }
    virtual engine::Ease _showEaseType() const { return engine::Ease::OutBack; }
    virtual engine::Ease _hideEaseType() const { return engine::Ease::InBack; }
    /// Once, when the controller takes the dialog: remembers its authored scale.
    virtual void OnInitialize();
    /// Opens from scale 0; the callback runs once it is fully open. Parameters are for dialogs
    /// that need them.
    virtual void Show(Callback callback, const Parameters& parameters);
    /// Closes to scale 0 and hides; a second close does nothing and never calls back.
    virtual void Hide(Callback callback);

    /// Sized to the whole canvas when shown; optional.
    engine::Ref<engine::ui::RectTransform> _backgroundObject;
    /// Finished opening and not yet closed.
    bool IsActive = false;
    bool IsHideAnimationStarted = false;
    float HideDuration = 0.2f;

    /// The controller that registered the dialog (set by the controller).
    void SetController(PopupController* controller);

protected:
    void FitBackground();
    /// The popup's controller, or null when it was never registered.
    PopupController* popupController() const;

    engine::Sequence _animationTween;
    float _firstScale = 1.0f;

private:
    engine::Ref<PopupController> _popupController;
};

}  // namespace PopupSystem
