/*
 * Converts vectors, quaternions and poses between glm and Bullet, casting Bullet's scalars to
 * float on the way back.
 */
#pragma once
// Conversions between glm and Bullet values; internal to the physics folder.
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::bt {

inline btVector3 ToBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(float(v.x()), float(v.y()), float(v.z()));
}
inline btQuaternion ToBt(const glm::quat& q) {
    // Bullet takes w last while glm's constructor takes it first, so the argument order differs
    // between the two directions.
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}
inline btTransform Pose(const glm::vec3& p, const glm::quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

}  // namespace engine::bt
