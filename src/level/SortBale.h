#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace Game::GameObjects {

/// One box of a sort machine's kinds: it receives the bales of its `Value`.
class TargetBale : public engine::Component {
public:
    int Value = 0;
};

/// A valued bundle of the sort machine (and the money catch). It knows whether it hangs over the
/// target of its own kind; the machine decides what a drop there means.
class SortBale : public engine::Component {
public:
    /// Where a wrong drop sends it back; recorded each time the bale is scattered.
    glm::vec3 StartPosition{0.0f};
    /// The world position of the matching target it is over.
    glm::vec3 OnBoxPosition{0.0f};
    int Value = 0;
    bool IsOnTarget = false;
    bool IsSorted = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    /// Clears what a round of sorting left on the bale, for its next use from the pool.
    void ResetSortState();
};

}  // namespace Game::GameObjects
