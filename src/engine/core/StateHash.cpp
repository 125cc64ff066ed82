#include "engine/core/StateHash.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
void Prefetch(const void* at, int lines) {
    for (int i = 0; i < lines; ++i) __builtin_prefetch(static_cast<const char*>(at) + 64 * i);
}
}  // namespace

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
        const auto& objects = scene->objects();
        for (size_t k = 0; k < objects.size(); ++k) {
            // Thousands of objects strewn over the heap: asking for the next ones' memory early
            // lets the walk wait for one at a time instead of for each in turn.
            if (k + 8 < objects.size()) Prefetch(objects[k + 8].get(), 2);
            if (k + 4 < objects.size()) {
                const GameObject& ahead = *objects[k + 4];
                Prefetch(&ahead.transform(), 4);
                Prefetch(ahead.name().data(), 1);
            }
            const auto& object = objects[k];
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
