#pragma once
#include "ui/widgets/ButtonBase.h"

namespace Game::UI {

/// A button a shine stripe crosses again and again while it is shown, optionally with a little
/// bounce each time the stripe sets off.
class AnimatedButtonBase : public ButtonBase {
public:
    engine::Ref<engine::Transform> _shineObject;
    float _startDelay = 0.5f;
    float _loopDelay = 2.0f;
    float _animationDuration = 0.6f;
    bool _autoScale = false;
    float _scaleFactor = 1.1f;
    float _scaleDuration = 0.2f;

    void OnEnable() override;
    void OnDisable() override;
    bool isAnimationStarted() const { return _isAnimationStarted; }

private:
    void StartSweep();
    float Width() const;

    engine::Tween _shineAnimation;
    engine::Tween _scaleTween;
    engine::Tween _punchTween;
    bool _isAnimationStarted = false;
};

}  // namespace Game::UI
