/*
 * Works out a UI rectangle from its parent's rectangle and keeps the Transform's local x and y in
 * step with the anchored position. Shape setters sync, change their fields, let ShapeMaybeChanged
 * drop cached rectangles and request layout, then sync again. Rectangles are computed lazily:
 * invalidation travels down the hierarchy, while layout marks travel up so the layout pass can
 * find the work. World and screen queries sync the ancestors first, because their matrices depend
 * on the positions above.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

// The point between the anchors picked by the pivot, in the parent's local space. With a parent
// spanning -100 to 100, anchors 0 and 1 and pivot 0.25 it is -100 + 200 * 0.25 = -50.
glm::vec2 RectTransform::AnchorReference() const {
    RectTransform* parent = parentRect();
    if (!parent) return glm::vec2(0.0f);
    Rect pr = parent->rect();
    return pr.min() + pr.size() * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
}

// With a reference of -50 and an anchored position of 10, local x is written as -40; if a tween
// then sets -20, the next call adopts 30 as the anchored position. Before the first write there is
// nothing to compare with, so the local x and y found are overwritten.
void RectTransform::Sync() const {
    glm::vec3 local = transform().localPosition();
    glm::vec2 ref = AnchorReference();
    const glm::vec2 anchoredBefore = _anchoredPosition, writtenBefore = _writtenLocal;
    const bool wasWritten = _written;
    // A local position written by someone else (a tween, SetPosition) wins over our record.
    if (_written && glm::vec2(local) != _writtenLocal) _anchoredPosition = glm::vec2(local) - ref;
    glm::vec2 want = ref + _anchoredPosition;
    if (glm::vec2(local) != want) transform().SetLocalPosition({want.x, want.y, local.z});
    _writtenLocal = want;
    _written = true;
    if (!wasWritten || anchoredBefore != _anchoredPosition || writtenBefore != _writtenLocal) ++_revision;
}

void RectTransform::SyncHierarchy() const {
    if (RectTransform* parent = parentRect()) parent->SyncHierarchy();
    Sync();
}

glm::vec2 RectTransform::anchoredPosition() const {
    Sync();
    return _anchoredPosition;
}

// The first Sync measures an outside move against the old anchors; the last one moves the object
// so its anchored position holds against the new ones.
void RectTransform::SetAnchorMin(glm::vec2 v) {
    Sync();
    Shape before = CurrentShape();
    _anchorMin = v;
    ShapeMaybeChanged(before);
    Sync();
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    Sync();
    Shape before = CurrentShape();
    _anchorMax = v;
    ShapeMaybeChanged(before);
    Sync();
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    Sync();
    Shape before = CurrentShape();
    _anchorMin = min;
    _anchorMax = max;
    ShapeMaybeChanged(before);
    Sync();
}
void RectTransform::SetPivot(glm::vec2 v) {
    Sync();
    Shape before = CurrentShape();
    _pivot = v;
    ShapeMaybeChanged(before);
    Sync();
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    Sync();
    Shape before = CurrentShape();
    _sizeDelta = v;
    ShapeMaybeChanged(before);
    Sync();
}
// Without the first Sync, the last would take a pending outside move for newer and lose `v`. Size
// is untouched, so no layout is requested.
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    Sync();
    _anchoredPosition = v;
    ++_revision;
    Sync();
}

glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - _sizeDelta * _pivot;
}
glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + _sizeDelta * (glm::vec2(1.0f) - _pivot);
}

// Moves the lower-left corner and leaves offsetMax alone. From anchored 10, size delta 100 and
// pivot 0.5, going from -40 to -20 gives size delta 80 and anchored 20, so the upper side stays at
// 60.
void RectTransform::SetOffsetMin(glm::vec2 v) {
    glm::vec2 offset = v - offsetMin();
    Sync();
    Shape before = CurrentShape();
    _sizeDelta -= offset;
    _anchoredPosition += offset * (glm::vec2(1.0f) - _pivot);
    ++_revision;
    ShapeMaybeChanged(before);
    Sync();
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    glm::vec2 offset = v - offsetMax();
    Sync();
    Shape before = CurrentShape();
    _sizeDelta += offset;
    _anchoredPosition += offset * _pivot;
    ++_revision;
    ShapeMaybeChanged(before);
    Sync();
}

// Computing this fills the parent's cache as well, which is what lets InvalidateRect stop early. A
// parent 200 wide, anchors 0 and 1 and size delta -20 give a width of 180.
Rect RectTransform::rect() const {
    const RectTransform* parent = parentRect();
    if (_rectValid && parent == _rectParent) return _rect;
    glm::vec2 parentSize = parent ? parent->rect().size() : glm::vec2(0.0f);
    glm::vec2 size = parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
    _rect = {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
    _rectParent = parent;
    _rectValid = true;
    return _rect;
}

void RectTransform::InvalidateRect(bool force) const {
    ++_revision;                        // the anchor reference hangs on the parent's rectangle
    if (!_rectValid && !force) return;  // nothing below is valid either
    _rectValid = false;
    // Children without a RectTransform end the walk: parentRect looks one level up, so rectangles
    // under them do not depend on this one.
    for (Transform* child : transform().children())
        if (RectTransform* r = child->gameObject().GetComponent<RectTransform>()) r->InvalidateRect(force);
}

void RectTransform::ShapeMaybeChanged(const Shape& before) {
    if (before == CurrentShape()) return;
    ++_revision;
    InvalidateRect(false);
    MarkLayoutDirty(true);
    MarkParentLayoutDirty();
}

void RectTransform::MarkLayoutDirty(bool subtree) {
    (subtree ? _layoutSubtree : _layoutSelf) = true;
    // Climbing can stop at an ancestor already flagged, since the call that set the flag also saw
    // to those above it.
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        RectTransform* p = t->gameObject().GetComponent<RectTransform>();
        if (!p) continue;
        // A pass inside that object looks at its children again before it leaves.
        if (p->_inLayout || p->_layoutBelow) break;
        p->_layoutBelow = true;
    }
}

void RectTransform::MarkParentLayoutDirty() {
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        RectTransform* p = t->gameObject().GetComponent<RectTransform>();
        if (!p) continue;
        // Its own layout group is placing us: that is not news to it.
        if (!p->_arranging) p->MarkLayoutDirty(false);
        return;
    }
}

void RectTransform::OnEnable() {
    InvalidateRect(true);
    MarkLayoutDirty(true);
    MarkParentLayoutDirty();
}

void RectTransform::OnDisable() {
    MarkParentLayoutDirty();
}

void RectTransform::OnTransformParentChanged() {
    InvalidateRect(true);
    MarkLayoutDirty(true);
}

void RectTransform::OnTransformChildrenChanged() {
    MarkLayoutDirty(false);
}

void RectTransform::GetLocalCorners(glm::vec3 out[4]) const {
    Rect r = rect();
    out[0] = {r.x, r.y, 0.0f};
    out[1] = {r.x, r.y + r.height, 0.0f};
    out[2] = {r.x + r.width, r.y + r.height, 0.0f};
    out[3] = {r.x + r.width, r.y, 0.0f};
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
    SyncHierarchy();
    GetLocalCorners(out);
    const glm::mat4& m = transform().localToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = glm::vec3(m * glm::vec4(out[i], 1.0f));
}

Rect RectTransform::worldBounds() const {
    glm::vec3 c[4];
    GetWorldCorners(c);
    glm::vec2 lo(c[0]), hi(c[0]);
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, glm::vec2(c[i]));
        hi = glm::max(hi, glm::vec2(c[i]));
    }
    return Rect::MinMax(lo, hi);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    glm::vec2 parentSize(0.0f);
    if (RectTransform* parent = parentRect()) parentSize = parent->rect().size();
    glm::vec2 sd = _sizeDelta;
    // Inverse of the size formula in rect(): parent 200, anchors 0 and 1, wanted 150 gives -50.
    sd[i] = size - parentSize[i] * (_anchorMax[i] - _anchorMin[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    Sync();
    Shape before = CurrentShape();
    float anchor = fromEnd ? 1.0f : 0.0f;
    // Equal anchors take the parent's size out of the sum, so the size delta is the size itself.
    _anchorMin[axis] = anchor;
    _anchorMax[axis] = anchor;
    _sizeDelta[axis] = size;
    // Right edge, inset 10, size 40, pivot 0.5 gives -10 - 20 = -30, which puts the right side 10
    // inside the edge.
    _anchoredPosition[axis] = fromEnd ? -inset - size * (1.0f - _pivot[axis]) : inset + size * _pivot[axis];
    ++_revision;
    ShapeMaybeChanged(before);
    Sync();
}

bool RectTransform::ScreenPointToLocal(glm::vec2 screen, glm::vec2& local) const {
    SyncHierarchy();
    // Cast a ray straight into the screen and meet the rectangle's plane in local space, so
    // rotated and scaled rectangles hit where they are drawn.
    const glm::mat4& inv = transform().worldToLocalMatrix();
    glm::vec3 origin = glm::vec3(inv * glm::vec4(screen, 0.0f, 1.0f));
    glm::vec3 dir = glm::vec3(inv * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
    if (std::abs(dir.z) < 1e-6f) return false;
    float t = -origin.z / dir.z;
    glm::vec3 p = origin + dir * t;
    // A degenerate matrix, as from a zero scale, can yield infinities or NaN; that counts as a
    // miss.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    local = glm::vec2(p);
    return true;
}

bool RectTransform::ScreenPointToWorld(glm::vec2 screen, glm::vec3& world) const {
    glm::vec2 local;
    if (!ScreenPointToLocal(screen, local)) return false;
    world = glm::vec3(transform().localToWorldMatrix() * glm::vec4(local, 0.0f, 1.0f));
    return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
    glm::vec2 local;
    return ScreenPointToLocal(screen, local) && rect().Contains(local);
}

GameObject* CreateUiObject(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent ? parent->gameObject().scene() : nullptr);
    go->AddComponent<RectTransform>();
    if (parent) go->transform().SetParent(parent, false);
    return go;
}

RectTransform* RectOf(GameObject& go) {
    return go.GetOrAddComponent<RectTransform>();
}

}  // namespace engine::ui
