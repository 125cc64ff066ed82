#pragma once
#include <glm/glm.hpp>

#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"

namespace Game::Content {

struct SceneParts;

/// The sort desk: the machine model, its scatter box and target row, the box template, the
/// desk's hint panel, the controller with its scene references, and the camera's pose for it.
void BuildSort(SceneParts& s);

/// The pooled sort bale: a banded bundle with a solid collider and a body, pickable by the sort
/// machine's ray (it is on the money layer).
engine::Prefab SortBalePrefab();

/// The layer sort bales are on, and the only one the pick ray hits.
inline constexpr int kSortBaleLayer = 9;

}  // namespace Game::Content
