#pragma once
#include <glm/glm.hpp>

#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"

namespace Game::Controllers {
class SortMachineController;
}

namespace Game::Content {

/// What the sort desk hands back to the scene builder.
struct SortSceneParts {
    Game::Controllers::SortMachineController* Controller = nullptr;
    glm::vec3 CameraPosition{0.0f};
    glm::vec3 CameraTarget{0.0f};
};

/// The sort desk: the machine model, its scatter box and target row, the box template, the
/// desk's hint panel, and the controller with its scene references.
SortSceneParts BuildSortDesk(engine::Transform* root);

/// The pooled sort bale: a banded bundle with a solid collider and a body, pickable by the sort
/// machine's ray (it is on the money layer).
engine::Prefab SortBalePrefab();

/// The layer sort bales are on, and the only one the pick ray hits.
inline constexpr int kSortBaleLayer = 9;

}  // namespace Game::Content
