#include "content/game/FloorMachineLooks.h"

#include "content/game/GameLooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "level/StateUI.h"

namespace Game::Content {

namespace ui = engine::ui;
using glm::vec2;
using glm::vec4;
using Looks::Hex;

namespace {
const vec4 kInk = Hex(0x2D2150);

ui::Image* Pill(ui::RectTransform* rt, const std::string& sprite, vec4 color) {
    ui::Image* img = rt->gameObject().AddComponent<ui::Image>();
    img->sprite = Looks::UiSprite(sprite);
    if (img->sprite && img->sprite->border != vec4(0.0f)) img->type = ui::ImageType::Sliced;
    img->color = color;
    img->raycastTarget = false;
    return img;
}
}  // namespace

ui::RectTransform* FloorUiNode(const std::string& name, engine::Transform* parent, vec2 anchorMin, vec2 anchorMax,
                               vec2 size, vec2 pos) {
    ui::RectTransform* rt = ui::RectOf(*ui::CreateUiObject(name, parent));
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(vec2(0.5f));
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

ui::Text* FloorLabel(engine::Transform* parent, const std::string& text, int size, vec4 color, vec2 sizeDelta, vec2 pos) {
    auto make = [&](vec4 c, vec2 at) {
        ui::RectTransform* rt = FloorUiNode("Label", parent, vec2(0.5f), vec2(0.5f), sizeDelta, at);
        ui::Text* t = rt->gameObject().AddComponent<ui::Text>();
        t->text = text;
        t->fontSize = size;
        t->fontStyle = ui::FontStyle::Bold;
        t->color = c;
        t->alignment = ui::TextAnchor::MiddleCenter;
        t->horizontalOverflow = ui::HorizontalWrapMode::Overflow;
        t->verticalOverflow = ui::VerticalWrapMode::Overflow;
        t->raycastTarget = false;
        return t;
    };
    ui::Text* under = make(vec4(1.0f, 1.0f, 1.0f, 0.55f), pos + vec2(0.0f, -5.0f));
    ui::Text* over = make(color, pos);
    // The shadow copy follows whatever the game writes into the label.
    struct Follow : engine::Component {
        engine::Ref<ui::Text> Over, Under;
        void LateUpdate() override {
            if (Over && Under && Under->text != Over->text) Under->text = Over->text;
        }
    };
    auto* follow = over->gameObject().AddComponent<Follow>();
    follow->Over = over;
    follow->Under = under;
    return over;
}

FloorPanel FloorStatePanel(FloorMachineSite& site, const std::string& name, System::LevelStates state) {
    ui::RectTransform* panel = FloorUiNode(name, site.Panels, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel->gameObject().AddComponent<Game::GameObjects::StateUI>()->UIState = state;
    panel->gameObject().SetActive(false);
    return {&panel->transform()};
}

void FloorHintText(FloorPanel& panel, const std::string& text) {
    ui::RectTransform* pill = FloorUiNode("HintPill", panel.Panel, {0.5f, 0}, {0.5f, 0}, {820, 140}, {0, 250});
    Pill(pill, "panel_money", vec4(1.0f));
    FloorLabel(&pill->transform(), text, 64, kInk, {800, 120}, {0, 4});
    engine::tween::Scale(pill->transform(), 1.05f, 0.6f).SetEase(engine::Ease::InOutSine).SetLoops(-1, engine::LoopType::Yoyo);
}

void FloorSwipeHints(FloorMachineSite& site, System::LevelStates state) {
    FloorPanel panel = FloorStatePanel(site, "SeparatePanel", state);
    for (int side = 0; side < 2; ++side) {
        const bool bad = side == 0;
        const float x = bad ? -250.0f : 250.0f;
        ui::RectTransform* pill = FloorUiNode(bad ? "BadHint" : "GoodHint", panel.Panel, {0.5f, 0}, {0.5f, 0}, {440, 150},
                                              {x, 250});
        Pill(pill, "panel_money", bad ? Hex(0xFF8A8A) : Hex(0x7EE2A8));
        FloorLabel(&pill->transform(), bad ? "< BAD" : "GOOD >", 66, vec4(1.0f), {420, 130}, {0, 4});
        engine::tween::LocalMoveX(pill->transform(), x + (bad ? -16.0f : 16.0f), 0.5f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    FloorLabel(panel.Panel, "SWIPE EACH NOTE", 58, kInk, {900, 100}, {0, -640});
}

void FloorShadow(engine::Transform* parent, glm::vec3 pos, float w, float d, float alpha) {
    static auto plane = engine::Mesh::Plane(1.0f, 1.0f);
    static auto texture = Looks::ShadowTexture();
    auto mat = std::make_shared<engine::Material>("FloorMachineShadow");
    mat->mainTexture = texture;
    mat->color = {0.1f, 0.12f, 0.3f, alpha};
    mat->blend = engine::BlendMode::Transparent;
    mat->unlit = true;
    Looks::Part("Shadow", plane, mat, pos, parent, {}, {w, 1.0f, d});
}

}  // namespace Game::Content
