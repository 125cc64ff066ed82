#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

/// Position, rotation and scale of a GameObject relative to its parent.
class Transform : public Component {
public:
    Transform* parent() const { return _parent; }
    /// Reparents; with worldPositionStays the world pose is kept (the local pose changes).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(index); }
    const std::vector<Transform*>& children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    /// Direct child with this name, or null.
    Transform* Find(std::string_view name) const;
    Transform* root();
    bool IsChildOf(const Transform& other) const;

    const glm::vec3& localPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& p);
    const glm::quat& localRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& q);
    const glm::vec3& localScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& s);
    /// Euler angles in degrees, applied Z, then X, then Y (the usual game-engine order).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    /// Approximate world scale (exact without skew).
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});
    /// Rotates by Euler degrees about the local axes (or world axes when relativeToWorld).
    void Rotate(const glm::vec3& eulerDegrees, bool relativeToWorld = false);
    void Translate(const glm::vec3& delta, bool relativeToWorld = false);

    const glm::mat4& localToWorldMatrix() const;
    const glm::mat4& worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }

    /// Bumped whenever the world pose may have changed; lets caches (physics, renderers) skip work.
    uint32_t version() const { return _version; }

    static glm::quat EulerToQuat(const glm::vec3& degrees);
    static glm::vec3 QuatToEuler(const glm::quat& q);

private:
    friend class GameObject;
    friend void DestroyImmediate(Object* object);
    void MarkDirty();
    void DetachFromParent();

    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    // The world pose, worked out when first asked after a change here or above. Each part
    // comes out exactly as computing it afresh would, only once.
    enum Stale : uint8_t {
        kWorldMatrix = 1,
        kWorldRotation = 2,
        kWorldScale = 4,
        kWorldInverse = 8,
        kAllStale = 15
    };
    mutable glm::mat4 _world{1.0f};
    mutable glm::mat4 _worldInverse{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 _worldScale{1.0f};
    mutable uint8_t _stale = kAllStale;
    uint32_t _version = 1;
};

}  // namespace engine
