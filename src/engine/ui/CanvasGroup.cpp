#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine::ui {
namespace {
template <typename F>
void ForEachGroup(const GameObject& go, F&& f) {
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!f(*g) || g->ignoreParentGroups) return;
        }
    }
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
    ForEachGroup(go, [&](CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject& go) {
    bool ok = true;
    ForEachGroup(go, [&](CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

}  // namespace engine::ui
