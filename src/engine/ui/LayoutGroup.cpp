/*
 * Sizes and places UI rectangles from what their components report. A pass walks the tree from the
 * top: at each object it visits for work it runs the fitters, then the groups, then goes on to the
 * children, and looks again at children marked after their turn. Groups and fitters ask
 * LayoutUtility for sizes, which merges the answers of the enabled layout elements on an object.
 * The marks on each RectTransform carry work from one pass to the next, and MarkOwnLayout sets
 * them when a component is switched on or off.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine::ui {
namespace {
// Merges one size over an object's enabled layout elements: the highest priority with a value of
// zero or more wins, and equal priorities take the larger value. A LayoutElement (priority 1)
// asking for 50 thus beats an Image (priority 0) asking for 128, but leaves the Image's answer
// standing when its own value is negative.
template <typename F>
float LayoutProperty(const RectTransform& rt, F&& get, float fallback) {
    float best = fallback;
    int priority = -1000000;
    rt.gameObject().FindComponent<ILayoutElement>([&](ILayoutElement& e, Component& c) {
        if (!c.enabled()) return false;
        float v = get(e);
        if (v < 0.0f) return false;
        int p = e.layoutPriority();
        if (p > priority) {
            priority = p;
            best = v;
        } else if (p == priority) {
            best = std::max(best, v);
        }
        return false;  // every element has its say
    });
    return best;
}

// Revisits a pass may make when work arises behind it (a child's fitter resizing it); past that
// the rest waits for the next frame, so a layout that never settles cannot stall one.
constexpr int kRevisitBudget = 256;

// Fitters go first so that a group on the same object arranges its children in the size already
// fitted.
void RunControllers(GameObject& go) {
    // The remembered single lookup rules most objects out; only the rest walk their components.
    if (go.GetComponent<ContentSizeFitter>())
        for (const auto& c : go.components())
            if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get()); f && f->enabled() && !f->isDestroying())
                f->Apply();
    if (go.GetComponent<LayoutGroup>())
        for (const auto& c : go.components())
            if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->enabled() && !g->isDestroying())
                g->SetLayout();
}

// The parent is marked as well because its group places this object and adds up its sizes. An
// object without a RectTransform marks nothing.
void MarkOwnLayout(const Component& c) {
    GameObject& go = c.gameObject();
    if (RectTransform* rt = go.GetComponent<RectTransform>()) {
        rt->MarkLayoutDirty(false);
        if (Transform* p = go.transform().parent())
            if (RectTransform* prt = p->gameObject().GetComponent<RectTransform>())
                prt->MarkLayoutDirty(false);
    }
}
}  // namespace

// Top-down, so a group sees its own final size before it places its children. Only what is
// marked is visited; `subtree` runs everything below (a size that changed reaches all of it).
void LayoutRebuilder::Run(Transform& t, bool subtree, int& budget) {
    GameObject& go = t.gameObject();
    RectTransform* rt = go.GetComponent<RectTransform>();
    if (!go.activeInHierarchy() || go.isDestroying()) {
        // Nothing to lay out while hidden; becoming active marks it again.
        if (rt) rt->_layoutSelf = rt->_layoutSubtree = rt->_layoutBelow = false;
        return;
    }
    // An object without a RectTransform has nowhere to keep a mark, so its controllers run
    // whenever it is reached.
    bool run = subtree || !rt || rt->_layoutSelf || rt->_layoutSubtree || rt->_layoutBelow;
    // Copied into the local flag because the mark itself is cleared before the children are
    // visited.
    subtree = subtree || (rt && rt->_layoutSubtree);
    if (rt) {
        // _inLayout stays set until the children are done, while _arranging covers only this
        // object's own sync and controllers.
        rt->_inLayout = true;
        rt->_arranging = true;
        rt->Sync();
    }
    if (run) RunControllers(go);
    if (rt) {
        rt->_arranging = false;
        // Our own components resizing us reach everything below, which is visited next anyway.
        subtree = subtree || rt->_layoutSubtree;
        // Cleared after the controllers, whose marks are answered by the child visits below, and
        // before those visits, so that marks raised by the children are not wiped.
        rt->_layoutSelf = rt->_layoutSubtree = rt->_layoutBelow = false;
    }
    auto marked = [](Transform& child) {
        RectTransform* c = child.gameObject().GetComponent<RectTransform>();
        return c && c->needsLayout();
    };
    for (size_t i = 0; i < t.children().size(); ++i) {
        Transform& child = *t.children()[i];
        // An object without a RectTransform cannot be marked: look inside it.
        if (subtree || marked(child) || !child.gameObject().GetComponent<RectTransform>())
            Run(child, subtree, budget);
    }
    // Work that arose below after its turn (a child's fitter resizing it) gets another look.
    for (int round = 0; round < 2; ++round) {
        bool again = false;
        for (size_t i = 0; i < t.children().size() && budget > 0; ++i) {
            Transform& child = *t.children()[i];
            if (!marked(child)) continue;
            // Only these repeat visits cost budget; first visits are free. The counter is passed
            // by reference, so the whole pass shares one allowance.
            --budget;
            again = true;
            // With subtree false, the child's own marks decide how deep the second look goes.
            Run(child, false, budget);
        }
        if (!again) break;
    }
    if (rt) {
        rt->_inLayout = false;
        for (Transform* child : t.children())
            if (marked(*child)) rt->_layoutBelow = true;  // left for the next pass
    }
}

// With no opinion from any element the result is 0, so callers can add sizes up without checking
// for the negative marker.
float LayoutUtility::GetMinSize(const RectTransform& rt, Axis axis) {
    return axis == Axis::Horizontal ? LayoutProperty(
                                          rt, [](ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                                    : LayoutProperty(
                                          rt, [](ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rt, Axis axis) {
    float pref = axis == Axis::Horizontal
                     ? LayoutProperty(
                           rt, [](ILayoutElement& e) { return e.preferredWidth(); }, 0.0f)
                     : LayoutProperty(
                           rt, [](ILayoutElement& e) { return e.preferredHeight(); }, 0.0f);
    return std::max(pref, GetMinSize(rt, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rt, Axis axis) {
    return axis == Axis::Horizontal ? LayoutProperty(
                                          rt, [](ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                                    : LayoutProperty(
                                          rt, [](ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

bool LayoutUtility::Participates(const RectTransform& rt) {
    const GameObject& go = rt.gameObject();
    if (!go.activeInHierarchy() || go.isDestroying()) return false;
    // A disabled LayoutElement does not count, so its ignoreLayout has no effect and the object
    // stays in the layout.
    return !go.FindComponent<LayoutElement>(
        [](LayoutElement& e) { return !e.isDestroying() && e.enabled() && e.ignoreLayout; });
}

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    CollectRectChildren(out);
    return out;
}

void LayoutGroup::CollectRectChildren(std::vector<RectTransform*>& out) const {
    // Clearing keeps the capacity, which lets a group reuse one buffer from pass to pass. Child
    // order is kept, and it becomes the order of placement.
    out.clear();
    out.reserve(transform().children().size());  // at most one growth, to the group's size
    for (Transform* child : transform().children())
        if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>();
            rt && LayoutUtility::Participates(*rt))
            out.push_back(rt);
}

// Grows both scratch lists when children change, so collecting them during a pass need not
// allocate. Growth at least doubles: with capacity 8 and 9 children, 16 is reserved.
void HorizontalOrVerticalLayoutGroup::OnTransformChildrenChanged() {
    const size_t children = transform().children().size();
    for (std::vector<RectTransform*>* list : {&_totalScratch, &_arrangeScratch})
        if (list->capacity() < children) list->reserve(std::max(children, 2 * list->capacity()));
}

// Reads childAlignment as a grid of three columns counted row by row and returns 0, 0.5 or 1.
// Value 5 is column 2, row 1, so 1.0 across and 0.5 down; the integer division is intended.
float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Padding is added here, so callers must pass the content size without it. With size 300, padding
// 10 on each side and content 180, the surplus is 100 and centring starts at 10 + 50 = 60. Content
// of 380 makes the surplus -100 and the start -40, so an overflow spills over both ends.
float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    float available = RectOf(gameObject())->rect().size()[axis];
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

// `pos` is measured from the left or the top edge, so it grows downwards on the vertical axis.
// With setSize false, `size` is ignored and the child's current size is passed on.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size,
                                    bool setSize) const {
    float s = setSize ? size : child.rect().size()[axis];
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? Edge::Left : Edge::Top, pos, s);
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (!control) {
        // An uncontrolled child reports its present size as both minimum and preferred, so its
        // slot is never squeezed below it.
        min = preferred = child.rect().size()[axis];
        flexible = 0.0f;
    } else {
        Axis a = axis == 0 ? Axis::Horizontal : Axis::Vertical;
        min = LayoutUtility::GetMinSize(child, a);
        preferred = LayoutUtility::GetPreferredSize(child, a);
        flexible = LayoutUtility::GetFlexibleSize(child, a);
    }
    // Applies to uncontrolled children too: their slot may grow while they keep their size and are
    // aligned inside it.
    if (expand) flexible = std::max(flexible, 1.0f);
}

// `which` selects the result: 0 minimum, 1 preferred, anything else flexible. Minimum and
// preferred include the padding; flexible does not.
float HorizontalOrVerticalLayoutGroup::Total(int axis, int which) const {
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    // True when the axis is not the one the children are lined up on: axis 0 of a vertical group,
    // axis 1 of a horizontal one.
    bool acrossAxis = _vertical != (axis == 1);
    float totalMin = pad, totalPref = pad, totalFlex = 0.0f;
    std::vector<RectTransform*>& children = _totalScratch;
    CollectRectChildren(children);
    for (RectTransform* child : children) {
        float mn, pf, fx;
        ChildSizes(*child, axis, mn, pf, fx);
        if (acrossAxis) {
            // Across the line children share the same space, so the largest one decides instead of
            // the sum.
            totalMin = std::max(mn + pad, totalMin);
            totalPref = std::max(pf + pad, totalPref);
            totalFlex = std::max(fx, totalFlex);
        } else {
            totalMin += mn + spacing;
            totalPref += pf + spacing;
            totalFlex += fx;
        }
    }
    if (!acrossAxis && !children.empty()) {
        // The loop added a gap after every child, one too many: three children of 50 with spacing
        // 10 come to 180, then 170.
        totalMin -= spacing;
        totalPref -= spacing;
    }
    totalPref = std::max(totalMin, totalPref);
    return which == 0 ? totalMin : which == 1 ? totalPref : totalFlex;
}

void HorizontalOrVerticalLayoutGroup::Arrange(int axis) const {
    float size = RectOf(gameObject())->rect().size()[axis];
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float align = AlignmentOnAxis(axis);
    bool acrossAxis = _vertical != (axis == 1);
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    // Must be a different buffer from the one in Total, which is called below while this list is
    // still in use and would refill it.
    std::vector<RectTransform*>& children = _arrangeScratch;
    CollectRectChildren(children);
    if (acrossAxis) {
        float inner = size - pad;
        for (RectTransform* child : children) {
            float mn, pf, fx;
            ChildSizes(*child, axis, mn, pf, fx);
            // A flexible child may fill the inner space, others stop at their preferred size. With
            // size 200, padding 20, minimum 20 and preferred 50, the result is 180 if flexible,
            // else 50. The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp requires.
            float required = std::clamp(inner, mn, std::max(mn, fx > 0.0f ? size : pf));
            float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required, true);
            } else {
                float actual = child->rect().size()[axis];
                // `align` places the child inside its slot: 0 at the start, 0.5 centred, 1 at the
                // end.
                SetChildAlongAxis(*child, axis, start + (required - actual) * align, actual, false);
            }
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float totalMin = Total(axis, 0), totalPref = Total(axis, 1), totalFlex = Total(axis, 2);
    float flexMultiplier = 0.0f;
    float surplus = size - totalPref;
    if (surplus > 0.0f) {
        // Spare room moves the whole row when nothing can stretch; otherwise it is shared by
        // flexible weight. A surplus of 90 over weights 1 and 2 gives a multiplier of 30, so 30
        // and 60 extra. StartOffset adds the padding itself, hence `totalPref - pad`.
        if (totalFlex == 0.0f)
            pos = StartOffset(axis, totalPref - pad);
        else
            flexMultiplier = surplus / totalFlex;
    }
    // How far each child gets from minimum to preferred: totals of 100 and 300 in a size of 200
    // give 0.5. Below the total minimum it stays 0 and the children overflow. Equal totals are
    // handled apart to avoid dividing by zero.
    float minMaxLerp =
        totalMin != totalPref ? std::clamp((size - totalMin) / (totalPref - totalMin), 0.0f, 1.0f) : 0.0f;
    for (RectTransform* child : children) {
        float mn, pf, fx;
        ChildSizes(*child, axis, mn, pf, fx);
        float childSize = mn + (pf - mn) * minMaxLerp + fx * flexMultiplier;
        if (control) {
            SetChildAlongAxis(*child, axis, pos, childSize, true);
        } else {
            float actual = child->rect().size()[axis];
            SetChildAlongAxis(*child, axis, pos + (childSize - actual) * align, actual, false);
        }
        // Advances by the slot, not by the child's actual size, so uncontrolled children keep to
        // the computed spacing.
        pos += childSize + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    // Widths first: wrapped text reports its height only once its width is known.
    Arrange(0);
    Arrange(1);
}

void ContentSizeFitter::Apply() {
    RectTransform* rt = RectOf(gameObject());
    auto fit = [&](FitMode mode, Axis axis) {
        if (mode == FitMode::Unconstrained) return;
        float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                              : LayoutUtility::GetPreferredSize(*rt, axis);
        rt->SetSizeWithCurrentAnchors(axis, size);
    };
    // Width is applied before height is measured, since wrapped text can only report its height
    // for a known width.
    fit(horizontalFit, Axis::Horizontal);
    fit(verticalFit, Axis::Vertical);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    int budget = kRevisitBudget;
    // Passing true visits everything active below the root, whatever is marked.
    Run(root.transform(), true, budget);
}

void LayoutRebuilder::RebuildMarked(RectTransform& root) {
    // An unmarked root ends the pass at once, which keeps idle layouts cheap.
    if (!root.needsLayout()) return;
    int budget = kRevisitBudget;
    Run(root.transform(), false, budget);
}

void MarkLayoutOf(const Component& c) {
    MarkOwnLayout(c);
}

// RunControllers skips disabled groups, so switching one on or off changes what the next pass does
// here; both transitions therefore mark the layout.
void LayoutGroup::OnEnable() {
    MarkOwnLayout(*this);
}
void LayoutGroup::OnDisable() {
    MarkOwnLayout(*this);
}
void ContentSizeFitter::OnEnable() {
    MarkOwnLayout(*this);
}
void ContentSizeFitter::OnDisable() {
    MarkOwnLayout(*this);
}

}  // namespace engine::ui
