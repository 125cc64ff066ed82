#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Game::GameObjects {

/// A valued bundle of the sort machine and the money catch. Only its data for now; the sort
/// machine adds the target trigger rules.
class SortBale : public engine::Component {
public:
    glm::vec3 StartPosition{0.0f};
    glm::vec3 OnBoxPosition{0.0f};
    int Value = 0;
    bool IsOnTarget = false;
    bool IsSorted = false;
};

}  // namespace Game::GameObjects
