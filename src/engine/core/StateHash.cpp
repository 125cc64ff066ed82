#include "engine/core/StateHash.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

void StateHash::Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        _hash ^= bytes[i];
        _hash *= 1099511628211ull;
    }
}

uint64_t HashSceneTransforms(const SceneManager& scenes, const GameObject* skip) {
    std::string bytes;
    AppendSceneTransforms(scenes, skip, bytes);
    StateHash hash;
    hash.Add(bytes);
    return hash.value();
}

void AppendSceneTransforms(const SceneManager& scenes, const GameObject* skip, std::string& out) {
    out.clear();
    auto add = [&out](const auto& value) {
        out.append(reinterpret_cast<const char*>(&value), sizeof(value));
    };
    for (size_t i = 0; i < scenes.loadedSceneCount(); ++i) {
        const Scene* scene = scenes.loadedScene(i);
        // Named with its first object, so a scene that only held the skipped one leaves no trace.
        bool named = false;
        for (const auto& object : scene->objects()) {
            if (object.get() == skip) continue;
            if (!named) out += scene->name();
            named = true;
            const Transform& t = object->transform();
            out += object->name();
            add(object->activeSelf());
            const glm::vec3 p = t.position();
            const glm::quat r = t.rotation();
            const glm::vec3 s = t.lossyScale();
            add(p);
            add(r);
            add(s);
        }
    }
}

}  // namespace engine
