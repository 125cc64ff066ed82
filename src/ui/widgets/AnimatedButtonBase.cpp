/*
 * Runs the repeating shine across a button and, if enabled, a bounce and wobble as each pass sets
 * off. Enabling the button starts a pass, and each finished pass starts the next, until disabling
 * kills the tweens and parks the stripe at its starting side. The started flag chooses between the
 * first delay and the longer pause between passes.
 */
#include "ui/widgets/AnimatedButtonBase.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Game::UI {

namespace {

// A springy wobble of the rotation that dies out and ends where it started.
engine::Tween PunchRotation(engine::Transform& t, glm::vec3 punch, float duration, int vibrato,
                            float elasticity) {
    // Both the Ref and the resting angles are taken up front: the Ref guards against a destroyed
    // target, and each step is worked out from the resting angles, so errors do not add up.
    engine::Ref<engine::Transform> ref = &t;
    const glm::vec3 rest = t.localEulerAngles();
    return engine::tween::Float(
        0.0f, 1.0f, duration,
        [ref, rest, punch, vibrato, elasticity](float p) {
            engine::Transform* tr = ref.Get();
            if (!tr) return;
            // The swing shrinks evenly to nothing. With vibrato 10 and elasticity 1, p = 0.05
            // gives sin(pi/2) * 0.95, so a punch of 10 degrees turns the button by 9.5.
            const float decay = (1.0f - p) * std::min(1.0f, elasticity);
            const float swing =
                p >= 1.0f ? 0.0f : std::sin(p * static_cast<float>(vibrato) * 3.14159265f) * decay;
            tr->SetLocalEulerAngles(rest + punch * swing);
        },
        &t);
}

}  // namespace

// Gives 0 without a RectTransform, in which case the stripe starts and ends at the same place.
float AnimatedButtonBase::Width() const {
    auto* rt = gameObject().GetComponent<engine::ui::RectTransform>();
    return rt ? rt->rect().width : 0.0f;
}

void AnimatedButtonBase::OnEnable() {
    StartSweep();
}

void AnimatedButtonBase::StartSweep() {
    _shineAnimation.Kill();
    engine::Transform* shine = _shineObject.Get();
    if (!shine) return;
    const float w = Width();
    // Put back to the left before every pass. On a button 200 wide the stripe travels from -200 to
    // 200, starting and ending a full width from the centre.
    shine->SetLocalPosition({-w, 0.0f, 0.0f});
    engine::Ref<AnimatedButtonBase> self = this;
    // A new tween per pass, rather than a looping one, lets the delay differ: with the defaults
    // the first pass waits 0.5 s and later ones 2 s, so passes repeat every 2.6 s.
    _shineAnimation = engine::tween::LocalMove(*shine, {w, 0.0f, 0.0f}, _animationDuration)
                          .SetDelay(_isAnimationStarted ? _loopDelay : _startDelay)
                          .SetEase(engine::Ease::Linear)
                          .OnStart([self] {
                              AnimatedButtonBase* b = self.Get();
                              if (!b || !b->_autoScale) return;
                              b->_scaleTween.Kill();
                              b->_punchTween.Kill();
                              // Two yoyo loops go up to the scale factor and back, 0.4 s in all by
                              // default, so the button ends at the size it started from.
                              b->_scaleTween =
                                  engine::tween::Scale(b->transform(), b->_scaleFactor, b->_scaleDuration)
                                      .SetLoops(2, engine::LoopType::Yoyo)
                                      .SetEase(engine::Ease::OutBack);
                              b->_punchTween = PunchRotation(b->transform(), {0, 0, 10}, 1.0f, 10, 1.0f);
                          })
                          .OnComplete([self] {
                              if (AnimatedButtonBase* b = self.Get()) b->StartSweep();
                          });
    // Set after the delay has been chosen above; any earlier and the first pass would use the loop
    // delay.
    _isAnimationStarted = true;
}

// Replaces the plain button's handling: the sweep starts over with the first delay next time.
void AnimatedButtonBase::OnDisable() {
    _isAnimationStarted = false;
    _scaleTween.Kill();
    _punchTween.Kill();
    _shineAnimation.Kill();
    if (engine::Transform* shine = _shineObject.Get()) shine->SetLocalPosition({-Width(), 0.0f, 0.0f});
}

}  // namespace Game::UI
