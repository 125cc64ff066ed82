#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"

namespace engine {

/// A subsystem that takes part in the frame (input, physics, rendering, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Before any component hook: poll devices, deliver input.
    virtual void BeginFrame() {}
    /// After each round of FixedUpdate: step the simulation, deliver trigger callbacks.
    virtual void FixedStep(float dt) {}
    /// After LateUpdate.
    virtual void Render() {}
    /// After deferred destruction.
    virtual void EndFrame() {}
};

/// The engine instance: scenes, time, routines, tweens and the frame loop. One at a time.
/// Frame order: input, FixedUpdate and physics steps, Update, routines, tweens, LateUpdate,
/// render, deferred destroy and scene loads.
class Runtime {
public:
    Runtime();
    ~Runtime();

    static Runtime& Get();
    static Runtime* TryGet();

    /// Runs one frame that lasted `unscaledDelta` seconds.
    void Step(float unscaledDelta);
    /// Runs `frames` frames of fixed length (the headless loop).
    void StepFrames(int frames, float frameTime = 1.0f / 60.0f);
    /// Upper bound on fixed steps per frame, so a long hitch does not snowball.
    void SetMaxFixedStepsPerFrame(int steps) { _maxFixedSteps = steps; }

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    SceneManager& scenes() { return _scenes; }
    TimeState& time() { return _time; }
    RoutineScheduler& routines() { return _routines; }
    TweenManager& tweens() { return _tweens; }

    /// Runs the body with component Awake deferred until the whole hierarchy is built.
    template <typename F>
    void Build(F&& body) {
        ++_buildDepth;
        body();
        EndBuild();
    }
    bool isBuilding() const { return _buildDepth > 0; }

private:
    friend class Component;
    friend class GameObject;
    friend class SceneManager;
    friend void Destroy(Object*);

    void EndBuild();
    void QueueAwake(Component* c) { _pendingAwake.push_back(Ref<Component>(c)); }
    void QueueStart(Component* c) { _pendingStart.push_back(Ref<Component>(c)); }
    void QueueDestroy(Object* o);
    void AddToHooks(Component* c);
    void RemoveFromHooks(Component* c);
    void RunPendingStarts();
    void RunHook(int hook);
    void CompactHooks();
    void FlushDestroyed();

    TimeState _time;
    SceneManager _scenes;
    RoutineScheduler _routines;
    TweenManager _tweens;
    std::vector<EngineSystem*> _systems;
    std::vector<Component*> _hookLists[3];
    bool _hooksDirty[3] = {false, false, false};
    std::vector<Ref<Component>> _pendingAwake;
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<Object>> _destroyQueue;
    int _buildDepth = 0;
    int _maxFixedSteps = 8;
};

}  // namespace engine
