#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

class Material;

enum class ParticleShape : uint8_t {
    Cone,    // from a disc of `radius`, spreading up to `coneAngle` around the object's forward (+z)
    Sphere,  // from inside a ball of `radius`, flying outwards
};
enum class ParticleSpace : uint8_t {
    Local,  // particles move with the object
    World,  // particles stay where they were emitted
};

/// CPU particles drawn as camera-facing quads. Ranges are (min, max) drawn uniformly per particle.
/// Has its own random stream, so effects never shift the game's random draws.
class ParticleSystem : public Component {
public:
    struct Burst {
        float time = 0.0f;  // seconds into each cycle
        int count = 10;
    };
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        glm::vec4 color;
        float age;
        float lifetime;
        float size;
        float rotation;       // degrees about the view axis
        float rotationSpeed;  // degrees per second
    };

    ParticleSystem();
    ~ParticleSystem() override;

    // Main module.
    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;
    glm::vec2 startLifetime{1.0f, 1.0f};
    glm::vec2 startSpeed{2.0f, 2.0f};
    glm::vec2 startSize{0.2f, 0.2f};
    glm::vec2 startRotation{0.0f, 0.0f};
    glm::vec2 rotationSpeed{0.0f, 0.0f};
    glm::vec4 startColor{1.0f};
    /// When set, each particle's start colour is a random blend of startColor and startColorAlt.
    bool randomBetweenColors = false;
    glm::vec4 startColorAlt{1.0f};
    /// Multiple of 9.81 m/s^2 downwards.
    float gravityModifier = 0.0f;
    /// Fraction of velocity lost per second.
    float drag = 0.0f;
    int maxParticles = 1000;
    ParticleSpace simulationSpace = ParticleSpace::Local;

    // Emission.
    float rateOverTime = 10.0f;
    std::vector<Burst> bursts;

    // Shape.
    ParticleShape shape = ParticleShape::Cone;
    float coneAngle = 25.0f;
    float radius = 0.1f;

    // Over-lifetime modules: linear from the first value at birth to the second at death.
    bool sizeOverLifetimeEnabled = false;
    glm::vec2 sizeOverLifetime{1.0f, 0.0f};
    bool colorOverLifetimeEnabled = false;
    glm::vec4 colorOverLifetimeStart{1.0f};
    glm::vec4 colorOverLifetimeEnd{1.0f, 1.0f, 1.0f, 0.0f};

    /// Drawn with this (default: soft round dot, alpha-blended).
    std::shared_ptr<Material> material;
    int sortingOrder = 0;

    /// Starts (or keeps) emitting; with children, particle systems below this object too.
    void Play(bool withChildren = true);
    /// Stops emitting; live particles fade out unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    /// Emits `count` particles at once, playing or not.
    void Emit(int count);
    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _emitting; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    /// Advances by `dt` seconds (Update does this with the frame's scaled time).
    void Simulate(float dt);
    void SetRandomSeed(uint32_t seed) { _rng = seed ? seed : 1u; }

    /// A soft round dot material shared by systems that set none.
    static const std::shared_ptr<Material>& DefaultMaterial();
    static const std::vector<ParticleSystem*>& all() { return LiveList<ParticleSystem>::items(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class LiveList<ParticleSystem>;
    float Rand01();
    float Range(glm::vec2 r) { return r.x + (r.y - r.x) * Rand01(); }
    void EmitOne();
    void ReserveWorkingSize();
    template <typename F>
    void ForEachSystem(bool withChildren, F&& f);

    std::vector<Particle> _particles;
    float _time = 0.0f;
    float _emitCarry = 0.0f;
    size_t _nextBurst = 0;
    bool _playing = false;
    bool _emitting = false;
    uint32_t _rng;
    int _liveSlot = -1;
};

}  // namespace engine
