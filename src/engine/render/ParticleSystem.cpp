#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
uint32_t NextSeed() {
    static uint32_t seed = 0x9E3779B9u;
    seed = seed * 1664525u + 1013904223u;
    return seed | 1u;
}
}  // namespace

ParticleSystem::ParticleSystem() : _rng(NextSeed()) {}
ParticleSystem::~ParticleSystem() {
    LiveList<ParticleSystem>::Remove(this, _liveSlot);
}

const std::shared_ptr<Material>& ParticleSystem::DefaultMaterial() {
    static const std::shared_ptr<Material> m = [] {
        constexpr int n = 64;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f) / n * 2.0f - 1.0f, dy = (y + 0.5f) / n * 2.0f - 1.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                a = a * a * (3.0f - 2.0f * a);
                uint8_t* p = &px[static_cast<size_t>(y * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<uint8_t>(a * 255.0f);
            }
        auto mat = std::make_shared<Material>("Particle");
        mat->mainTexture = Texture::FromPixels(n, n, std::move(px), "ParticleDot");
        mat->blend = BlendMode::Transparent;
        mat->unlit = true;
        mat->doubleSided = true;
        return mat;
    }();
    return m;
}

float ParticleSystem::Rand01() {
    // xorshift32: cheap and private to this system.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    return static_cast<float>(_rng >> 8) * (1.0f / 16777216.0f);
}

namespace {
// Depth first, an object's own systems before its children's (the order GetComponentsInChildren
// lists them in), without building the list: effects start while the game plays.
template <typename F>
void ForEachSystemBelow(GameObject& go, F& f) {
    go.FindComponent<ParticleSystem>([&f](ParticleSystem& ps) {
        if (!ps.isDestroying()) f(ps);
        return false;  // every one of them
    });
    for (Transform* child : go.transform().children()) ForEachSystemBelow(child->gameObject(), f);
}
}  // namespace

template <typename F>
void ParticleSystem::ForEachSystem(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    ForEachSystemBelow(gameObject(), f);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& ps) {
        if (ps._playing) return;
        ps._playing = true;
        ps._emitting = true;
        ps._time = 0.0f;
        ps._emitCarry = 0.0f;
        ps._nextBurst = 0;
        auto earlier = [](const Burst& a, const Burst& b) { return a.time < b.time; };
        // Sorting needs a scratch buffer; bursts are almost always authored in order.
        if (!std::is_sorted(ps.bursts.begin(), ps.bursts.end(), earlier))
            std::stable_sort(ps.bursts.begin(), ps.bursts.end(), earlier);
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForEachSystem(withChildren, [clear](ParticleSystem& ps) {
        ps._playing = false;
        ps._emitting = false;
        if (clear) ps._particles.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& ps) { ps._particles.clear(); });
}

void ParticleSystem::ReserveWorkingSize() {
    // One allocation at the size the settings reach, rather than doubling up to it mid-effect.
    float live = rateOverTime * std::max(startLifetime.x, startLifetime.y);
    for (const Burst& b : bursts) live += static_cast<float>(std::max(0, b.count));
    const int want = std::max(16, static_cast<int>(std::ceil(live)) + 1);
    size_t room = static_cast<size_t>(std::clamp(want, 1, std::max(1, maxParticles)));
    if (room <= _particles.size()) room = _particles.size() * 2;  // past the estimate: double as usual
    _particles.reserve(room);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(_particles.size()) >= maxParticles) return;
    // The room made at enable may predate the effect's settings: grow once to what they reach.
    if (_particles.size() == _particles.capacity()) ReserveWorkingSize();
    glm::vec3 pos, dir;
    if (shape == ParticleShape::Sphere) {
        float z = Rand01() * 2.0f - 1.0f, a = Rand01() * glm::two_pi<float>();
        float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {s * std::cos(a), s * std::sin(a), z};
        pos = dir * radius * std::cbrt(Rand01());
    } else {
        float a = Rand01() * glm::two_pi<float>(), r = std::sqrt(Rand01());
        glm::vec2 disc(std::cos(a) * r, std::sin(a) * r);
        float spread = std::tan(glm::radians(std::clamp(coneAngle, 0.0f, 89.0f)));
        pos = glm::vec3(disc * radius, 0.0f);
        dir = glm::normalize(glm::vec3(disc * spread, 1.0f));
    }
    Particle p;
    p.velocity = dir * Range(startSpeed);
    p.position = pos;
    if (simulationSpace == ParticleSpace::World) {
        const glm::mat4& m = transform().localToWorldMatrix();
        p.position = glm::vec3(m * glm::vec4(pos, 1.0f));
        p.velocity = transform().rotation() * p.velocity;
    }
    p.color = randomBetweenColors ? glm::mix(startColor, startColorAlt, Rand01()) : startColor;
    p.age = 0.0f;
    p.lifetime = std::max(1e-3f, Range(startLifetime));
    p.size = Range(startSize);
    p.rotation = Range(startRotation);
    p.rotationSpeed = Range(rotationSpeed);
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Age and move what exists first, so particles born this step start at their emitter.
    glm::vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    if (simulationSpace == ParticleSpace::Local) gravity = glm::inverse(transform().rotation()) * gravity;
    float keep = std::max(0.0f, 1.0f - drag * dt);
    size_t w = 0;
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.rotationSpeed * dt;
        _particles[w++] = p;
    }
    _particles.resize(w);

    if (!_emitting) {
        if (_playing && _particles.empty() && !looping) _playing = false;
        return;
    }
    float cycle = std::max(duration, 1e-3f);
    float remaining = dt;
    while (remaining > 0.0f && _emitting) {
        float step = std::min(remaining, cycle - _time);
        float end = _time + step;
        while (_nextBurst < bursts.size() && bursts[_nextBurst].time <= end) Emit(bursts[_nextBurst++].count);
        _emitCarry += rateOverTime * step;
        int n = static_cast<int>(_emitCarry);
        _emitCarry -= static_cast<float>(n);
        Emit(n);
        _time = end;
        remaining -= step;
        if (_time >= cycle) {
            if (looping) {
                _time = 0.0f;
                _nextBurst = 0;
            } else {
                _emitting = false;
            }
        }
    }
}

void ParticleSystem::OnEnable() {
    LiveList<ParticleSystem>::Add(this, _liveSlot);
    // Room for the effect is made as the object joins the scene (usually while it is built),
    // not at its first particle in the middle of play.
    if (_particles.capacity() == 0) ReserveWorkingSize();
    // Like pooled effects elsewhere: each activation of a play-on-awake system starts it.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    LiveList<ParticleSystem>::Remove(this, _liveSlot);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

}  // namespace engine
