/*
 * Small components that a scene builder attaches and sets up through public fields and callbacks.
 * Most of them read their source again each frame, so nobody has to notify them of a change. Those
 * that copy another object's state do it in LateUpdate, after the frame's Update calls have
 * changed it. The tap component instead waits for touch events and drops its subscription when
 * destroyed.
 */
#include "content/game/SceneWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "input/TouchInteractor.h"

namespace Game::Content {

// Projects both ends to pixels, takes off the canvas area's corner and divides by the canvas
// scale. With scale 2, no offset and ends at y 200 and 600, the centre is at 200 and the height is
// 200.
void WorldSpanFollower::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    engine::ui::RectTransform* rt = gameObject().GetComponent<engine::ui::RectTransform>();
    if (!cam || !rt || !Bottom || !Top) return;
    engine::ui::Canvas* canvas = gameObject().GetComponentInParent<engine::ui::Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    if (scale <= 0.0f) return;
    const glm::vec3 lo = cam->WorldToScreenPoint(Bottom->position());
    const glm::vec3 hi = cam->WorldToScreenPoint(Top->position());
    if (lo.z <= 0.0f || hi.z <= 0.0f) return;  // behind the camera
    // Screen pixels from the corner of the canvas's area, which is a centred column in a wide window.
    const glm::vec2 screen(static_cast<float>(engine::Screen::width()),
                           static_cast<float>(engine::Screen::height()));
    const glm::vec2 origin = canvas ? (screen - canvas->AreaFor(screen)) * 0.5f : glm::vec2(0.0f);
    const glm::vec2 mid = ((glm::vec2(lo) + glm::vec2(hi)) * 0.5f - origin) / scale;
    rt->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rt->SetAnchoredPosition(mid);
    // At least one unit high, even when the ends coincide or are upside down on screen.
    rt->SetSizeDelta({Width, std::max(1.0f, (hi.y - lo.y) / scale)});
}

void ParticleColorMatch::LateUpdate() {
    auto* renderer = gameObject().GetComponent<engine::MeshRenderer>();
    if (!Source || !renderer || !renderer->sharedMaterial()) return;
    const glm::vec4 c = Source->startColor;
    const std::shared_ptr<engine::Material>& own = renderer->material();
    // Written only when the colour differs; the glow follows at 35 percent of it.
    if (own->color != c) {
        own->color = c;
        own->emissionColor = {c.r * 0.35f, c.g * 0.35f, c.b * 0.35f, 1.0f};
    }
}

void ScaleFromValue::LateUpdate() {
    if (!Value) return;
    glm::vec3 s = transform().localScale();
    s.y = Base + Gain * Value();
    transform().SetLocalScale(s);
}

void Spinner::Update() {
    if (While && !While()) return;
    transform().Rotate(DegreesPerSecond * engine::Time::deltaTime());
}

void ScrollingTexture::Update() {
    if (!Material || (While && !While())) return;
    Material->textureOffset += UnitsPerSecond * engine::Time::deltaTime();
    // Dropping whole units keeps the offset small, so float precision does not fade over a long
    // run.
    Material->textureOffset = glm::fract(Material->textureOffset);
}

void PanelTap::Listen(TouchSystem::TouchInteractor& touch) {
    _touch = &touch;
    // A repeated call must not subscribe again, or one tap would run the action twice.
    if (_listening) return;
    touch.OnTouchBeginEvent +=
        engine::Delegate<const engine::Touch&>::Bind(this, &PanelTap::OnTouchBeginThunk);
    _listening = true;
}

void PanelTap::OnEnable() {
    _shownFrame = engine::Time::frameCount();
}

void PanelTap::OnDestroy() {
    if (TouchSystem::TouchInteractor* touch = _touch.Get(); touch && _listening)
        touch->OnTouchBeginEvent -=
            engine::Delegate<const engine::Touch&>::Bind(this, &PanelTap::OnTouchBeginThunk);
    _listening = false;
}

void PanelTap::OnTouchBeginThunk(const engine::Touch&) {
    OnTouchBegin();
}

void PanelTap::OnTouchBegin() {
    // A panel shown in frame 100 ignores touches of frame 100 and answers from 101 on.
    if (!isActiveAndEnabled() || engine::Time::frameCount() <= _shownFrame) return;
    if (When && !When()) return;
    if (Action) Action();
}

}  // namespace Game::Content
