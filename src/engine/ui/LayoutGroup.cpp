#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine::ui {
namespace {
template <typename F>
float LayoutProperty(const RectTransform& rt, F&& get, float fallback) {
    float best = fallback;
    int priority = -1000000;
    for (auto& c : rt.gameObject().components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e || !c->enabled()) continue;
        float v = get(*e);
        if (v < 0.0f) continue;
        int p = e->layoutPriority();
        if (p > priority) {
            priority = p;
            best = v;
        } else if (p == priority) {
            best = std::max(best, v);
        }
    }
    return best;
}

void RunLayout(Transform& t) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy() || go.isDestroying()) return;
    if (RectTransform* rt = go.GetComponent<RectTransform>()) rt->Sync();
    // The remembered single lookup rules most objects out; only the rest walk their components.
    if (go.GetComponent<ContentSizeFitter>())
        for (const auto& c : go.components())
            if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get()); f && f->enabled() && !f->isDestroying())
                f->Apply();
    if (go.GetComponent<LayoutGroup>())
        for (const auto& c : go.components())
            if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->enabled() && !g->isDestroying())
                g->SetLayout();
    for (Transform* child : t.children()) RunLayout(*child);
}
}  // namespace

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
    if (!go.GetComponent<LayoutElement>()) return true;
    for (const auto& c : go.components())
        if (auto* e = dynamic_cast<LayoutElement*>(c.get());
            e && !e->isDestroying() && e->enabled() && e->ignoreLayout)
            return false;
    return true;
}

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    CollectRectChildren(out);
    return out;
}

void LayoutGroup::CollectRectChildren(std::vector<RectTransform*>& out) const {
    out.clear();
    for (Transform* child : transform().children())
        if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>();
            rt && LayoutUtility::Participates(*rt))
            out.push_back(rt);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    float available = RectOf(gameObject())->rect().size()[axis];
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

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
        min = preferred = child.rect().size()[axis];
        flexible = 0.0f;
    } else {
        Axis a = axis == 0 ? Axis::Horizontal : Axis::Vertical;
        min = LayoutUtility::GetMinSize(child, a);
        preferred = LayoutUtility::GetPreferredSize(child, a);
        flexible = LayoutUtility::GetFlexibleSize(child, a);
    }
    if (expand) flexible = std::max(flexible, 1.0f);
}

float HorizontalOrVerticalLayoutGroup::Total(int axis, int which) const {
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    bool acrossAxis = _vertical != (axis == 1);
    float totalMin = pad, totalPref = pad, totalFlex = 0.0f;
    std::vector<RectTransform*>& children = _totalScratch;
    CollectRectChildren(children);
    for (RectTransform* child : children) {
        float mn, pf, fx;
        ChildSizes(*child, axis, mn, pf, fx);
        if (acrossAxis) {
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
    std::vector<RectTransform*>& children = _arrangeScratch;
    CollectRectChildren(children);
    if (acrossAxis) {
        float inner = size - pad;
        for (RectTransform* child : children) {
            float mn, pf, fx;
            ChildSizes(*child, axis, mn, pf, fx);
            float required = std::clamp(inner, mn, std::max(mn, fx > 0.0f ? size : pf));
            float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required, true);
            } else {
                float actual = child->rect().size()[axis];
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
        if (totalFlex == 0.0f)
            pos = StartOffset(axis, totalPref - pad);
        else
            flexMultiplier = surplus / totalFlex;
    }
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
    fit(horizontalFit, Axis::Horizontal);
    fit(verticalFit, Axis::Vertical);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    RunLayout(root.transform());
}

}  // namespace engine::ui
