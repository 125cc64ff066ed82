#pragma once
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/core/Ray.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// Whether a query sees trigger volumes (the game taps on them, so by default it does).
enum class QueryTriggers { Collide, Ignore };

/// What a ray cast hit. The pointers are valid until the hit object is destroyed.
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
    GameObject* gameObject() const;
};

/// Queries and settings of the current PhysicsWorld. With no world, casts hit nothing.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// Nearest hit along the ray within maxDistance on the layers of mask.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = LayerMask::DefaultRaycastLayers(),
                        QueryTriggers triggers = QueryTriggers::Collide);
    /// Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              LayerMask mask = LayerMask::DefaultRaycastLayers(),
                                              QueryTriggers triggers = QueryTriggers::Collide);

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);
    /// Layer collision matrix: ignored pairs of layers never touch nor trigger.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace engine
