#pragma once

namespace engine {

/// The Penner easing set. The default of a new tween is OutQuad.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Eased value of t in [0, 1]; every curve maps 0 to 0 and 1 to 1 (Back and Elastic overshoot between).
float Evaluate(Ease ease, float t);

}  // namespace engine
