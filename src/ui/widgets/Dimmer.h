#pragma once
#include "engine/core/Component.h"
#include "engine/core/Tween.h"

/// The backdrop behind the newest popup: fades to an opacity and hides itself once faded out.
/// It sits on a full-screen image.
class Dimmer : public engine::Component {
public:
    static constexpr float kFadeDuration = 0.2f;

    void Fade(float value);

private:
    engine::Tween _fadeTween;
};
