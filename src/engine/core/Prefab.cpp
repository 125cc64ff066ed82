/*
 * Creates objects from templates and as children of existing ones, using the parent's scene so
 * that a tree stays within one scene.
 */
#include "engine/core/Prefab.h"

namespace engine {

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    GameObject* go = nullptr;
    Runtime::Get().Build([&] {
        go = GameObject::Create(prefab.name.empty() ? "Instance" : prefab.name,
                                parent ? parent->gameObject().scene() : nullptr);
        // Parented before `build` runs, so the template's code already sees its place in the tree.
        if (parent) go->transform().SetParent(parent, false);
        if (prefab.build) prefab.build(*go);
    });
    return go;
}

GameObject* CreateChild(Transform& parent, std::string name) {
    GameObject* go = GameObject::Create(std::move(name), parent.gameObject().scene());
    go->transform().SetParent(&parent, false);
    return go;
}

}  // namespace engine
