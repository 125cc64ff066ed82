/*
 * Turns changes of the enabled flag into one OnEnable or OnDisable per transition, with `_live`
 * guarding against repeats, and starts routines under the instance id so that they can be stopped
 * together.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return _gameObject->transform();
}
const std::string& Component::name() const {
    return _gameObject->name();
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _gameObject && _gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (_enabled == value) return;
    _enabled = value;
    // Before Awake, during destruction or under an inactive object, only the flag changes and no
    // hook runs.
    if (!_gameObject || !_gameObject->activeInHierarchy() || !_awoken || _destroying) return;
    if (value)
        BecameLive();
    else
        BecameIdle();
}

void Component::BecameLive() {
    if (_live) return;
    // Set before OnEnable runs, so a handler that disables its own component still gets the
    // matching OnDisable.
    _live = true;
    auto& rt = Runtime::Get();
    rt.AddToHooks(this);
    if (!_started) rt.QueueStart(this);
    OnEnable();
}

void Component::BecameIdle() {
    if (!_live) return;
    _live = false;
    Runtime::Get().RemoveFromHooks(this);
    OnDisable();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    return Runtime::Get().routines().Start(std::move(routine), GetInstanceId());
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    Runtime::Get().routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    Runtime::Get().routines().StopAll(GetInstanceId());
}

}  // namespace engine
