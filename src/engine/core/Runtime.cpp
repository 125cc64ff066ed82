/*
 * Advances the engine frame by frame and owns the queues that carry components to Awake, Start and
 * destruction. Step moves the clock, then runs starts, hooks, systems, routines and tweens,
 * leaving destruction, scene loads and list compaction until after rendering. Callbacks may change
 * these containers mid-walk, so component loops go by index and removal leaves a null hole. The
 * queues hold Ref handles, resolved when an entry's turn comes; the hook lists hold raw pointers.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime() {
    assert(!g_current && "Only one Runtime may exist at a time; destroy the previous one first");
    g_current = this;
    for (auto& list : _hookLists) list.reserve(1024);
}

Runtime::~Runtime() {
    _pendingAwake.clear();
    _pendingStart.clear();
    // Runs while g_current is still set, so callbacks fired by the unload can call Get().
    _scenes.UnloadAll();
    _routines.StopEverything();
    _tweens.KillAll(false);
    g_current = nullptr;
}

Runtime& Runtime::Get() {
    assert(g_current &&
           "No engine Runtime: create one (tests: a Runtime in the fixture) before using the engine");
    return *g_current;
}

Runtime* Runtime::TryGet() {
    return g_current;
}

void Runtime::AddSystem(EngineSystem* system) {
    // Systems are called in the order added; a repeated add is ignored. The pointers are not
    // owned, so remove a system before it dies.
    if (std::find(_systems.begin(), _systems.end(), system) == _systems.end()) _systems.push_back(system);
}

void Runtime::RemoveSystem(EngineSystem* system) {
    _systems.erase(std::remove(_systems.begin(), _systems.end(), system), _systems.end());
}

void Runtime::EndBuild() {
    if (--_buildDepth > 0) return;
    // Awake everything the builder made, in the order it was made, then enable it.
    for (size_t i = 0; i < _pendingAwake.size(); ++i) {
        Component* c = _pendingAwake[i].Get();
        if (!c || c->_awoken || c->_destroying || !c->gameObject().activeInHierarchy()) continue;
        // Set before the call: a Build inside Awake walks this same queue from the start and must
        // skip this component.
        c->_awoken = true;
        c->Awake();
        if (c->_enabled && c->gameObject().activeInHierarchy() && !c->_destroying) c->BecameLive();
    }
    _pendingAwake.clear();
}

void Runtime::QueueDestroy(Object* o) {
    _destroyQueue.push_back(Ref<Object>(o));
}

void Runtime::AddToHooks(Component* c) {
    for (int h = 0; h < 3; ++h) {
        // Bit h of _hooks selects list h, so a mask of 5 joins lists 0 and 2. A slot of 0 or more
        // means already listed.
        if (!(c->_hooks & (1 << h)) || c->_updateSlot[h] >= 0) continue;
        c->_updateSlot[h] = static_cast<int>(_hookLists[h].size());
        _hookLists[h].push_back(c);
    }
}

void Runtime::RemoveFromHooks(Component* c) {
    for (int h = 0; h < 3; ++h) {
        int slot = c->_updateSlot[h];
        if (slot < 0) continue;
        _hookLists[h][slot] = nullptr;  // compacted after the loop, so iteration never shifts
        c->_updateSlot[h] = -1;
        _hooksDirty[h] = true;
    }
}

void Runtime::CompactHooks() {
    for (int h = 0; h < 3; ++h) {
        if (!_hooksDirty[h]) continue;
        auto& list = _hookLists[h];
        size_t out = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            // Slots follow the move and order is kept: in [A, null, C], C goes from slot 2 to 1.
            list[i]->_updateSlot[h] = static_cast<int>(out);
            list[out++] = list[i];
        }
        list.resize(out);
        _hooksDirty[h] = false;
    }
}

void Runtime::RunPendingStarts() {
    // Start may enable more components; they join this same pass.
    for (size_t i = 0; i < _pendingStart.size(); ++i) {
        Component* c = _pendingStart[i].Get();
        // A component that is gone or not live at its turn leaves the queue without being marked
        // started.
        if (!c || c->_started || !c->_live) continue;
        c->_started = true;
        c->Start();
    }
    _pendingStart.clear();
}

void Runtime::RunHook(int hook) {
    auto& list = _hookLists[hook];
    // Fixed up front, so components added during this pass wait for the next one.
    size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c || !c->_started) continue;
        switch (hook) {
            case 0:
                c->Update();
                break;
            case 1:
                c->FixedUpdate();
                break;
            default:
                c->LateUpdate();
                break;
        }
    }
}

void Runtime::FlushDestroyed() {
    // Destroy callbacks may destroy more; keep going until the queue is empty.
    for (size_t i = 0; i < _destroyQueue.size(); ++i) {
        if (Object* o = _destroyQueue[i].Get()) DestroyImmediate(o);
    }
    _destroyQueue.clear();
}

void Runtime::Step(float unscaledDelta) {
    TimeState& t = _time;
    t.unscaledDeltaTime = std::max(0.0f, unscaledDelta);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += t.unscaledDeltaTime;
    ++t.frameCount;

    for (EngineSystem* s : _systems) s->BeginFrame();
    RunPendingStarts();

    t.fixedAccumulator += t.deltaTime;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the sum just short.
    while (t.fixedAccumulator + 1e-7 >= t.fixedDeltaTime && t.fixedDeltaTime > 0.0f) {
        // With a cap of 8 and a 0.02 s step, a 0.5 s frame simulates 0.16 s and discards the rest.
        if (steps == _maxFixedSteps) {
            t.fixedAccumulator = 0.0;  // drop the backlog rather than spiral
            break;
        }
        t.inFixedStep = true;
        RunHook(1);
        for (EngineSystem* s : _systems) s->FixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        t.fixedAccumulator -= t.fixedDeltaTime;
        ++steps;
    }

    // Catches components that went live during the fixed steps, so they get Start before their
    // first Update.
    RunPendingStarts();
    RunHook(0);
    _routines.Tick();
    _tweens.Step(t.deltaTime, t.unscaledDeltaTime);
    RunHook(2);
    for (EngineSystem* s : _systems) s->Render();
    FlushDestroyed();
    _scenes.ProcessLoads();
    // Comes after destruction and loads, so the holes both leave are closed before the next frame.
    CompactHooks();
    for (EngineSystem* s : _systems) s->EndFrame();
}

void Runtime::StepFrames(int frames, float frameTime) {
    for (int i = 0; i < frames; ++i) Step(frameTime);
}

}  // namespace engine
