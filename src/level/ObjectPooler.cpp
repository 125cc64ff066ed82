/*
 * Fills one queue of inactive objects per tag and hands them out in rotation: a spawn takes the
 * head, puts it back at the tail, then activates and places it. No record is kept of which objects
 * are in use, so returning one only hides it and parents it here again. The pools are built by
 * Start or by the first spawn, whichever comes first.
 */
#include "level/ObjectPooler.h"

#include "core/LogManager.h"
#include "engine/core/GameObject.h"

namespace Game::Managers {

void ObjectPooler::Awake() {
    Instance = this;
}

void ObjectPooler::Start() {
    Instance = this;
    EnsurePools();
}

void ObjectPooler::OnDestroy() {
    // A pooler that goes after another one has registered leaves the newer registration alone.
    if (Instance.Get() == this) Instance.Reset();
}

void ObjectPooler::EnsurePools() {
    if (_built) return;
    _built = true;
    for (const Pool& pool : Pools) {
        if (PoolDictionary.contains(pool.Tag)) {
            LogSystem::LogManager::LogError(
                this, "Pool tag " + pool.Tag + " is listed twice; the second list is ignored");
            continue;
        }
        auto& queue = PoolDictionary[pool.Tag];
        for (int i = 0; i < pool.Size; ++i) {
            engine::GameObject* obj = engine::Instantiate(pool.Prefab, &transform());
            obj->SetActive(false);
            queue.emplace_back(obj);
        }
    }
}

bool ObjectPooler::HasPool(std::string_view tag) const {
    for (const auto& [key, queue] : PoolDictionary)
        if (key == tag) return true;
    return false;
}

engine::GameObject* ObjectPooler::SpawnFromPool(std::string_view tag, const glm::vec3& position,
                                                const glm::quat& rotation) {
    EnsurePools();
    // A linear walk over five tags is cheaper than building a std::string key per spawn.
    std::deque<engine::Ref<engine::GameObject>>* queue = nullptr;
    for (auto& [key, q] : PoolDictionary)
        if (key == tag) queue = &q;
    if (!queue) return nullptr;
    engine::GameObject* obj = nullptr;
    while (!queue->empty() && !obj) {
        engine::Ref<engine::GameObject> head = queue->front();
        queue->pop_front();
        obj = head.Get();
        // Only a live object goes back into the queue, so handles to destroyed ones drop out for
        // good and the loop ends at the first live object or an empty queue.
        if (obj) queue->push_back(head);
    }
    if (!obj) return nullptr;
    obj->SetActive(true);
    obj->transform().SetPosition(position);
    obj->transform().SetRotation(rotation);
    return obj;
}

void ObjectPooler::DestroyObjectInScene(engine::GameObject* object) {
    if (!object) return;
    object->transform().SetParent(&transform(), true);
    object->SetActive(false);
}

}  // namespace Game::Managers
