#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Tween.h"
#include "engine/ui/Image.h"

namespace Game::UI {

/// A full-screen cover faded in before a scene change and out after it. Lives for the whole run.
class TransitionCanvas : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.UI.TransitionCanvas";
    using Callback = std::function<void()>;

    /// Raised after every fade-out, after the Hide callback.
    engine::Multicast<> OnHideCompleted;

    /// Survives scene loads, starts hidden and takes the first image under it as the cover.
    void OnInstaller();
    TransitionCanvas& SetDuration(float duration);
    /// Fades the cover in from clear; the callback runs once the screen is covered.
    void Show(Callback OnComplete = nullptr);
    /// Fades out from the current opacity; the callback, then OnHideCompleted, then hidden.
    void Hide(Callback OnComplete = nullptr);

    float duration() const { return _animationDuration; }
    engine::ui::Image* image() const { return _image.Get(); }

private:
    float _animationDuration = 0.2f;
    engine::Ref<engine::ui::Image> _image;
    engine::Tween _anim;
};

}  // namespace Game::UI
