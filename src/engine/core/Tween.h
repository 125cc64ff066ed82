#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Ease.h"
#include "engine/core/Object.h"

namespace engine {

/// Tween and sequence callbacks live inside the tween, so starting one does not touch the heap.
/// Capture handles and indices (a `Ref` is 8 bytes), not whole objects.
using TweenCallback = InlineFunction<void(), 48>;
using TweenValueCallback = InlineFunction<void(float), 48>;

enum class LoopType { Restart, Yoyo, Incremental };

/// The value half of a tween: reads its start value when the tween starts, writes eased values.
class TweenPlugin {
public:
    virtual ~TweenPlugin() = default;
    virtual void Capture() = 0;
    /// `e` is the eased progress; `loop` counts completed loops (for incremental loops).
    virtual void Apply(float e, int loop) = 0;
    /// Swaps the end for the current value and jumps there (a "from" tween).
    virtual void MakeFrom() = 0;

    // Every tween makes and drops a plugin; blocks are kept for reuse by size, so a warm game
    // starting tweens does not touch the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
};

class TweenManager;
struct TweenCore;

/// Shared chainable setters of tweens and sequences. Calls on a dead handle do nothing.
template <typename Self>
class TweenOps {
public:
    Self& SetEase(Ease ease);
    Self& SetDelay(float seconds);
    /// loops: -1 repeats forever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Runs on unscaled time (keeps moving while the game is paused by time scale 0).
    Self& SetUpdate(bool unscaledTime);
    /// The tween dies silently when `target` is destroyed and can be killed by target.
    Self& SetTarget(const Object* target);
    Self& SetId(int id);
    Self& OnStart(TweenCallback callback);
    Self& OnUpdate(TweenCallback callback);
    Self& OnStepComplete(TweenCallback callback);
    Self& OnComplete(TweenCallback callback);
    Self& OnKill(TweenCallback callback);
    Self& Pause();
    Self& Play();

    /// Stops the tween; with complete it first jumps to the end and fires OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    bool IsActive() const;
    bool IsPlaying() const;
    /// Length of one loop plus the delay.
    float Duration() const;
    float Elapsed() const;

protected:
    TweenCore* Core() const;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
    friend class TweenManager;
    friend class Sequence;
};

/// Handle of a value tween.
class Tween : public TweenOps<Tween> {
public:
    Tween() = default;
    /// Starts from `value`'s current reading and goes to where the target is now.
    Tween& From();
};

/// Handle of a sequence: tweens and callbacks laid out on one time line.
class Sequence : public TweenOps<Sequence> {
public:
    Sequence() = default;
    Sequence& Append(const Tween& t);
    Sequence& Append(const Sequence& s);
    /// Starts at the same time as the last appended item.
    Sequence& Join(const Tween& t);
    Sequence& Join(const Sequence& s);
    Sequence& Insert(float at, const Tween& t);
    Sequence& Insert(float at, const Sequence& s);
    Sequence& AppendCallback(TweenCallback callback);
    Sequence& InsertCallback(float at, TweenCallback callback);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    operator Tween() const;

private:
    Sequence& AddChild(uint32_t slot, uint32_t generation, float at, bool join);
};

/// Owns and steps every tween. Cores are kept and reused, so a warm game creating tweens does not
/// allocate until more tweens run at once than ever before.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    /// Makes room for `count` tweens alive at once (cores and lists), so reaching that many later
    /// does not allocate.
    void Reserve(size_t count);

    Tween Create(std::unique_ptr<TweenPlugin> plugin, float duration, const Object* target);
    Sequence CreateSequence();
    /// Frame hook: advances every playing top-level tween.
    void Step(float delta, float unscaledDelta);
    /// Kills the tweens whose target is `target`; returns how many.
    int Kill(const Object* target, bool complete = false);
    void KillAll(bool complete = false);
    int KillById(int id, bool complete = false);
    bool IsTweening(const Object* target) const;
    size_t activeCount() const;

    TweenCore* Lookup(uint32_t slot, uint32_t generation) const;
    void KillCore(TweenCore& core, bool complete);

private:
    friend class Sequence;
    template <typename>
    friend class TweenOps;

    uint32_t Allocate();
    bool Advance(TweenCore& c, double elapsed);
    void ApplyAt(TweenCore& c, int loop, double local);
    void SequenceGoto(TweenCore& c, double position);
    void ResetLoop(TweenCore& c);
    double TotalDuration(const TweenCore& c) const;
    void Compact();
    void Release(uint32_t slot);

    std::vector<std::unique_ptr<TweenCore>> _cores;
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _active;  // top-level tweens in creation order
    bool _dirty = false;
    bool _stepping = false;  // Step walks _active by index: compacting under it would skip or repeat tweens
    int64_t _frame = 0;
};

template <typename V, typename Get, typename Set>
class ValuePlugin final : public TweenPlugin {
public:
    ValuePlugin(Get get, Set set, V to) : _get(std::move(get)), _set(std::move(set)), _to(to) {}
    void Capture() override {
        if (!_fromSet) _from = _get();
        _fromSet = true;
    }
    void Apply(float e, int loop) override {
        V delta = _to - _from;
        _set(_from + delta * (static_cast<float>(loop) + e));
    }
    void MakeFrom() override {
        V now = _get();
        _from = _to;
        _to = now;
        _fromSet = true;
        _set(_from);
    }

private:
    Get _get;
    Set _set;
    V _from{};
    V _to;
    bool _fromSet = false;
};

class Transform;

enum class RotateMode { Fast, FastBeyond360 };

/// Tween factories. Every tween on a scene object is targeted at it and dies with it.
namespace tween {
TweenManager& Manager();

Tween Move(Transform& t, const glm::vec3& to, float duration);
Tween MoveX(Transform& t, float to, float duration);
Tween MoveY(Transform& t, float to, float duration);
Tween MoveZ(Transform& t, float to, float duration);
Tween LocalMove(Transform& t, const glm::vec3& to, float duration);
Tween LocalMoveX(Transform& t, float to, float duration);
Tween LocalMoveY(Transform& t, float to, float duration);
Tween LocalMoveZ(Transform& t, float to, float duration);
/// Euler degrees. Fast takes the shortest way; FastBeyond360 turns through every degree asked.
Tween Rotate(Transform& t, const glm::vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& t, const glm::vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween RotateQuaternion(Transform& t, const glm::quat& to, float duration);
Tween LocalRotateQuaternion(Transform& t, const glm::quat& to, float duration);
Tween Scale(Transform& t, const glm::vec3& to, float duration);
Tween Scale(Transform& t, float to, float duration);
/// Springs the scale by `punch` and back, `vibrato` oscillations, shrinking by `elasticity`.
Tween PunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                 float elasticity = 1.0f);
Tween PunchPosition(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
Tween ShakePosition(Transform& t, float duration, float strength = 1.0f, int vibrato = 10);

/// A float (or vector, colour) driven through a getter and setter.
template <typename V, typename Get, typename Set>
Tween To(Get get, Set set, V to, float duration, const Object* target = nullptr) {
    return Manager().Create(std::make_unique<ValuePlugin<V, Get, Set>>(std::move(get), std::move(set), to),
                            duration, target);
}
/// Calls `onValue` with values from `from` to `to`.
Tween Float(float from, float to, float duration, TweenValueCallback onValue, const Object* target = nullptr);
/// Calls `callback` after `delay` seconds (a tween, so it can sit in sequences and be killed).
Tween DelayedCall(float delay, TweenCallback callback, const Object* target = nullptr);
Sequence NewSequence(const Object* target = nullptr);

int Kill(const Object* target, bool complete = false);
void KillAll(bool complete = false);
bool IsTweening(const Object* target);
}  // namespace tween

}  // namespace engine
