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
    StateHash hash;
    for (const Scene* scene : scenes.loadedScenes()) {
        // Named with its first object, so a scene that only held the skipped one leaves no trace.
        bool named = false;
        for (const auto& object : scene->objects()) {
            if (object.get() == skip) continue;
            if (!named) hash.Add(scene->name());
            named = true;
            const Transform& t = object->transform();
            hash.Add(object->name());
            hash.AddValue(object->activeSelf());
            const glm::vec3 p = t.position();
            const glm::quat r = t.rotation();
            const glm::vec3 s = t.lossyScale();
            hash.AddValue(p);
            hash.AddValue(r);
            hash.AddValue(s);
        }
    }
    return hash.value();
}

}  // namespace engine
