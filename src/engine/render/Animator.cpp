/*
 * Runs code clips in response to named triggers and booleans. A trigger fired while inactive is
 * marked pending, and OnEnable sends it through SetTrigger again. Clips may call back into the
 * animator, so state is updated before a clip starts and the vectors' elements are not touched
 * after it.
 */
#include "engine/render/Animator.h"

#include "engine/core/GameObject.h"

namespace engine {

void Animator::AddTrigger(std::string name, TriggerClip clip) {
    if (Trigger* t = FindTrigger(name)) {
        // The pending mark stays, so a waiting trigger will play the new clip.
        t->clip = std::make_shared<const TriggerClip>(std::move(clip));
        return;
    }
    _triggers.push_back({std::move(name), std::make_shared<const TriggerClip>(std::move(clip)), false});
}

void Animator::AddBool(std::string name, BoolClip clip, bool initial) {
    for (Bool& b : _bools)
        if (b.name == name) {
            b.clip = std::make_shared<const BoolClip>(std::move(clip));
            // Takes the initial value again without running the clip.
            b.value = initial;
            return;
        }
    _bools.push_back({std::move(name), std::make_shared<const BoolClip>(std::move(clip)), initial});
}

Animator::Trigger* Animator::FindTrigger(std::string_view name) {
    for (Trigger& t : _triggers)
        if (t.name == name) return &t;
    return nullptr;
}

void Animator::SetTrigger(std::string_view name) {
    Trigger* t = FindTrigger(name);
    if (!t) return;
    if (!isActiveAndEnabled()) {
        t->pending = true;
        return;
    }
    // Cleared before the clip runs, so a clip that disables the animator and fires this trigger
    // again leaves it pending.
    t->pending = false;
    ++_clipsStarted;
    // Held: the clip may remap this trigger while it runs.
    std::shared_ptr<const TriggerClip> clip = t->clip;
    if (clip && *clip) (*clip)(gameObject());
}

void Animator::ResetTrigger(std::string_view name) {
    if (Trigger* t = FindTrigger(name)) t->pending = false;
}

// Unlike a trigger, a boolean takes effect and runs its clip even while the animator is inactive.
void Animator::SetBool(std::string_view name, bool value) {
    for (Bool& b : _bools) {
        if (b.name != name) continue;
        if (b.value == value) return;
        // Stored first, so the clip reads the new value from GetBool and setting the same value
        // again inside it ends at once.
        b.value = value;
        ++_clipsStarted;
        std::shared_ptr<const BoolClip> clip = b.clip;
        if (clip && *clip) (*clip)(gameObject(), value);
        return;
    }
}

bool Animator::GetBool(std::string_view name) const {
    for (const Bool& b : _bools)
        if (b.name == name) return b.value;
    return false;
}

bool Animator::HasParameter(std::string_view name) const {
    for (const Trigger& t : _triggers)
        if (t.name == name) return true;
    for (const Bool& b : _bools)
        if (b.name == name) return true;
    return false;
}

void Animator::OnEnable() {
    // Walks by index because a clip may add triggers and reallocate the vector.
    for (size_t i = 0; i < _triggers.size(); ++i)
        // The name is only read before the clip runs, so no copy of it is needed.
        if (_triggers[i].pending) SetTrigger(_triggers[i].name);
}

}  // namespace engine
