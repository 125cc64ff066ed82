#pragma once
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

/// Makes a scroll view's row of items endless in both directions. The items are the active
/// children of `content`, one every `itemSpacing` along the axis; whatever moves the content (a
/// drag, a tween), each item is put at its slot shifted by whole turns of the row, so the row
/// reads as a ring around the viewport's centre. Layout groups on `content` would fight this:
/// the component places the items itself.
class InfiniteScroll : public Component {
public:
    Ref<RectTransform> content;
    Axis axis = Axis::Horizontal;
    /// Distance between neighbouring item centres, in the content's units.
    float itemSpacing = 100.0f;

    /// Takes `content`'s children as the ring and places them at once.
    void Initialize(RectTransform* contentRect, float spacing, Axis along = Axis::Horizontal);
    /// Places every item for the content's current position.
    void Apply();
    void LateUpdate() override { Apply(); }

    /// The content position that centres item `index` (any integer: it counts whole turns).
    float ContentPositionFor(int index) const { return -static_cast<float>(index) * itemSpacing; }
    /// The item centred (or nearest the centre) for the content's current position.
    int CentredItem() const;

    /// `x` brought into [-period / 2, period / 2) by whole periods; `x` itself when period <= 0.
    static float WrapToPeriod(float x, float period);
    /// `i` modulo `n`, never negative (-1 -> n - 1); 0 when n <= 0.
    static int WrapIndex(int i, int n);
    /// Where item `index` of `count` sits inside the content when the content is at `offset`:
    /// the slot nearest the view's centre among index * spacing + whole turns of the row.
    static float ItemPosition(int index, int count, float spacing, float offset);
    /// The item that sits at the view's centre (ties go to the lower slot) at `offset`.
    static int CentredItem(int count, float spacing, float offset);

private:
    int ItemCount() const;
};

}  // namespace engine::ui
