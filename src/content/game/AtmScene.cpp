/*
 * Builds the ATM stop of the game: the machine out of simple shapes, the draggable card, and a UI
 * panel that is kept over the screen glass. BuildAtm is the main path. It places the parts and
 * marker nodes, has BuildScreenUi create the panel, and then hands the nodes to the card, screen
 * and ATM controllers, so whatever a controller refers to must be built before it is wired. The
 * two followers project world points to canvas positions in LateUpdate, while Readout callbacks
 * refresh the labels and button fades. Card textures and materials are made once and shared by
 * later calls.
 */
#include "content/game/AtmScene.h"

#include <algorithm>
#include <string>

#include "content/UiBuild.h"
#include "content/game/GameLooks.h"
#include "content/game/SceneParts.h"
#include "content/game/SceneWidgets.h"
#include "engine/core/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "level/CameraController.h"
#include "level/MintMachine.h"
#include "level/StateUI.h"
#include "ui/widgets/ButtonBase.h"
#include "vault/AtmController.h"
#include "vault/AtmScreenController.h"
#include "vault/CreditCard.h"
#include "vault/CreditCardController.h"
#include "vault/MoneyOnScreen.h"

namespace Game::Content {

using engine::GameObject;
using engine::Mesh;
using engine::Transform;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using Looks::Hex;
using Looks::Lit;
using Looks::Node;
using Looks::Part;
namespace ui = engine::ui;

// Projects two opposite corners of a world rectangle to screen pixels, then divides by the canvas
// scale to get canvas units. With corners at x 300 and 800 and a scale of 0.5, the centre is 550 /
// 0.5 = 1100 and the width 500 / 0.5 = 1000, so a DesignWidth of 1000 gives a scale of 1. If
// something is missing or a corner is behind the camera, the node keeps its last placement.
void WorldRectFollower::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    auto* rt = gameObject().GetComponent<ui::RectTransform>();
    if (!cam || !rt || !BottomLeft || !TopRight || DesignWidth <= 0.0f) return;
    ui::Canvas* canvas = gameObject().GetComponentInParent<ui::Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    if (scale <= 0.0f) return;
    const vec3 lo = cam->WorldToScreenPoint(BottomLeft->position());
    const vec3 hi = cam->WorldToScreenPoint(TopRight->position());
    if (lo.z <= 0.0f || hi.z <= 0.0f) return;  // behind the camera
    // Both anchors go to the parent's lower left corner, the origin the projected point is
    // measured from. This relies on the parent filling the canvas and on the node's pivot being
    // its centre.
    rt->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rt->SetAnchoredPosition((vec2(lo) + vec2(hi)) * 0.5f / scale);
    // One factor, taken from the width, scales both axes, so the layout is never stretched; the
    // height fits only if the design has the proportions of the world rectangle. The lower bound
    // keeps the scale above zero when the corners project to the same x.
    const float k = std::max(1e-3f, std::abs(hi.x - lo.x) / scale / DesignWidth);
    rt->transform().SetLocalScale({k, k, 1.0f});
}

// Moves its node over a single world point, with the same conversion as WorldRectFollower but
// without touching the node's scale. A target behind the camera leaves the node where it was.
void WorldPointFollower::LateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    auto* rt = gameObject().GetComponent<ui::RectTransform>();
    if (!cam || !rt || !Target) return;
    ui::Canvas* canvas = gameObject().GetComponentInParent<ui::Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const vec3 p = cam->WorldToScreenPoint(Target->position());
    if (p.z <= 0.0f || scale <= 0.0f) return;
    rt->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rt->SetAnchoredPosition(vec2(p) / scale);
}

namespace {

// The ATM stands on its own plot along the factory floor, facing the camera (-z).
constexpr vec3 kAtmOrigin{59.0f, 0.0f, 0.0f};
// The card ledge's top, which is the card's drag plane.
constexpr float kLedgeTop = 1.2f;
constexpr vec3 kCardSize = kCreditCardSize;

// The size is a delta on top of the span between the anchors. With equal anchors it is the plain
// size; with anchors {0, 0} to {1, 1} a zero size fills the parent. The panel's Glow, stretched
// across 1000 units with a delta of -40, ends up 960 wide.
ui::RectTransform* UiNode(const std::string& name, Transform* parent, vec2 anchorMin, vec2 anchorMax,
                          vec2 size, vec2 pos) {
    ui::RectTransform* rt = ui::RectOf(*ui::CreateUiObject(name, parent));
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(vec2(0.5f));
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// An empty sprite name leaves the image without a sprite, with just its colour set. Clicks are off
// unless asked for, so that a decoration doesn't take the press meant for a button.
ui::Image* Img(ui::RectTransform* rt, const std::string& sprite, vec4 color, bool raycast = false) {
    ui::Image* img = rt->gameObject().AddComponent<ui::Image>();
    if (!sprite.empty()) img->sprite = Looks::UiSprite(sprite);
    if (img->sprite && img->sprite->border != vec4(0.0f)) img->type = ui::ImageType::Sliced;
    img->color = color;
    img->raycastTarget = raycast;
    return img;
}

ui::Text* Text(Transform* parent, const std::string& text, int size, vec4 color, vec2 sizeDelta, vec2 pos) {
    return UiBuild::Label(parent, text, size, color, {0.5f, 0.5f}, {0.5f, 0.5f}, sizeDelta, pos);
}

/// A card face: a two-tone sweep, a gold chip, a stripe of digits and a round brand mark.
std::shared_ptr<engine::Texture> CardTexture(vec4 from, vec4 to, vec4 mark, const std::string& name) {
    constexpr int w = 160, h = 100;
    // Four bytes per pixel, row after row: 160 * 100 * 4 = 64000 bytes, zeroed before the first
    // blend.
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    // Blends a colour over what is already in the pixel, so the order of drawing matters. White at
    // alpha 0.12 over a channel of 100 gives 30.6 + 88 = 118.6, stored as 118. Points outside the
    // card are dropped, and the stored alpha is always 255.
    auto put = [&](int x, int y, vec4 c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &px[static_cast<size_t>(y * w + x) * 4];
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<uint8_t>(std::clamp(c[k] * c.a * 255.0f + p[k] * (1.0f - c.a), 0.0f, 255.0f));
        p[3] = 255;
    };
    // Each row gets its opaque base first and the sheen after it, since the base would wipe out a
    // sheen drawn earlier. The sheen covers x 41 to 69 in row 0 and moves right by 2 a row; from
    // row 60 on it would start at 161, past the edge, and the loop does nothing.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The mean of the two relative coordinates runs from 0 at the first pixel to about
            // 0.99 at the last, which makes the sweep diagonal.
            const float t = (static_cast<float>(x) / w + static_cast<float>(y) / h) * 0.5f;
            put(x, y, vec4(vec3(glm::mix(from, to, t)), 1.0f));
        }
        // A soft diagonal sheen, where 40 < x - 2y < 70.
        for (int x = std::max(0, y * 2 + 41); x < std::min(w, y * 2 + 70); ++x)
            put(x, y, {1.0f, 1.0f, 1.0f, 0.12f});
    }
    for (int y = 38; y < 62; ++y)
        for (int x = 18; x < 48; ++x) {
            // The darker contact lines fall on columns 18, 28 and 38 and on rows 38, 46 and 54 of
            // the 30 by 24 pixel chip.
            const bool line = (x - 18) % 10 == 0 || (y - 38) % 8 == 0;
            put(x, y, line ? Hex(0xC9A227) : Hex(0xF6D365));
        }
    // Four bars, each 22 pixels wide and 30 apart: 18 to 39, 48 to 69, 78 to 99 and 108 to 129.
    for (int g = 0; g < 4; ++g)
        for (int y = 74; y < 80; ++y)
            for (int x = 18 + g * 30; x < 40 + g * 30; ++x) put(x, y, {1.0f, 1.0f, 1.0f, 0.8f});
    // Only the marks' box: the rest of the card lies outside both circles.
    for (int y = 28 - 11; y <= 28 + 11; ++y)
        for (int x = 122 - 11; x <= 136 + 11; ++x) {
            // The circles have a radius of 11 and centres 14 apart, so they overlap by up to 8
            // pixels. The second is drawn after the first at alpha 0.85, which lets a little of
            // the first show through the overlap.
            const float d1 = glm::length(vec2(x - 122, y - 28)), d2 = glm::length(vec2(x - 136, y - 28));
            if (d1 < 11.0f) put(x, y, mark);
            if (d2 < 11.0f) put(x, y, vec4(vec3(mark) * 0.8f + 0.2f, 0.85f));
        }
    return engine::Texture::FromPixels(w, h, std::move(px), name);
}

}  // namespace

// Lays the card texture flat over the top by replacing the UVs of vertices that face mostly
// upwards; the others keep the UVs the box came with. Across the card, x from -half to +half
// becomes u from 0 to 1, while z is flipped: the edge towards the camera, at -z, gets v = 1.
std::shared_ptr<Mesh> CreditCardMesh() {
    auto mesh = Mesh::RoundedBox(kCardSize, 0.012f, 2);
    for (engine::MeshVertex& v : mesh->vertices)
        if (v.normal.y > 0.5f) v.uv = {v.position.x / kCardSize.x + 0.5f, 0.5f - v.position.z / kCardSize.z};
    // The vertices were edited in place, so the mesh has to be told that its data changed.
    mesh->MarkChanged();
    return mesh;
}

namespace {

// Carries what BuildAtm needs from the finished UI: the references for the screen controller, and
// the hint node, which is filled later because its text reads an AtmController that doesn't exist
// yet.
struct Screen {
    Game::Controllers::ControllerHelper::AtmScreenController::SceneReferences refs;
    Transform* hint = nullptr;
};

/// The screen's panels on the screen canvas, pinned over the cabinet's screen glass.
Screen BuildScreenUi(Transform* bottomLeft, Transform* topRight) {
    Screen out;
    // The canvas has no parent, so it isn't a child of the machine; the follower alone ties the
    // panel to the cabinet.
    GameObject* canvasGo = ui::CreateUiObject("AtmScreenCanvas", nullptr);
    auto* canvas = canvasGo->AddComponent<ui::Canvas>();
    canvas->sortingOrder = 4;
    canvas->matchWidthOrHeight = 0.5f;
    // Fills the canvas and holds both the panel and the hint, so one StateUI covers them. Its
    // state is the same one the machine's MintMachine is given, and the two should stay equal.
    ui::RectTransform* stateRoot =
        UiNode("AtmStateUI", &canvasGo->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    stateRoot->gameObject().AddComponent<Game::GameObjects::StateUI>()->UIState =
        System::LevelStates::OnAtmMachineState;

    // The anchors and position are only starting values, since the follower sets them. The size
    // stays as written, and its width must equal DesignWidth. The glass is 1.56 by 1.04, so at a
    // width of 1000 it is about 667 high, close to the 660 used here.
    ui::RectTransform* screen =
        UiNode("AtmScreen", &stateRoot->transform(), {0, 0}, {0, 0}, {1000, 660}, {0, 0});
    auto* follow = screen->gameObject().AddComponent<WorldRectFollower>();
    follow->BottomLeft = bottomLeft;
    follow->TopRight = topRight;
    follow->DesignWidth = 1000.0f;
    Img(screen, "", Hex(0x10284A));
    ui::RectTransform* glow = UiNode("Glow", &screen->transform(), {0, 1}, {1, 1}, {-40, 90}, {0, -60});
    Img(glow, "", Hex(0x1E4C8A, 0.9f));

    // Before the card: "insert card" and the reading bar.
    ui::RectTransform* before = UiNode("BeforeCardIn", &screen->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Text(&before->transform(), "WELCOME", 64, Hex(0x9FD3FF), {900, 80}, {0, 270});
    Text(&before->transform(), "INSERT", 150, Hex(0xFFFFFF), {900, 160}, {0, 110});
    Text(&before->transform(), "YOUR CARD", 150, Hex(0xFFFFFF), {900, 160}, {0, -40});
    ui::RectTransform* track =
        UiNode("ReadTrack", &before->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 60}, {0, -200});
    Img(track, "", Hex(0x061629));
    ui::RectTransform* start =
        UiNode("_greenStartPoint", &track->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {-260, 0});
    ui::RectTransform* end =
        UiNode("_greenEndPoint", &track->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {260, 0});
    // The bar starts at the same x as _greenStartPoint. It is 230 wide, so with its centre at -260
    // or 260 its outer edge is at 375, just inside the track's half width of 380.
    ui::RectTransform* green =
        UiNode("_green", &track->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {230, 44}, {-260, 0});
    Img(green, "", Hex(0x2EE59D));
    out.refs.BeforeCardIn = &before->transform();
    out.refs.Green = &green->transform();
    out.refs.GreenStartPoint = &start->transform();
    out.refs.GreenEndPoint = &end->transform();

    // After the card: the amount to pay and the four note buttons.
    ui::RectTransform* after = UiNode("AfterCardIn", &screen->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Text(&after->transform(), "PAY EXACTLY", 64, Hex(0x9FD3FF), {900, 80}, {0, 270});
    ui::Text* amount = Text(&after->transform(), "250", 190, Hex(0xFFFFFF), {900, 210}, {0, 100});
    out.refs.AmountText = amount;
    const char* noteSprites[] = {"button_green", "button_blue", "button_yellow", "button_purple"};
    for (int i = 0; i < 4; ++i) {
        // The centres are at -354, -118, 118 and 354; buttons 215 wide on a step of 236 leave gaps
        // of 21.
        ui::RectTransform* b =
            UiNode("MoneyButton" + std::to_string(i), &after->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                   {215, 190}, {-354.0f + 236.0f * static_cast<float>(i), -165});
        ui::Image* face = Img(b, noteSprites[i], Hex(0xFFFFFF), true);
        auto* button = b->gameObject().AddComponent<ButtonBase>();
        button->AnimationObject = &b->transform();
        auto* money = b->gameObject().AddComponent<Game::GameObjects::MoneyOnScreen>();
        // This dark copy has to be created before the value label: that places it underneath, and
        // the lookup of the first child below depends on it.
        Text(&b->transform(), "", 96, Hex(0x1B2A41, 0.45f), {200, 120}, {0, -6});
        money->ValueText = Text(&b->transform(), "0", 96, Hex(0xFFFFFF), {200, 120}, {0, 0});
        out.refs.MoneysOnScreen.push_back(money);
        // Locked buttons fade, so a player sees the screen waits for something else.
        engine::Ref<ButtonBase> buttonRef = button;
        engine::Ref<ui::Image> faceRef = face;
        // Takes the first child as the shadow, so any child added to the button ahead of it would
        // break this lookup.
        engine::Ref<ui::Text> shadowRef =
            b->transform().children().front()->gameObject().GetComponent<ui::Text>();
        engine::Ref<ui::Text> valueRef = money->ValueText;
        // MoneyOnScreen is given just the value label, so the shadow copies its text here. The
        // references are tested at each refresh before they are used.
        b->gameObject().AddComponent<Readout>()->Refresh = [buttonRef, faceRef, shadowRef, valueRef] {
            if (!buttonRef || !faceRef) return;
            faceRef->color.a = buttonRef->Enable ? 1.0f : 0.4f;
            if (shadowRef && valueRef) shadowRef->text = valueRef->text;
        };
    }
    // After an overpayment: the note buttons are covered by the reset.
    ui::RectTransform* reset =
        UiNode("ResetButton", &after->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {560, 190}, {0, -165});
    // The face must accept clicks for the button to work. It sits in the same row as the note
    // buttons, and since it is created after them it lies on top.
    Img(reset, "button_yellow", Hex(0xFFFFFF), true);
    auto* resetButton = reset->gameObject().AddComponent<ButtonBase>();
    resetButton->AnimationObject = &reset->transform();
    Text(&reset->transform(), "TRY AGAIN", 84, Hex(0x5A2E00), {540, 120}, {0, 6});
    // Starts hidden; the screen controller holds the reference for showing it.
    reset->gameObject().SetActive(false);
    out.refs.ResetButton = resetButton;
    out.refs.AfterCardIn = &after->transform();
    // The panel starts with the card prompt visible and the payment part hidden. The references
    // into the hidden part were collected above, so nothing has to be searched for while it is
    // inactive.
    after->gameObject().SetActive(false);

    // What to do, low on the screen over the machine's light base, as the floor machines show
    // theirs: at the top it sat under the HUD's day label and dots, over the dark note stack.
    ui::RectTransform* hint =
        UiNode("AtmHint", &stateRoot->transform(), {0.5f, 0}, {0.5f, 0}, {1000, 120}, {0, 330});
    // The hint belongs to the state root rather than the panel, so it stays at a fixed height on
    // the canvas and doesn't move or scale with the glass.
    out.hint = &hint->transform();
    return out;
}

}  // namespace

// The first call makes the materials, and later calls return a new vector holding the same ones. A
// change to one of them therefore shows on every card that uses it.
std::vector<std::shared_ptr<engine::Material>> CreditCardMaterials() {
    struct Look {
        const char* name;
        uint32_t from, to, mark;
    };
    static const Look looks[] = {
        {"CardOcean", 0x1E6FD9, 0x57C7FF, 0xFFB020},    {"CardGold", 0xC8961E, 0xFFE08A, 0xE8503A},
        {"CardMidnight", 0x1C1C2E, 0x4A4A70, 0xF5C242}, {"CardBerry", 0xD63A7A, 0xFF9BC5, 0xFFFFFF},
        {"CardMint", 0x0FA37F, 0x7BEAC8, 0xFF7A59},
    };
    // A local static is initialised once, so the textures are painted a single time. The lambda
    // can read looks without capturing it only because that array is static too.
    static const auto materials = [] {
        std::vector<std::shared_ptr<engine::Material>> out;
        for (const Look& l : looks) {
            auto m = std::make_shared<engine::Material>(l.name);
            m->mainTexture = CardTexture(Hex(l.from), Hex(l.to), Hex(l.mark), l.name);
            m->specular = 0.6f;
            out.push_back(m);
        }
        return out;
    }();
    return materials;
}

// Called for its side effect: it fills the cache in CreditCardMaterials ahead of use, so the
// painting isn't left to the first card. The result is dropped, and the scene argument is unused.
void BuildCardLooks(SceneParts&) {
    CreditCardMaterials();
}

// Creates a pale copy 5 units lower and then the dark text over it, both empty until the first
// refresh. The line function is kept and called again at each refresh, so whatever it captures
// must remain valid as long as the label does.
void AddHintLine(Transform* parent, std::function<std::string()> line) {
    ui::Text* shadow = Text(parent, "", 60, Hex(0xFFFFFF, 0.8f), {1000, 100}, {0, -5});
    ui::Text* ink = Text(parent, "", 60, kInk, {1000, 100}, {0, 0});
    engine::Ref<ui::Text> inkRef = ink, shadowRef = shadow;
    ink->gameObject().AddComponent<Readout>()->Refresh = [inkRef, shadowRef, line = std::move(line)] {
        if (!inkRef || !shadowRef) return;
        // Asked once per refresh, so both copies show the same text even if the answer changes
        // between calls.
        const std::string now = line();
        inkRef->text = now;
        shadowRef->text = now;
    };
}

void BuildAtm(SceneParts& s) {
    using Game::Controllers::CameraController;
    // The parts below are placed in this node's local space, so changing kAtmOrigin moves the
    // whole machine. The camera markers at the end add the origin themselves.
    GameObject* machine = Node("AtmMachine", s.root, kAtmOrigin);
    machine->AddComponent<Game::GameObjects::MintMachine>()->MachineState =
        System::LevelStates::OnAtmMachineState;
    Transform* m = &machine->transform();
    auto rounded = [](vec3 size, float r) { return Looks::Shapes::RoundedBox(size, r, 5); };

    auto body = Lit("AtmBody", Hex(0x3D7BF2), 0.45f);
    auto bodyDark = Lit("AtmBodyDark", Hex(0x2A57B8), 0.4f);
    auto cream = Lit("AtmCream", Hex(0xFFF4E0), 0.2f);
    auto yellow = Lit("AtmYellow", Hex(0xFFD166), 0.4f);
    auto steel = Lit("AtmSteel", Hex(0xC8D0E6), 0.85f);
    auto slotDark = Lit("AtmSlot", Hex(0x14213D), 0.3f);
    auto bezel = Lit("AtmBezel", Hex(0x1B2A41), 0.5f);
    auto pad = Lit("AtmPad", Hex(0xFFFFFF), 0.08f);
    auto padEdge = Lit("AtmPadEdge", Hex(0xB9B2D6), 0.08f);

    Part("AtmPad", Looks::Shapes::RoundedBox({3.6f, 0.14f, 3.6f}, 0.07f, 4), padEdge, {0.0f, 0.07f, -0.2f},
         m);
    Part("AtmPadTop", Looks::Shapes::RoundedBox({3.3f, 0.06f, 3.3f}, 0.05f, 4), pad, {0.0f, 0.15f, -0.2f}, m);
    Part("Cabinet", rounded({2.4f, 2.9f, 1.6f}, 0.22f), body, {0.0f, 1.6f, 0.4f}, m);
    Part("Plinth", rounded({2.55f, 0.22f, 1.75f}, 0.08f), bodyDark, {0.0f, 0.26f, 0.4f}, m);
    Part("Header", rounded({2.6f, 0.42f, 1.72f}, 0.16f), yellow, {0.0f, 3.2f, 0.4f}, m);
    for (int i = 0; i < 5; ++i) {
        GameObject* bulb =
            Part("Bulb", Looks::Shapes::Sphere(0.08f, 14, 10), Looks::Glow("AtmBulb", Hex(0xFFF7C2)),
                 {-0.9f + 0.45f * static_cast<float>(i), 3.2f, -0.47f}, m);
        auto mat = bulb->GetComponent<engine::MeshRenderer>()->material();
        // Drives the glow between 0.15 and 1, back and forth without end. The start delays run
        // from 0 to 0.4 seconds across the five bulbs.
        engine::tween::Float(
            0.15f, 1.0f, 0.5f,
            [mat](float v) {
                mat->emissionColor = {v, v * 0.85f, v * 0.35f, 1.0f};
            },
            bulb)
            .SetDelay(0.1f * static_cast<float>(i))
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }

    // The screen: a bezel with the glass the screen panel is pinned over.
    Part("ScreenBezel", rounded({1.76f, 1.18f, 0.1f}, 0.06f), bezel, {0.0f, 2.35f, -0.42f}, m);
    // Empty nodes marking the glass corners for the follower. They sit at z -0.48, just in front
    // of the bezel's face at -0.42 - 0.05 = -0.47.
    GameObject* glassLo = Node("ScreenBottomLeft", m, {-0.78f, 1.83f, -0.48f});
    GameObject* glassHi = Node("ScreenTopRight", m, {0.78f, 2.87f, -0.48f});

    // The card ledge and the card slot beside it at ledge height.
    Part("Ledge", rounded({2.4f, 0.1f, 1.1f}, 0.04f), cream, {0.0f, kLedgeTop - 0.05f, -0.9f}, m);
    Part("LedgeLip", rounded({2.4f, 0.08f, 0.06f}, 0.03f), steel, {0.0f, kLedgeTop + 0.02f, -1.43f}, m);
    Part("SlotFrame", rounded({0.86f, 0.2f, 0.12f}, 0.05f), steel, {0.5f, kLedgeTop + 0.07f, -0.44f}, m);
    // The mouth's front is at -0.45 - 0.065 = -0.515, a little ahead of the frame's at -0.5; level
    // with or behind it, the dark opening would be hidden.
    Part("SlotMouth", rounded({0.72f, 0.05f, 0.13f}, 0.02f), slotDark, {0.5f, kLedgeTop + 0.05f, -0.45f}, m);
    Part("SlotLamp", Looks::Shapes::Sphere(0.05f, 12, 8), Looks::Glow("AtmSlotLamp", Hex(0x2EE59D)),
         {0.98f, kLedgeTop + 0.08f, -0.48f}, m);
    GameObject* slot = Node("CardSlot", m, {0.5f, kLedgeTop + 0.04f, -0.55f});
    slot->AddComponent<Game::GameObjects::AtmCardSlot>();
    auto* slotBox = slot->AddComponent<engine::BoxCollider>();
    slotBox->SetSize({0.8f, 0.3f, 0.4f});
    // As a trigger the box detects the card without blocking it. It reaches from z -0.75 to -0.35,
    // so the card meets it before it gets to the cabinet's front at -0.4.
    slotBox->SetTrigger(true);
    // The keypad beside the ledge is only for looks.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Part("Key", rounded({0.13f, 0.05f, 0.11f}, 0.02f),
                 c == 2 && r == 0 ? Lit("KeyGreen", Hex(0x2EE59D)) : steel,
                 {-0.95f + 0.17f * static_cast<float>(c), kLedgeTop + 0.02f,
                  -0.62f - 0.15f * static_cast<float>(r)},
                 m);

    // The cash tank on top: the machine's notes behind glass, under the lid; they are counted
    // out onto the tray.
    constexpr float kTankBase = 3.41f, kTankHeight = 1.1f;
    // The tank's base height is the header's top: 3.2 + 0.42 / 2 = 3.41. Changing the header means
    // changing kTankBase as well.
    Part("TankFloor", rounded({1.5f, 0.06f, 1.0f}, 0.03f), bodyDark, {0.0f, kTankBase, 0.4f}, m);
    Part("TankGlass", rounded({1.5f, kTankHeight, 1.0f}, 0.05f), Looks::Glass(),
         {0.0f, kTankBase + kTankHeight * 0.5f, 0.4f}, m);
    for (float x : {-0.74f, 0.74f})
        Part("TankPost", rounded({0.08f, kTankHeight, 0.08f}, 0.03f), steel,
             {x, kTankBase + kTankHeight * 0.5f, -0.09f}, m);
    // The lid hangs from this node at the tank's right edge, so turning the node swings the lid
    // open about that edge. The lid's centre is at -0.83, half its width of 1.66, which puts its
    // right end exactly on the hinge.
    GameObject* hinge = Node("_atmKapak", m, {0.8f, kTankBase + kTankHeight, 0.4f});
    Part("Lid", rounded({1.66f, 0.1f, 1.12f}, 0.05f), yellow, {-0.83f, 0.05f, 0.0f}, &hinge->transform());
    Part("LidHandle", rounded({0.3f, 0.08f, 0.1f}, 0.03f), steel, {-1.5f, 0.12f, 0.0f}, &hinge->transform());
    GameObject* baleCreate = Node("_baleCreatePoint", m, {0.0f, kTankBase + 0.06f, 0.4f});
    // The counted notes pile up on a tray on the ledge, where the card lay.
    Part("Tray", rounded({0.62f, 0.04f, 1.0f}, 0.02f), steel, {-0.4f, kLedgeTop + 0.02f, -0.95f}, m);
    // The tray's top is 0.04 above the ledge, so this point lies 0.02 clear of it.
    GameObject* baleEnd = Node("_baleEndPoint", m, {-0.4f, kLedgeTop + 0.06f, -0.95f});
    GameObject* flush = Node("_baleFlushEndPoint", m, {0.0f, 2.6f, -3.2f});

    // The card: resting on the ledge, slid in from its left end.
    GameObject* cardArea = Node("CardArea", m, {0.0f, 0.0f, 0.7f});
    // These points are local to CardArea, which is shifted by 0.7 in z. In the machine's space the
    // card starts at z -1.25, left of the ledge, rests at -1.2, enters the slot at -0.46 and ends
    // at 0, well behind the cabinet's front at -0.4.
    GameObject* initial =
        Node("_creditCardInitialPoint", &cardArea->transform(), {-1.6f, kLedgeTop + 0.02f, -1.95f});
    GameObject* rest =
        Node("_creditCardStartPoint", &cardArea->transform(), {-0.35f, kLedgeTop + 0.02f, -1.9f});
    GameObject* inSlot =
        Node("_cardStartPosInSlot", &cardArea->transform(), {0.5f, kLedgeTop + 0.04f, -1.16f});
    GameObject* endSlot = Node("_cardEndPosInSlot", &cardArea->transform(), {0.5f, kLedgeTop + 0.04f, -0.7f});
    // The hint drags the card from where it rests into the slot's mouth.
    s.hintMarkers.push_back({Game::Controllers::TutorialMarker::CardStart, &rest->transform(), {0, 0}});
    // The end marker is the slot's mouth and not _cardEndPosInSlot, which lies inside the cabinet.
    s.hintMarkers.push_back({Game::Controllers::TutorialMarker::CardEnd, &inSlot->transform(), {0, 0}});
    auto cardLooks = CreditCardMaterials();
    // The card shares its parent with the four points, so their local positions can be used for it
    // directly. Taking the first look is fine because the list is fixed and not empty.
    GameObject* cardGo = Part("CreditCard", CreditCardMesh(), cardLooks.front(),
                              rest->transform().localPosition(), &cardArea->transform());
    auto* card = cardGo->AddComponent<Game::GameObjects::CreditCard>();
    auto* cardBox = cardGo->AddComponent<engine::BoxCollider>();
    // Taller than the card so a finger a little off its edge still takes it.
    cardBox->SetSize({kCardSize.x, 0.2f, kCardSize.z});
    cardBox->SetTrigger(true);
    auto* cardBody = cardGo->AddComponent<engine::Rigidbody>();
    cardBody->SetUseGravity(false);
    // A kinematic body isn't pushed by forces, so the card goes only where code puts it, yet it
    // still brings a rigidbody to the overlap with the slot's trigger.
    cardBody->SetKinematic(true);

    auto* cardController =
        cardArea->AddComponent<Game::Controllers::ControllerHelper::CreditCardController>();
    // Four transforms in a row share one type, so a swapped pair would still compile: the order is
    // initial, rest, slot mouth, slot end.
    cardController->SetScenePoints(card, &initial->transform(), &rest->transform(), &inSlot->transform(),
                                   &endSlot->transform());
    // Matches the height of the initial and rest points, 1.22; the two slot points are 0.02
    // higher.
    cardController->posY = kLedgeTop + 0.02f;

    // Must come after the glass corners and before the screen controller, which takes its
    // references from the result.
    Screen screenUi = BuildScreenUi(&glassLo->transform(), &glassHi->transform());
    auto* screen = machine->AddComponent<Game::Controllers::ControllerHelper::AtmScreenController>();
    screen->SetSceneReferences(screenUi.refs);

    auto* atm = machine->AddComponent<Game::Controllers::AtmController>();
    Game::Controllers::AtmController::SceneReferences refs;
    refs.AtmKapak = &hinge->transform();
    refs.BaleCreatePoint = &baleCreate->transform();
    refs.BaleEndPoint = &baleEnd->transform();
    refs.BaleFlushEndPoint = &flush->transform();
    refs.CreditCard = cardController;
    refs.Screen = screen;
    atm->SetSceneReferences(refs);

    // The hint may be refreshed after the controller is gone, so the callback tests this reference
    // and shows an empty line in that case.
    engine::Ref<Game::Controllers::AtmController> atmRef = atm;
    AddHintLine(screenUi.hint, [atmRef]() -> std::string {
        return atmRef ? AtmStepLine(*atmRef, "TOO MUCH! TRY AGAIN", "TAP NOTES TO PAY") : "";
    });

    using Pose = CameraController::Pose;
    AddMarkers(s, Pose::Atm, "_onAtmMachineState", kAtmOrigin + vec3(0.0f, 5.9f, -7.0f),
               kAtmOrigin + vec3(0.0f, 2.1f, 0.0f));
    // The closer pose is nearly level, from y 2.4 to 2.35, the height of the bezel's centre, while
    // the first pose looks down from 5.9 to 2.1 from more than twice as far back.
    AddMarkers(s, Pose::AtmScreen, "_onAtmScreenState", kAtmOrigin + vec3(0.0f, 2.4f, -3.2f),
               kAtmOrigin + vec3(0.0f, 2.35f, 0.0f));
}

}  // namespace Game::Content
