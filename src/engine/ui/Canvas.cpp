/*
 * Keeps the list of enabled canvases and fits root canvases to the screen. Enabling registers a
 * canvas and, if a UI system exists, places a root at once; later ApplyScreen calls place it again
 * only when an input changed. Placement runs from screen to covered area to scale, then into the
 * rect and transform. Nested canvases are not placed and read their root's scale.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
uint64_t g_nextSequence = 1;
}  // namespace

const std::vector<Canvas*>& Canvas::AllCanvases() {
    return Registry();
}

void Canvas::OnEnable() {
    Registry().push_back(this);
    // Enabling again takes a new number, matching the canvas's new place at the end of the list.
    _sequence = g_nextSequence++;
    RectOf(gameObject());
    if (UiSystem* ui = UiSystem::current(); ui && isRootCanvas()) ApplyScreen(ui->screenSize());
}

void Canvas::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

bool Canvas::isRootCanvas() const {
    // Disabled canvases above do not count, so a canvas below only disabled ones is a root.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // There is no early exit: each enabled canvas found replaces the last, so the topmost wins.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    if (isRootCanvas()) return _scaleFactor;
    return const_cast<Canvas*>(this)->rootCanvas()->_scaleFactor;
}

float Canvas::ScaleFactorFor(glm::vec2 screen) const {
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
    // An empty screen would otherwise give log2 of zero, or a zero scale that ApplyScreen divides
    // by.
    if (screen.x <= 0.0f || screen.y <= 0.0f || referenceResolution.x <= 0.0f ||
        referenceResolution.y <= 0.0f)
        return 1.0f;
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    // Blending in log space makes a screen twice as wide and half as tall come out at scale 1.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // With match 0.5, a screen of 2160x1920 against 1080x1920 has logs 1 and 0, giving 2^0.5,
    // about 1.41.
    return std::exp2(logW + (logH - logW) * match);
}

glm::vec2 Canvas::AreaFor(glm::vec2 screen) const {
    if (maxAspect > 0.0f && screen.y > 0.0f && screen.x > screen.y * maxAspect)
        return {screen.y * maxAspect, screen.y};
    return screen;
}

Canvas::Placement Canvas::PlacementFor(glm::vec2 screen, const RectTransform& rt) const {
    return {
        screen,    scaleMode, referenceResolution, screenMatchMode, matchWidthOrHeight,   constantScaleFactor,
        maxAspect, &rt,       rt.parentRect(),     rt.revision(),   transform().version()};
}

void Canvas::ApplyScreen(glm::vec2 screen) {
    if (!isRootCanvas()) return;
    RectTransform* rt = RectOf(gameObject());
    if (_hasPlaced && PlacementFor(screen, *rt) == _placed) return;
    // The covered area stays centred on the screen, so only its size differs from the screen's.
    const glm::vec2 area = AreaFor(screen);
    // Scaled from the area, not the screen: 1920x1080 with maxAspect 0.5625 covers 607.5x1080, so
    // a 1080x1920 reference matched by width gives 0.5625 and a size of 1080x1920 units.
    _scaleFactor = ScaleFactorFor(area);
    rt->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rt->SetPivot(glm::vec2(0.5f));
    rt->SetSizeDelta(area / _scaleFactor);
    Transform& t = transform();
    if (t.parent()) {
        t.SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
    } else {
        rt->SetAnchoredPosition(screen * 0.5f);
    }
    if (t.localScale() != glm::vec3(_scaleFactor, _scaleFactor, 1.0f))
        t.SetLocalScale({_scaleFactor, _scaleFactor, 1.0f});
    if (t.localRotation() != glm::quat(1, 0, 0, 0)) t.SetLocalRotation(glm::quat(1, 0, 0, 0));
    rt->Sync();
    // Taken after the writes above, so revision or version changes they cause do not trigger
    // another placement next time.
    _placed = PlacementFor(screen, *rt);
    _hasPlaced = true;
}

}  // namespace engine::ui
