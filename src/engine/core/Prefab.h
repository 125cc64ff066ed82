#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

/// An object template: a function that fills a fresh root object with components and children.
struct Prefab {
    std::string name;
    std::function<void(GameObject&)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

/// Builds a copy of `prefab` under `parent` (keeping the prefab's local pose), Awake after the
/// whole hierarchy exists.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);

/// First component of type T on an active object of the loaded scenes.
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    auto* rt = Runtime::TryGet();
    if (!rt) return nullptr;
    const SceneManager& scenes = rt->scenes();
    for (size_t i = 0; i < scenes.loadedSceneCount(); ++i)
        for (auto& go : scenes.loadedScene(i)->objects())
            if (includeInactive || go->activeInHierarchy())
                if (T* t = go->template GetComponent<T>()) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    auto* rt = Runtime::TryGet();
    if (!rt) return out;
    for (Scene* scene : rt->scenes().loadedScenes())
        for (auto& go : scene->objects())
            if (includeInactive || go->activeInHierarchy()) go->template AppendComponents<T>(out);
    return out;
}

/// Creates a child object under `parent` (a small helper for scene builders).
GameObject* CreateChild(Transform& parent, std::string name);

}  // namespace engine
