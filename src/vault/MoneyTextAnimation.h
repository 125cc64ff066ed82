#pragma once
#include "engine/core/Component.h"

namespace Game::Controllers {

/// A floating amount of the catch bonus: it grows to 1.2 times its size over a second and fades
/// out over the last part of it (its canvas group, or else its text), then removes itself.
class MoneyTextAnimation : public engine::Component {
public:
    static constexpr float kSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.45f;
    static constexpr float kGrowth = 1.2f;
    void Start() override;
};

}  // namespace Game::Controllers
