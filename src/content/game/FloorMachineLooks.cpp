/*
 * Holds the building blocks that floor machines have in common: a hidden full-screen panel tied to
 * one level state, a label with a dark copy, a pulsing hint pill and a floor shadow. StatePanel
 * returns the transform that HintPill can take as its parent, and HintPill writes its words
 * through ShadowText.
 */
#include "content/game/FloorMachineLooks.h"

#include "content/UiBuild.h"
#include "content/game/GameLooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "level/StateUI.h"

namespace Game::Content::Floor {

namespace ui = engine::ui;
using glm::vec2;
using glm::vec4;

engine::Transform* StatePanel(const std::string& name, System::LevelStates state) {
    ui::Canvas* canvas = UiBuild::MakeCanvas(name + "Canvas", 5);
    // Anchors from {0, 0} to {1, 1} with no extra size stretch the panel over its whole canvas.
    ui::RectTransform* panel = UiBuild::Node(name, &canvas->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel->gameObject().AddComponent<Game::GameObjects::StateUI>()->UIState = state;
    panel->gameObject().SetActive(false);
    return &panel->transform();
}

ui::Text* ShadowText(engine::Transform* parent, const std::string& text, int size, vec4 color, vec2 anchor,
                     vec2 pos) {
    return UiBuild::ShadowLabel(parent, text, size, color, anchor, pos, Looks::Hex(0x2D2150, 0.45f))->Over;
}

void HintPill(engine::Transform* panel, const std::string& text) {
    ui::RectTransform* pill = UiBuild::Node("HintPill", panel, {0.5f, 0}, {0.5f, 0}, {840, 150}, {0, 420});
    UiBuild::Picture(pill, "panel_money");
    ShadowText(&pill->transform(), text, 66, vec4(1.0f), vec2(0.5f), {0, 6});
    // Endless yoyo loops swing the scale to 1.05 and back, 0.6 seconds each way.
    engine::tween::Scale(pill->transform(), 1.05f, 0.6f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void Shadow(engine::Transform* parent, glm::vec3 pos, float w, float d, float alpha) {
    static auto plane = engine::Mesh::Plane(1.0f, 1.0f);
    // The plane is shared by every call, but the material is new each time because the caller's
    // alpha is stored in it.
    auto mat = std::make_shared<engine::Material>("FloorMachineShadow");
    mat->mainTexture = Looks::ShadowTexture();
    mat->color = {0.1f, 0.12f, 0.3f, alpha};
    mat->blend = engine::BlendMode::Transparent;
    mat->unlit = true;
    Looks::Part("Shadow", plane, mat, pos, parent, {}, {w, 1.0f, d});
}

}  // namespace Game::Content::Floor
