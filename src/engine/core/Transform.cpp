/*
 * Keeps a tree of local poses and works out world poses lazily. Setters write local state, then
 * MarkDirty flags the cached world values of the whole subtree; a getter rebuilds just the part
 * asked for, pulling its parent's part first. World-space setters convert into the parent's space
 * and end in the local setters. SetParent relinks the tree, then tells the components of the
 * objects involved.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/GameObject.h"

namespace engine {

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    // Z first, then X, then Y: q = qY * qX * qZ.
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
    glm::mat4 m = glm::mat4_cast(glm::normalize(q));
    float x, y, z;
    // The angle order must match EulerToQuat's product, or the two would not undo each other.
    glm::extractEulerAngleYXZ(m, y, x, z);
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0.0f) deg[i] += 360.0f;
        // Keeps angles in [0, 360): -90 becomes 270, while -0.00001 wraps to about 360 and snaps
        // to 0, so rounding noise does not read as a full turn.
        if (deg[i] >= 360.0f - 1e-4f) deg[i] = 0.0f;
    }
    return deg;
}

void Transform::MarkDirty() {
    // There is no early exit when already stale: every descendant's version must move on each
    // change, because caches compare it.
    _stale = kAllStale;
    ++_version;
    for (Transform* c : _children) c->MarkDirty();
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (_stale & kWorldMatrix) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                          glm::scale(glm::mat4(1.0f), _localScale);
        // Scale acts first, then rotation, then translation, and the parent's matrix last. The
        // recursion refreshes stale ancestors on the way.
        _world = _parent ? _parent->localToWorldMatrix() * local : local;
        _stale &= ~kWorldMatrix;
    }
    return _world;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    if (_stale & kWorldInverse) {
        _worldInverse = glm::inverse(localToWorldMatrix());
        _stale &= ~kWorldInverse;
    }
    return _worldInverse;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Normalized on every write, so repeated rotations do not drift away from unit length.
    _localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const {
    return QuatToEuler(_localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(EulerToQuat(degrees));
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(const glm::vec3& p) {
    // With w = 1 the parent's translation counts: under an unrotated, unscaled parent at (10, 0,
    // 0), world (12, 0, 0) is stored as (2, 0, 0).
    SetLocalPosition(_parent ? glm::vec3(_parent->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p);
}

glm::quat Transform::rotation() const {
    if (_stale & kWorldRotation) {
        _worldRotation = _parent ? _parent->rotation() * _localRotation : _localRotation;
        _stale &= ~kWorldRotation;
    }
    return _worldRotation;
}

void Transform::SetRotation(const glm::quat& q) {
    // Solves world = parent * local for the local rotation, so the inverse goes on the left.
    SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const {
    return QuatToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerToQuat(degrees));
}

glm::vec3 Transform::lossyScale() const {
    if (_stale & kWorldScale) {
        // Multiplies axis by axis and ignores rotation: a parent scaled (2, 1, 1) gives (2, 1, 1)
        // even to a child turned 90 degrees about Z.
        _worldScale = _parent ? _parent->lossyScale() * _localScale : _localScale;
        _stale &= ~kWorldScale;
    }
    return _worldScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target at our own position gives no direction, so the rotation is left alone.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // Looking almost straight along `up` would make the cross product below vanish, so another
    // axis steps in.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // +Z looks at the target, +Y stays as close to `up` as it can.
    glm::vec3 right = glm::normalize(glm::cross(up, dir));
    glm::vec3 newUp = glm::cross(dir, right);
    glm::mat3 basis(right, newUp, dir);
    SetRotation(glm::quat_cast(basis));
}

void Transform::Rotate(const glm::vec3& euler, bool relativeToWorld) {
    glm::quat q = EulerToQuat(euler);
    // World turns multiply from the left, local turns from the right.
    if (relativeToWorld)
        SetRotation(q * rotation());
    else
        SetLocalRotation(_localRotation * q);
}

void Transform::Translate(const glm::vec3& delta, bool relativeToWorld) {
    // A local delta is turned but not scaled, so its length is in world units.
    SetPosition(position() + (relativeToWorld ? delta : rotation() * delta));
}

namespace {
void NotifyParentChanged(GameObject& go) {
    // Reads the size on each pass, so the loop copes with a handler that adds components.
    for (size_t i = 0; i < go.components().size(); ++i) go.components()[i]->OnTransformParentChanged();
}
void NotifyChildrenChanged(Transform* t) {
    if (!t) return;
    GameObject& go = t->gameObject();
    for (size_t i = 0; i < go.components().size(); ++i) go.components()[i]->OnTransformChildrenChanged();
}
}  // namespace

void Transform::DetachFromParent() {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a cycle
    // The world pose must be read before relinking, while it still follows from the old parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    Transform* before = _parent;
    DetachFromParent();
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    if (worldPositionStays) {
        glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent scale of 2 becomes local 3. A zero parent axis keeps the
        // world value instead of dividing by zero.
        for (int i = 0; i < 3; ++i) _localScale[i] = ps[i] != 0.0f ? ws[i] / ps[i] : ws[i];
        _localRotation = parent ? glm::normalize(glm::inverse(parent->rotation()) * wr) : wr;
        _localPosition = parent ? glm::vec3(parent->worldToLocalMatrix() * glm::vec4(wp, 1.0f)) : wp;
    }
    // Needed even when the local pose is kept, since the world pose now hangs on another parent.
    // The fields above are written directly, so the subtree is marked just once.
    MarkDirty();
    gameObject().RefreshActiveInHierarchy();
    // A child follows its parent's scene.
    Scene* target = parent ? parent->gameObject().scene() : gameObject().scene();
    if (target && target != gameObject().scene()) gameObject().MoveToScene(target);
    // Handlers run last, when links, pose, active state and scene are all settled.
    NotifyParentChanged(gameObject());
    NotifyChildrenChanged(before);
    NotifyChildrenChanged(parent);
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    int before = static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, so the largest index is the last place: with three siblings,
    // INT32_MAX becomes 2.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    if (index != before) NotifyChildrenChanged(_parent);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(INT32_MAX);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : _children)
        if (c->gameObject().name() == name) return c;
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

// The walk starts at this transform, so it counts as a child of itself; SetParent uses this test
// to refuse cycles.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}

}  // namespace engine
