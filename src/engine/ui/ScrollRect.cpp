/*
 * Scrolls a content rectangle inside a view by changing its anchored position, driven by drags,
 * the wheel, scrollbars and leftover velocity. Bounds are measured in the view's local space;
 * CalculateOffset tells how far content must move back to cover the view, and ViewToContentParent
 * turns view distances into the units of the anchored position. OnDrag places the content
 * directly, while LateUpdate measures its velocity, then coasts or springs back once no drag is
 * active, and refreshes the scrollbars.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"

namespace engine::ui {
namespace {
// Turns a pull past the edge into a smaller visible one that nears viewSize but never reaches it.
// A pull of 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretch < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards target (the usual game-engine SmoothDamp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // True when the step reached or passed the target; landing on it with zero velocity prevents
    // oscillation.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0.0f ? (out - target) / dt : 0.0f;
    }
    return out;
}
}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return RectOf(gameObject());
}

Rect ScrollRect::viewRect() const {
    return View()->rect();
}

Rect ScrollRect::contentBounds() const {
    RectTransform* c = content.Get();
    if (!c) return {};
    RectTransform* view = View();
    view->SyncHierarchy();
    glm::vec3 corners[4];
    c->GetWorldCorners(corners);
    glm::mat4 toView = view->transform().worldToLocalMatrix();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (auto& w : corners) {
        glm::vec2 p(toView * glm::vec4(w, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Content smaller than the view counts as view-sized around its pivot, so it rests in place.
    Rect v = view->rect();
    glm::vec2 size = hi - lo;
    glm::vec2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        // A view of 300 and content of 100 leave 200: pivot 0 adds it all on the high side, pivot
        // 0.5 adds 100 to each.
        float excess = v.size()[a] - size[a];
        if (excess > 0.0f) {
            lo[a] -= excess * pivot[a];
            hi[a] += excess * (1.0f - pivot[a]);
        }
    }
    return Rect::MinMax(lo, hi);
}

// 0 means the low edges meet, 1 the high edges. Content 500 in a view of 200 hides 300; with 75 of
// that below the view's low edge the result is 0.25. Overstretched content gives values outside 0
// to 1.
float ScrollRect::NormalizedOn(int axis) const {
    if (!content) return 0.0f;
    Rect c = contentBounds(), v = viewRect();
    float hidden = c.size()[axis] - v.size()[axis];
    // With nothing hidden the division is meaningless, so the answer snaps to one end.
    if (hidden <= 0.001f) return v.min()[axis] > c.min()[axis] + 0.001f ? 1.0f : 0.0f;
    return (v.min()[axis] - c.min()[axis]) / hidden;
}

void ScrollRect::SetNormalizedOn(int axis, float n) {
    RectTransform* c = content.Get();
    if (!c || !std::isfinite(n)) return;
    Rect cb = contentBounds(), v = viewRect();
    float hidden = cb.size()[axis] - v.size()[axis];
    float contentMin = v.min()[axis] - n * hidden;
    float delta = contentMin - cb.min()[axis];
    if (std::abs(delta) <= 0.001f) return;
    glm::vec2 d(0.0f);
    d[axis] = delta;
    c->SetAnchoredPosition(c->anchoredPosition() + ViewToContentParent(d));
    // Leftover inertia would carry the content away from the position just asked for.
    velocity[axis] = 0.0f;
    UpdateScrollbars();
}

void ScrollRect::SetNormalizedPosition(glm::vec2 n) {
    SetNormalizedOn(0, n.x);
    SetNormalizedOn(1, n.y);
}

glm::vec2 ScrollRect::ViewToContentParent(glm::vec2 delta) const {
    RectTransform* c = content.Get();
    Transform* parent = c ? c->transform().parent() : nullptr;
    if (!parent || parent == &View()->transform()) return delta;
    const glm::mat4& viewToWorld = View()->transform().localToWorldMatrix();
    glm::mat4 worldToParent = parent->worldToLocalMatrix();
    // The zero w drops translation, since this is a distance; only rotation and scale apply.
    glm::vec4 w = viewToWorld * glm::vec4(delta, 0.0f, 0.0f);
    return glm::vec2(worldToParent * w);
}

// `delta` tries out a move before it is made. With a view of 0 to 200, content at 10 to 310 gives
// -10 and content at -120 to 180 gives 20. Both sides cannot be short at once, because
// contentBounds is at least view-sized.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted || !content) return offset;
    Rect c = contentBounds(), v = viewRect();
    glm::vec2 lo = c.min() + delta, hi = c.max() + delta;
    for (int a = 0; a < 2; ++a) {
        if (a == 0 ? !horizontal : !vertical) continue;
        float minOffset = v.min()[a] - lo[a];
        float maxOffset = v.max()[a] - hi[a];
        if (minOffset < -0.001f)
            offset[a] = minOffset;
        else if (maxOffset > 0.001f)
            offset[a] = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    glm::vec2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p != cur) c->SetAnchoredPosition(p);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    // Measured from the press, so the content stays under the finger past the drag threshold.
    glm::vec2 local;
    if (!View()->ScreenPointToLocal(e.pressPosition, local)) return;
    _pointerStart = local;
    _contentStart = content->anchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!_dragging || !c) return;
    glm::vec2 local;
    if (!View()->ScreenPointToLocal(e.position, local)) return;
    // Computed from the drag's start rather than the last event, so errors do not add up.
    glm::vec2 position = _contentStart + ViewToContentParent(local - _pointerStart);
    glm::vec2 offset = CalculateOffset(position - c->anchoredPosition());
    position += offset;
    // The offset has put the content exactly on the edge; this gives part of the pull back, so 100
    // too far in a view of 200 shows as about 43.
    if (movementType == MovementType::Elastic) {
        Rect v = viewRect();
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0.0f) position[a] -= RubberDelta(offset[a], v.size()[a]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e, glm::vec2 delta) {
    RectTransform* c = content.Get();
    if (!c) return;
    glm::vec2 d = delta;
    // A plain wheel scrolls a one-way strip; wheel down shows what lies right of (below) the view.
    if (horizontal && !vertical && std::abs(d.y) > std::abs(d.x)) d = {-d.y, 0.0f};
    if (vertical && !horizontal && std::abs(d.x) > std::abs(d.y)) d = {0.0f, -d.x};
    glm::vec2 position = c->anchoredPosition() - d * scrollSensitivity;
    // Elastic content may overshoot here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateScrollbars();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    HookScrollbars();
    float dt = Time::unscaledDeltaTime();
    glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    if (dt > 0.0f && !_dragging && (offset != glm::vec2(0.0f) || velocity != glm::vec2(0.0f))) {
        glm::vec2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
                float speed = velocity[a];
                position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
                velocity[a] = std::abs(speed) < 1.0f ? 0.0f : speed;
            } else if (inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.1, a speed of 1000 falls to 100.
                velocity[a] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                if (std::abs(velocity[a]) < 1.0f) velocity[a] = 0.0f;
                position[a] += velocity[a] * dt;
            } else {
                velocity[a] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    glm::vec2 now = c->anchoredPosition();
    if (_dragging && inertia && dt > 0.0f) {
        glm::vec2 v = (now - _prevPosition) / dt;
        // Blending over several frames keeps one uneven frame from deciding the throw; from 0.1 s
        // upward the new sample replaces the old velocity.
        velocity = glm::mix(velocity, v, std::min(1.0f, dt * 10.0f));
    }
    _prevPosition = now;
    UpdateScrollbars();
}

void ScrollRect::UpdateScrollbars() {
    if (!content) return;
    Rect cb = contentBounds(), v = viewRect();
    glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    glm::vec2 n = normalizedPosition();
    auto sync = [&](Scrollbar* bar, int a) {
        if (!bar) return;
        // View 200 over content 500 gives a handle of 0.4, shrinking to 0.3 when overstretched by
        // 50.
        float size = cb.size()[a] > 0.0f ? (v.size()[a] - std::abs(offset[a])) / cb.size()[a] : 1.0f;
        bar->SetSize(size);
        bar->SetValueWithoutNotify(n[a]);
    };
    sync(horizontalScrollbar.Get(), 0);
    sync(verticalScrollbar.Get(), 1);
    if (n != _lastNormalized) {
        // Two negative components are read as nothing recorded yet, so that update raises no
        // event.
        bool first = _lastNormalized.x < 0.0f && _lastNormalized.y < 0.0f;
        // Stored before the event, so a listener that scrolls again is compared with the current
        // value.
        _lastNormalized = n;
        if (!first) onValueChanged.Invoke(n);
    }
}

void ScrollRect::HookScrollbars() {
    if (_hookedH.Get() == horizontalScrollbar.Get() && _hookedV.Get() == verticalScrollbar.Get()) return;
    UnhookScrollbars();
    if (Scrollbar* h = horizontalScrollbar.Get())
        h->onValueChanged += Delegate<float>::Bind(this, &ScrollRect::SetHorizontalNormalizedPosition);
    if (Scrollbar* v = verticalScrollbar.Get())
        v->onValueChanged += Delegate<float>::Bind(this, &ScrollRect::SetVerticalNormalizedPosition);
    _hookedH = horizontalScrollbar;
    _hookedV = verticalScrollbar;
}

void ScrollRect::UnhookScrollbars() {
    // Uses the remembered bars, since the public fields may already name others.
    if (Scrollbar* h = _hookedH.Get())
        h->onValueChanged -= Delegate<float>::Bind(this, &ScrollRect::SetHorizontalNormalizedPosition);
    if (Scrollbar* v = _hookedV.Get())
        v->onValueChanged -= Delegate<float>::Bind(this, &ScrollRect::SetVerticalNormalizedPosition);
    _hookedH.Reset();
    _hookedV.Reset();
}

void ScrollRect::OnEnable() {
    HookScrollbars();
    // Keeps the first frame from measuring a jump as velocity.
    if (content) _prevPosition = content->anchoredPosition();
}

void ScrollRect::OnDisable() {
    UnhookScrollbars();
    _dragging = false;
    velocity = glm::vec2(0.0f);
}

}  // namespace engine::ui
