/*
 * Works out an object's effective group state by walking from it up through its ancestors, with
 * one shared walker that skips disabled groups and stops once the answer is settled.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine::ui {
namespace {
template <typename F>
void ForEachGroup(const GameObject& go, F&& f) {
    bool stop = false;
    for (const Transform* t = &go.transform(); t && !stop; t = t->parent())
        t->gameObject().FindComponent<CanvasGroup>([&](CanvasGroup& g) {
            if (g.isDestroying() || !g.enabled()) return false;
            // A group that ignores its parents is still applied itself; only those above it are
            // skipped.
            stop = !f(g) || g.ignoreParentGroups;
            return stop;
        });
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject& go) {
    float a = 1.0f;
    ForEachGroup(go, [&](CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::InteractableOf(const GameObject& go) {
    bool ok = true;
    // The assignment's value is returned, so the first false ends the walk.
    ForEachGroup(go, [&](CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject& go) {
    bool ok = true;
    ForEachGroup(go, [&](CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

}  // namespace engine::ui
