#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

struct RectOffset {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

/// Arranges the active children of its object; the layout pass calls SetLayout every frame.
class LayoutGroup : public Component, public ILayoutElement {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Positions (and, where controlled, sizes) the children now.
    virtual void SetLayout() = 0;
    /// Children that take part: active, with a RectTransform, not ignoring layout.
    std::vector<RectTransform*> rectChildren() const;
    void OnEnable() override;
    void OnDisable() override;

protected:
    /// rectChildren() into a kept buffer, so the per-frame layout allocates nothing.
    void CollectRectChildren(std::vector<RectTransform*>& out) const;
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;
    void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, bool setSize) const;
};

/// A row or a column, depending on the subclass.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void SetLayout() override;
    float minWidth() const override { return Total(0, 0); }
    float preferredWidth() const override { return Total(0, 1); }
    float flexibleWidth() const override { return Total(0, 2); }
    float minHeight() const override { return Total(1, 0); }
    float preferredHeight() const override { return Total(1, 1); }
    float flexibleHeight() const override { return Total(1, 2); }
    /// Grows the kept lists as children come (often behind a hidden group), so the frame that
    /// first shows and lays them out allocates nothing.
    void OnTransformChildrenChanged() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}

private:
    void ChildSizes(RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;
    /// which: 0 min, 1 preferred, 2 flexible.
    float Total(int axis, int which) const;
    void Arrange(int axis) const;
    bool _vertical;
    // Separate buffers: Arrange asks Total while it walks its own list.
    mutable std::vector<RectTransform*> _totalScratch;
    mutable std::vector<RectTransform*> _arrangeScratch;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

/// Resizes its own rectangle to the sizes its content reports (a scroll view's content row).
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void Apply();
    void OnEnable() override;
    void OnDisable() override;
};

struct LayoutRebuilder {
    /// Runs the layout pass on this whole subtree now: rect transforms synced, fitters applied
    /// and groups arranged top-down, so nested groups see their final size.
    static void ForceRebuildLayoutImmediate(RectTransform& root);
    /// The same pass over only what was marked since (see RectTransform::MarkLayoutDirty).
    static void RebuildMarked(RectTransform& root);

private:
    static void Run(Transform& t, bool subtree, int& budget);
};

}  // namespace engine::ui
