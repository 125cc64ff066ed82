/*
 * Runs timers and routines on one component, which is found or created on demand and then cached
 * in a file-level reference. Awake keeps its object across scene loads, and OnDestroy stops what
 * it runs and gives up the cached reference, so a later Instance call can find or create another.
 */
#include "core/TavoCoroutine.h"

#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

namespace Helpers::Utils {
namespace {
std::mutex g_instanceLock;
engine::Ref<TavoCoroutine> g_instance;

engine::Routine TimerRoutine(float seconds, std::function<void()> callback) {
    co_await engine::WaitForSeconds{seconds};
    // Calling an empty std::function throws, so a timer without a callback just runs out.
    if (callback) callback();
}
}  // namespace

TavoCoroutine& TavoCoroutine::Instance() {
    std::lock_guard lock(g_instanceLock);
    if (!g_instance) {
        TavoCoroutine* found = engine::FindObjectOfType<TavoCoroutine>();
        if (!found) {
            engine::GameObject* go = engine::GameObject::Create("TavoCoroutine");
            found = go->AddComponent<TavoCoroutine>();
        }
        g_instance = found;
    }
    return *g_instance;
}

void TavoCoroutine::Awake() {
    engine::DontDestroyOnLoad(&gameObject());
}

void TavoCoroutine::OnDestroy() {
    StopAllCoroutines();
    // A duplicate being destroyed must not clear the reference to the instance in use.
    if (g_instance.Get() == this) g_instance.Reset();
}

engine::RoutineHandle TavoCoroutine::Timer(float seconds, std::function<void()> callback) {
    return StartCoroutine(TimerRoutine(seconds, std::move(callback)));
}

void TavoCoroutine::StopTimer(const engine::RoutineHandle& handle) {
    if (!handle.IsNull()) StopCoroutine(handle);
}

engine::RoutineHandle TavoCoroutine::Coroutine(engine::Routine routine) {
    return StartCoroutine(std::move(routine));
}

}  // namespace Helpers::Utils
