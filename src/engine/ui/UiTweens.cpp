/*
 * Builds tweens that move one value of a UI component from its current state to a given end value.
 * Every factory hands a getter and a setter to Drive, which wraps them around a weak handle and
 * starts the tween with the component as its target. The factories differ only in the value they
 * touch.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine::tween {
namespace {
// Getters and setters go through weak handles: a tween never writes into a destroyed component.
template <typename C, typename V, typename Get, typename Set>
Tween Drive(C& c, V to, float duration, Get get, Set set) {
    Ref<C> ref(&c);
    // Once the component is destroyed the handle tests false, so the getter yields a
    // value-initialised V, such as 0 for a float, and the setter below does nothing.
    return To<V>([ref, get]() { return ref ? get(*ref.Get()) : V{}; },
                 [ref, set](V v) {
                     if (C* p = ref.Get()) set(*p, v);
                 },
                 to, duration, &c);
}
}  // namespace

Tween Fade(ui::Graphic& g, float alpha, float duration) {
    return Drive(
        g, alpha, duration, [](ui::Graphic& x) { return x.color.a; },
        [](ui::Graphic& x, float v) { x.color.a = v; });
}

Tween Color(ui::Graphic& g, const glm::vec4& color, float duration) {
    // Writes all four channels, alpha included, so a Fade running on the same graphic competes
    // with it for color.a.
    return Drive(
        g, color, duration, [](ui::Graphic& x) { return x.color; },
        [](ui::Graphic& x, glm::vec4 v) { x.color = v; });
}

Tween Fade(ui::CanvasGroup& g, float alpha, float duration) {
    return Drive(
        g, alpha, duration, [](ui::CanvasGroup& x) { return x.alpha; },
        [](ui::CanvasGroup& x, float v) { x.alpha = v; });
}

Tween FillAmount(ui::Image& image, float to, float duration) {
    return Drive(
        image, to, duration, [](ui::Image& x) { return x.fillAmount; },
        [](ui::Image& x, float v) { x.fillAmount = v; });
}

Tween AnchorPos(ui::RectTransform& rt, const glm::vec2& to, float duration) {
    return Drive(
        rt, to, duration, [](ui::RectTransform& x) { return x.anchoredPosition(); },
        [](ui::RectTransform& x, glm::vec2 v) { x.SetAnchoredPosition(v); });
}

Tween SizeDelta(ui::RectTransform& rt, const glm::vec2& to, float duration) {
    return Drive(
        rt, to, duration, [](ui::RectTransform& x) { return x.sizeDelta(); },
        [](ui::RectTransform& x, glm::vec2 v) { x.SetSizeDelta(v); });
}

}  // namespace engine::tween
