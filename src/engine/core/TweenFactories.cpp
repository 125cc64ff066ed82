/*
 * Builds the concrete tweens for transforms, plain floats and delayed calls. Each factory wraps a
 * start value, an end value and a way to write the result in a plugin, then hands it to the shared
 * TweenManager, which drives it from there. Plugins read their start in Capture rather than in the
 * constructor, so a tween waiting in a delay or sequence begins from wherever the object is by
 * then. MakeFrom swaps the ends and sets a flag so that a later Capture keeps the swapped start.
 * Transform plugins hold a reference to the transform, which is also passed as the tween's target.
 */
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"

namespace engine::tween {
namespace {

// Slerps between two rotations; reads its start when the tween starts.
class QuatPlugin final : public TweenPlugin {
public:
    // Stores only the destination; `_from` stays at identity until Capture or MakeFrom fills it.
    QuatPlugin(Transform& t, glm::quat to, bool local) : _t(t), _to(to), _local(local) {}
    void Capture() override {
        // After MakeFrom the start is the old destination, and reading the transform here would
        // overwrite it.
        if (!_fromSet) _from = _local ? _t.localRotation() : _t.rotation();
        _fromSet = true;
    }
    // The loop count is ignored, so incremental loops repeat the same arc instead of turning
    // further.
    void Apply(float e, int) override { Set(glm::slerp(_from, _to, e)); }
    void MakeFrom() override {
        glm::quat now = _local ? _t.localRotation() : _t.rotation();
        _from = _to;
        _to = now;
        _fromSet = true;
        // Jumps to the new start at once, so the object does not show its old pose until the first
        // Apply.
        Set(_from);
    }

private:
    // Must write the same space that Capture read, or the rotation would jump under a rotated
    // parent.
    void Set(const glm::quat& q) {
        if (_local)
            _t.SetLocalRotation(q);
        else
            _t.SetRotation(q);
    }
    Transform& _t;
    glm::quat _from{1, 0, 0, 0}, _to;
    bool _local, _fromSet = false;
};

// Turns through Euler angles so that a 360 degree spin really spins.
class EulerPlugin final : public TweenPlugin {
public:
    EulerPlugin(Transform& t, glm::vec3 to, bool local) : _t(t), _to(to), _local(local) {}
    void Capture() override {
        if (!_fromSet) _from = _local ? _t.localEulerAngles() : _t.eulerAngles();
        _fromSet = true;
    }
    void Apply(float e, int loop) override {
        // Interpolates the angles as plain numbers, without wrapping. From 0 to 360, e = 0.25
        // gives 90 degrees; in loop 1 of an incremental tween, e = 0.5 gives 360 * 1.5 = 540.
        glm::vec3 v = _from + (_to - _from) * (static_cast<float>(loop) + e);
        if (_local)
            _t.SetLocalEulerAngles(v);
        else
            _t.SetEulerAngles(v);
    }
    void MakeFrom() override {
        glm::vec3 now = _local ? _t.localEulerAngles() : _t.eulerAngles();
        _from = _to;
        _to = now;
        _fromSet = true;
        Apply(0.0f, 0);
    }

private:
    Transform& _t;
    glm::vec3 _from{0}, _to;
    bool _local, _fromSet = false;
};

// Springs around the start value and settles back on it.
class PunchPlugin final : public TweenPlugin {
public:
    enum class Channel { Scale, LocalPosition, ShakeLocalPosition };
    // At least one vibration is kept, since zero would make the sine, and so the whole punch,
    // vanish.
    PunchPlugin(Transform& t, glm::vec3 punch, int vibrato, float elasticity, Channel channel)
        : _t(t), _punch(punch), _vibrato(std::max(1, vibrato)), _elasticity(elasticity), _channel(channel) {}
    // The base is what every offset is added to, so each Apply is independent of the one before
    // and errors do not build up.
    void Capture() override { _base = _channel == Channel::Scale ? _t.localScale() : _t.localPosition(); }
    void Apply(float e, int) override {
        glm::vec3 offset(0.0f);
        // From e = 1 on the offset stays exactly zero, so the transform lands on its base. It also
        // keeps `pow` from getting a negative base when an ease overshoots.
        if (e < 1.0f) {
            // Elasticity is the exponent of the fade: larger values die out sooner. The floor of
            // 0.1 keeps the exponent positive, so the swing still shrinks.
            float decay = std::pow(1.0f - e, std::max(0.1f, _elasticity));
            if (_channel == Channel::ShakeLocalPosition) {
                // Picks a fresh random x and y on each call and leaves z alone. Only `_punch.x` is
                // used as the strength, as ShakePosition fills all three components with the same
                // number.
                offset = glm::vec3(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), 0.0f) * _punch.x *
                         decay;
            } else {
                // Vibrato counts half waves. With 10 of them and elasticity 1, e = 0.05 gives
                // sin(pi / 2) * 0.95, so the first peak is 95% of the punch.
                offset = _punch * std::sin(e * static_cast<float>(_vibrato) * 3.14159265f) * decay;
            }
        }
        if (_channel == Channel::Scale)
            _t.SetLocalScale(_base + offset);
        else
            _t.SetLocalPosition(_base + offset);
    }
    // A punch starts and ends on the same base, so there are no ends to swap.
    void MakeFrom() override {}

private:
    Transform& _t;
    glm::vec3 _punch, _base{0};
    int _vibrato;
    float _elasticity;
    Channel _channel;
};

// A bare float handed to a callback; the value lives in the plugin.
class FloatPlugin final : public TweenPlugin {
public:
    // `_value` begins at `from` and stands in for the getter that other plugins use.
    FloatPlugin(float from, float to, TweenValueCallback onValue)
        : _value(from), _to(to), _onValue(std::move(onValue)) {}
    void Capture() override {
        if (!_fromSet) _from = _value;
        _fromSet = true;
    }
    // With from 2 and to 5, e = 0.5 gives 3.5, and 6.5 in loop 1 of an incremental tween.
    void Apply(float e, int loop) override { Set(_from + (_to - _from) * (static_cast<float>(loop) + e)); }
    void MakeFrom() override {
        const float now = _value;
        _from = _to;
        _to = now;
        _fromSet = true;
        // This already calls the callback, with the old destination, before the tween has stepped.
        Set(_from);
    }

private:
    void Set(float v) {
        // Stored before the callback runs, so the current value is up to date for a later Capture
        // or MakeFrom.
        _value = v;
        if (_onValue) _onValue(v);
    }
    float _value, _from = 0.0f, _to;
    bool _fromSet = false;
    TweenValueCallback _onValue;
};

// V is deduced from `to`, so the getter and setter must work with that same type: a float for one
// axis, a vec3 for all three.
template <typename Get, typename Set, typename V>
Tween Make(Transform& t, Get get, Set set, V to, float duration) {
    return Manager().Create(std::make_unique<ValuePlugin<V, Get, Set>>(std::move(get), std::move(set), to),
                            duration, &t);
}

}  // namespace

TweenManager& Manager() {
    return Runtime::Get().tweens();
}

Tween Move(Transform& t, const glm::vec3& to, float d) {
    return Make(
        t, [&t] { return t.position(); }, [&t](glm::vec3 v) { t.SetPosition(v); }, to, d);
}
Tween MoveX(Transform& t, float to, float d) {
    return Make(
        t, [&t] { return t.position().x; },
        [&t](float v) {
            // Reads y and z again at every write instead of keeping them from the start, so MoveX
            // can run beside tweens of the other axes without undoing their work.
            t.SetPosition({v, t.position().y, t.position().z});
        },
        to, d);
}
Tween MoveY(Transform& t, float to, float d) {
    return Make(
        t, [&t] { return t.position().y; },
        [&t](float v) {
            t.SetPosition({t.position().x, v, t.position().z});
        },
        to, d);
}
Tween MoveZ(Transform& t, float to, float d) {
    return Make(
        t, [&t] { return t.position().z; },
        [&t](float v) {
            t.SetPosition({t.position().x, t.position().y, v});
        },
        to, d);
}
Tween LocalMove(Transform& t, const glm::vec3& to, float d) {
    return Make(
        t, [&t] { return t.localPosition(); }, [&t](glm::vec3 v) { t.SetLocalPosition(v); }, to, d);
}
Tween LocalMoveX(Transform& t, float to, float d) {
    return Make(
        t, [&t] { return t.localPosition().x; },
        [&t](float v) {
            // Changes one component of the current position, leaving the other axes to whatever
            // else moves them.
            auto p = t.localPosition();
            p.x = v;
            t.SetLocalPosition(p);
        },
        to, d);
}
Tween LocalMoveY(Transform& t, float to, float d) {
    return Make(
        t, [&t] { return t.localPosition().y; },
        [&t](float v) {
            auto p = t.localPosition();
            p.y = v;
            t.SetLocalPosition(p);
        },
        to, d);
}
Tween LocalMoveZ(Transform& t, float to, float d) {
    return Make(
        t, [&t] { return t.localPosition().z; },
        [&t](float v) {
            auto p = t.localPosition();
            p.z = v;
            t.SetLocalPosition(p);
        },
        to, d);
}
Tween Rotate(Transform& t, const glm::vec3& euler, float d, RotateMode mode) {
    // A quaternion cannot hold whole turns, so only the Euler plugin can spin by 360. In the fast
    // mode, going from 0 to 350 about one axis turns back by 10 degrees.
    if (mode == RotateMode::FastBeyond360)
        return Manager().Create(std::make_unique<EulerPlugin>(t, euler, false), d, &t);
    return Manager().Create(std::make_unique<QuatPlugin>(t, Transform::EulerToQuat(euler), false), d, &t);
}
Tween LocalRotate(Transform& t, const glm::vec3& euler, float d, RotateMode mode) {
    if (mode == RotateMode::FastBeyond360)
        return Manager().Create(std::make_unique<EulerPlugin>(t, euler, true), d, &t);
    return Manager().Create(std::make_unique<QuatPlugin>(t, Transform::EulerToQuat(euler), true), d, &t);
}
Tween RotateQuaternion(Transform& t, const glm::quat& to, float d) {
    return Manager().Create(std::make_unique<QuatPlugin>(t, to, false), d, &t);
}
Tween LocalRotateQuaternion(Transform& t, const glm::quat& to, float d) {
    return Manager().Create(std::make_unique<QuatPlugin>(t, to, true), d, &t);
}
Tween Scale(Transform& t, const glm::vec3& to, float d) {
    return Make(
        t, [&t] { return t.localScale(); }, [&t](glm::vec3 v) { t.SetLocalScale(v); }, to, d);
}
Tween Scale(Transform& t, float to, float d) {
    return Scale(t, glm::vec3(to), d);
}
Tween PunchScale(Transform& t, const glm::vec3& punch, float d, int vibrato, float elasticity) {
    return Manager()
        .Create(std::make_unique<PunchPlugin>(t, punch, vibrato, elasticity, PunchPlugin::Channel::Scale), d,
                &t)
        .SetEase(Ease::Linear);
}
Tween PunchPosition(Transform& t, const glm::vec3& punch, float d, int vibrato, float elasticity) {
    return Manager()
        .Create(
            std::make_unique<PunchPlugin>(t, punch, vibrato, elasticity, PunchPlugin::Channel::LocalPosition),
            d, &t)
        .SetEase(Ease::Linear);
}
Tween ShakePosition(Transform& t, float d, float strength, int vibrato) {
    return Manager()
        .Create(std::make_unique<PunchPlugin>(t, glm::vec3(strength), vibrato, 1.0f,
                                              PunchPlugin::Channel::ShakeLocalPosition),
                d, &t)
        .SetEase(Ease::Linear);
}

Tween Float(float from, float to, float duration, TweenValueCallback onValue, const Object* target) {
    return Manager().Create(std::make_unique<FloatPlugin>(from, to, std::move(onValue)), duration, target);
}

Tween DelayedCall(float delay, TweenCallback callback, const Object* target) {
    // A value tween with nothing to animate: it exists only so the manager can time, target and
    // kill the call like other tweens.
    struct Nothing final : TweenPlugin {
        void Capture() override {}
        void Apply(float, int) override {}
        void MakeFrom() override {}
    };
    return Manager()
        .Create(std::make_unique<Nothing>(), 0.0f, target)
        .SetDelay(delay)
        .OnComplete(std::move(callback));
}

Sequence NewSequence(const Object* target) {
    Sequence s = Manager().CreateSequence();
    // Without a target the sequence is tied to no object and cannot be killed by one.
    if (target) s.SetTarget(target);
    return s;
}

int Kill(const Object* target, bool complete) {
    return Manager().Kill(target, complete);
}
void KillAll(bool complete) {
    Manager().KillAll(complete);
}
bool IsTweening(const Object* target) {
    return Manager().IsTweening(target);
}

}  // namespace engine::tween
