#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Game::Controllers {

/// A floating amount of the catch bonus: it grows to 1.2 times its size over a second and fades
/// out over the last part of it (its canvas group, or else its text), then removes itself, or
/// hides itself to be played again when its owner keeps it.
class MoneyTextAnimation : public engine::Component {
public:
    static constexpr float kSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.45f;
    static constexpr float kGrowth = 1.2f;
    /// Hidden at the end instead of destroyed, for `Replay`.
    bool KeepWhenDone = false;

    void Start() override;
    /// Plays again from its first look (size and opacity), on the same frame it is asked.
    void Replay();
    /// True from a play's start until it is hidden or removed.
    bool IsPlaying() const { return _playing; }

private:
    void Play();
    void Done();

    glm::vec3 _firstScale{1.0f};
    float _firstAlpha = 1.0f;
    bool _started = false;
    bool _playing = false;
};

}  // namespace Game::Controllers
