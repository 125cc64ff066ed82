#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/GameObject.h"

namespace engine::ui {

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Edge { Left, Right, Top, Bottom };

/// An axis-aligned rectangle: position of its minimum corner and its size.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    static Rect MinMax(glm::vec2 lo, glm::vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
};

/// The 2D layout half of a UI object: where its rectangle sits relative to the parent's rectangle.
/// The object's Transform stays the source of its pose; this component writes the local x and y
/// from anchors and anchored position, and adopts a local position someone else (a tween) wrote.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin() const { return _anchorMin; }
    glm::vec2 anchorMax() const { return _anchorMax; }
    glm::vec2 pivot() const { return _pivot; }
    glm::vec2 sizeDelta() const { return _sizeDelta; }
    /// Pivot position relative to the anchor reference point, in parent units.
    glm::vec2 anchoredPosition() const;
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);

    /// Lower-left corner relative to the lower-left anchor.
    glm::vec2 offsetMin() const;
    /// Upper-right corner relative to the upper-right anchor.
    glm::vec2 offsetMax() const;
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);

    /// The rectangle in the object's own local space (the pivot is the origin).
    Rect rect() const;
    /// Local corners: bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(glm::vec3 out[4]) const;
    /// World corners in the same order; for screen-space canvases world units are screen pixels.
    void GetWorldCorners(glm::vec3 out[4]) const;
    /// Screen-aligned bounds of the world corners.
    Rect worldBounds() const;

    /// Sets the size along one axis, keeping anchors (and the pivot where it is).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors to one parent edge and places the rectangle `inset` away from it with `size`.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    /// Parent's RectTransform, or null at the root of a UI hierarchy.
    RectTransform* parentRect() const;
    /// Writes the anchored position into the Transform, first adopting an outside change of it.
    void Sync() const;
    /// Sync for every RectTransform from the top of the hierarchy down to this one.
    void SyncHierarchy() const;

    /// Screen point (pixels, origin bottom-left) to this rectangle's local plane; false when the
    /// plane is seen edge-on.
    bool ScreenPointToLocal(glm::vec2 screen, glm::vec2& local) const;
    bool ScreenPointToWorld(glm::vec2 screen, glm::vec3& world) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;

    /// Asks the layout pass to run this object's layout components again; with `subtree`,
    /// also everything below it (its size changed, so theirs may have). Marks the way up.
    void MarkLayoutDirty(bool subtree = false);
    /// Whether the next layout pass has work here or below.
    bool needsLayout() const { return _layoutSelf || _layoutSubtree || _layoutBelow; }
    /// Bumped whenever the settings, the anchored position this keeps or the parent rectangle it
    /// hangs on may have changed: equal revisions (and Transform versions) mean Sync has nothing to do.
    uint32_t revision() const { return _revision; }

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnTransformChildrenChanged() override;

private:
    friend struct LayoutRebuilder;
    glm::vec2 AnchorReference() const;
    struct Shape {
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta;
        bool operator==(const Shape&) const = default;
    };
    Shape CurrentShape() const { return {_anchorMin, _anchorMax, _pivot, _sizeDelta}; }
    /// Drops cached rectangles and asks for layout when anchors, pivot or size differ from before.
    void ShapeMaybeChanged(const Shape& before);
    /// Forgets the cached rectangle here and below (they hang on this one's size); `force` goes
    /// down even past rectangles already forgotten (a moved subtree).
    void InvalidateRect(bool force) const;
    void MarkParentLayoutDirty();

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _sizeDelta{100.0f};
    mutable glm::vec2 _anchoredPosition{0.0f};
    mutable glm::vec2 _writtenLocal{0.0f};
    mutable bool _written = false;
    mutable uint32_t _revision = 0;
    // The rectangle depends only on the parent's size and our own settings, so it is kept until
    // one of them changes (clean here implies clean above).
    mutable Rect _rect;
    mutable bool _rectValid = false;
    mutable const RectTransform* _rectParent = nullptr;
    // Layout flags: run our own layout components; run them for everything below too; something
    // below needs work. `_inLayout` while the pass is inside this object.
    bool _layoutSelf = true;
    bool _layoutSubtree = true;
    bool _layoutBelow = false;
    bool _inLayout = false;
    bool _arranging = false;
};

/// Creates a UI object (with a RectTransform) under `parent`, or at the scene root.
GameObject* CreateUiObject(const std::string& name, Transform* parent = nullptr);
/// The object's RectTransform, added when it has none.
RectTransform* RectOf(GameObject& go);

}  // namespace engine::ui
