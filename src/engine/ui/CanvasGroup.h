#pragma once
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

/// Fades and locks a whole subtree: its alpha multiplies every graphic below it, and its flags
/// combine with those of the groups above unless ignoreParentGroups.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// Product of the alphas of the enabled groups on and above the object.
    static float AlphaOf(const GameObject& go);
    /// False when an enabled group on or above the object is not interactable.
    static bool InteractableOf(const GameObject& go);
    /// False when an enabled group on or above the object does not block raycasts.
    static bool BlocksRaycastsOf(const GameObject& go);
};

}  // namespace engine::ui
