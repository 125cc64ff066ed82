#pragma once
#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class RoutineHandle;
class Routine;

/// Bitmask of the per-frame hooks a component type overrides, so the loop only visits those.
enum UpdateHook : uint8_t {
    kHookNone = 0,
    kHookUpdate = 1 << 0,
    kHookFixedUpdate = 1 << 1,
    kHookLateUpdate = 1 << 2,
};

/// Behaviour attached to a GameObject. Hooks follow the engine's frame order; see Runtime.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    const std::string& name() const;

    /// Enabled flag of this component alone; a disabled component gets no hooks.
    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// Being destroyed at the end of this frame's destruction pass; lookups no longer find it.
    bool isDestroying() const { return _destroying; }

    /// Starts a routine hosted by this component; it ends when the component is destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    /// The object's Transform was given another parent.
    virtual void OnTransformParentChanged() {}
    /// A child of the object's Transform was added, removed or moved among its siblings.
    virtual void OnTransformChildrenChanged() {}

private:
    friend class GameObject;
    friend class Runtime;
    friend void Destroy(Object* object);
    friend void DestroyImmediate(Object* object);

    void SetHooks(uint8_t hooks) { _hooks = hooks; }
    // Called when the component goes from "not live" to "live" (enabled in an active hierarchy) or back.
    void BecameLive();
    void BecameIdle();

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;  // OnEnable has run without a matching OnDisable
    bool _destroying = false;
    uint8_t _hooks = kHookNone;
    int _updateSlot[3] = {-1, -1, -1};  // indices in the runtime's hook lists
};

/// Which frame hooks T overrides, read at compile time so nothing is guessed at run time.
template <typename T>
constexpr uint8_t HooksOf() {
    uint8_t hooks = kHookNone;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        hooks |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kHookLateUpdate;
    return hooks;
}

}  // namespace engine
