/*
 * Builds the bonus round twice over: as a 3D arena beside the factory floor and as pieces on the
 * game view. On the 3D side, the box and drop points are made first and gathered in one set of
 * references. The controller then takes that set, and the whole arena is hidden until it is
 * needed. The HUD side creates its rectangles and stores pointers to them in the view's fields, so
 * the view can show, fill and animate them later. The two sides do not call each other; what they
 * share is the level state they are tagged with.
 */
#include "content/game/MoneyCatchScene.h"

#include <string>

#include "content/UiBuild.h"
#include "content/game/GameLooks.h"
#include "content/game/SceneParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "hud/GameView.h"
#include "level/MintMachine.h"
#include "level/StateUI.h"
#include "model/MoneyData.h"
#include "ui/widgets/ButtonBase.h"
#include "ui/widgets/TavoSlider.h"
#include "vault/BoxInside.h"
#include "vault/MoneyCatchController.h"
#include "vault/MoneyTextAnimation.h"

namespace Game::Content {
namespace {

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

// The arena stands on its own plot along the factory floor; the box slides on the plane z = 0.
constexpr float kArenaX = 83.0f;
// Height of the box's inner floor. The bottom slab hangs 0.12 below it, down to y 0.23, which
// clears the ground's top at 0.02.
constexpr float kBoxY = 0.35f;
// The free space inside. Wall thickness is added around it, so the box measures 2.44 by 1.74 from
// outside.
constexpr vec3 kBoxInner{2.2f, 1.2f, 1.5f};
constexpr float kWall = 0.12f;
// Shared by the drop points, the lamps and the chute, so changing it moves them together.
constexpr float kDropY = 7.5f;

std::shared_ptr<Mesh> Rounded(vec3 size, float r) {
    return Looks::Shapes::RoundedBox(size, r, 4);
}

// Handed to the controller by address as refs.Material, so its signature has to keep fitting that
// field.
std::shared_ptr<engine::Material> KindMaterial(const System::MoneyData& kind) {
    return Looks::NoteMaterialFor(kind.ClearMaterial, false);
}

// A visible part with a collider of the same size. The collider keeps square corners while the
// mesh is rounded by the radius. Pieces made with plain Part get no collider here and serve as
// looks.
GameObject* Solid(const std::string& name, vec3 size, const std::shared_ptr<engine::Material>& m, vec3 at,
                  Transform* parent, float radius = 0.04f) {
    GameObject* go = Part(name, Rounded(size, radius), m, at, parent);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    return go;
}

// Fills in refs.Inside and refs.Box and sets the hint; the caller adds the remaining references.
// Everything is parented to the box node, so walls, volumes and hint travel with it when it
// slides.
void BuildBox(Transform* arena, Game::Controllers::MoneyCatchController::SceneRefs& refs, Transform*& hint) {
    auto shell = Lit("CatchBoxShell", Hex(0xE17055), 0.35f);
    auto rim = Lit("CatchBoxRim", Hex(0xFDCB6E), 0.6f);
    auto inner = Lit("CatchBoxInner", Hex(0xFAB1A0), 0.15f);

    // The arena node is given no offset of its own, so its direct children carry kArenaX
    // themselves. Below the box, positions are local to the box.
    GameObject* box = Node("CatchBox", arena, {kArenaX, kBoxY, 0.0f});
    Transform* b = &box->transform();
    auto* body = box->AddComponent<engine::Rigidbody>();
    body->SetMass(5.0f);
    // A kinematic body is placed by code: bundles that strike the box do not push it, and gravity
    // does not pull it down.
    body->SetKinematic(true);

    const float w = kBoxInner.x + 2.0f * kWall, d = kBoxInner.z + 2.0f * kWall, h = kBoxInner.y;
    // Centred half a wall below the origin, so the slab's top face lies exactly at the box's y 0.
    Solid("Bottom", {w, kWall, d}, shell, {0.0f, -kWall * 0.5f, 0.0f}, b);
    // A coloured plate without a collider. Bundles come to rest on the slab at y 0, so they sink
    // 0.02 into this plate.
    Part("InnerFloor", Rounded({kBoxInner.x, 0.02f, kBoxInner.z}, 0.01f), inner, {0.0f, 0.01f, 0.0f}, b);
    // The centre is at (2.2 + 0.12) / 2 = 1.16, which puts the inner face at 1.10, half the inner
    // width. Both wall pairs run the full outer length and overlap in the corners, leaving no gap
    // there.
    for (float sx : {-1.0f, 1.0f})
        Solid("SideWall", {kWall, h, d}, shell, {sx * (kBoxInner.x + kWall) * 0.5f, h * 0.5f, 0.0f}, b);
    for (float sz : {-1.0f, 1.0f})
        Solid("EndWall", {w, h, kWall}, shell, {0.0f, h * 0.5f, sz * (kBoxInner.z + kWall) * 0.5f}, b);
    // A gold rim on top, and a money band on the front face so the box reads as a cash box.
    for (float sz : {-1.0f, 1.0f})
        Part("Rim", Rounded({w + 0.04f, 0.07f, kWall + 0.04f}, 0.03f), rim,
             {0.0f, h + 0.02f, sz * (kBoxInner.z + kWall) * 0.5f}, b);
    for (float sx : {-1.0f, 1.0f})
        Part("Rim", Rounded({kWall + 0.04f, 0.07f, d + 0.04f}, 0.03f), rim,
             {sx * (kBoxInner.x + kWall) * 0.5f, h + 0.02f, 0.0f}, b);
    // Turned 90 degrees about x so that the disc's flat side faces the camera, which stands at
    // negative z.
    Part("Badge", Looks::Shapes::Cylinder(0.2f, 0.04f, 24), rim, {0.0f, h * 0.5f, -(d * 0.5f + 0.02f)}, b,
         {90.0f, 0.0f, 0.0f});

    // Counts what lies inside; a little below the rim, so a bundle on the rim is not yet in.
    GameObject* insideObject = Node("BoxInside", b, {0.0f, h * 0.42f, 0.0f});
    auto* insideVolume = insideObject->AddComponent<engine::BoxCollider>();
    insideVolume->SetTrigger(true);
    // Centred at 0.42 h and 0.84 h tall, the volume runs from the floor to y 1.008, while the
    // walls reach 1.2. Its sides stay 0.025 away from the walls. Keep the centre at half the
    // height, or the volume leaves the floor.
    insideVolume->SetSize({kBoxInner.x - 0.05f, h * 0.84f, kBoxInner.z - 0.05f});
    refs.Inside = insideObject->AddComponent<Game::Controllers::BoxInside>();
    GameObject* outerObject = Node("BoxObject", b, {0.0f, h * 0.5f, 0.0f});
    auto* outerVolume = outerObject->AddComponent<engine::BoxCollider>();
    outerVolume->SetTrigger(true);
    // Wraps the walls from outside, 0.05 beyond them on x and z and 0.1 over their tops. As a
    // trigger it reports contact without stopping a bundle on its way in.
    outerVolume->SetSize({w + 0.1f, h + 0.2f, d + 0.1f});
    outerObject->AddComponent<Game::Controllers::BoxObject>();
    refs.Box = b;
    // The hint hand swipes on the box's rim, where the finger takes it.
    hint = &Node("BonusHintPos", b, {0.0f, h + 0.1f, 0.0f})->transform();
}

void BuildBackdrop(Transform* arena) {
    auto wall = Lit("CatchBackdrop", Hex(0x6C5CE7), 0.1f);
    auto stripe = Lit("CatchStripe", Hex(0x8E7CFF), 0.1f);
    auto ground = Lit("CatchGround", Hex(0x55EFC4), 0.1f);
    auto lamp = Looks::Glow("CatchLamp", Hex(0xFFEAA7));
    Part("Backdrop", Rounded({14.0f, 14.0f, 0.3f}, 0.1f), wall, {kArenaX, 5.0f, 2.6f}, arena);
    for (int i = -3; i <= 3; ++i)
        Part("Stripe", Rounded({0.5f, 14.0f, 0.05f}, 0.02f), stripe,
             {kArenaX + 1.8f * static_cast<float>(i), 5.0f, 2.42f}, arena);
    // Missed bundles land on the ground and stay there.
    Solid("Ground", {14.0f, 0.2f, 6.0f}, ground, {kArenaX, -0.08f, 0.4f}, arena, 0.05f);
    // The drop chute the bundles seem to fall from.
    for (float x : {-2.2f, -1.1f, 0.0f, 1.1f, 2.2f})
        Part("Lamp", Looks::Shapes::Sphere(0.16f, 12, 8), lamp, {kArenaX + x, kDropY + 0.7f, 1.0f}, arena);
    // The underside is at y 8.25, so bundles that start at the drop height appear 0.75 beneath it.
    // At 6.4 wide it covers the outermost drop points at 2.1 to each side.
    Part("Chute", Rounded({6.4f, 0.3f, 2.2f}, 0.1f), Lit("CatchChute", Hex(0x2D3436), 0.4f),
         {kArenaX, kDropY + 0.9f, 0.3f}, arena);
}

}  // namespace

// Needs s.root set and the MoneyCatch camera pair already present in s.markers, because this
// function moves that pair and does not create it.
void BuildMoneyCatch(SceneParts& s) {
    GameObject* arenaObject = Node("MoneyCatchMachine", s.root);
    arenaObject->AddComponent<Game::GameObjects::MintMachine>()->MachineState =
        System::LevelStates::OnMoneyCatchState;
    Transform* arena = &arenaObject->transform();
    BuildBackdrop(arena);

    Game::Controllers::MoneyCatchController::SceneRefs refs;
    // BuildBox sets this pointer, so it has to run before the hint marker copies it.
    Transform* hint = nullptr;
    BuildBox(arena, refs, hint);
    s.hintMarkers.push_back({Game::Controllers::TutorialMarker::Bonus, hint, {0, 0}});
    GameObject* points = Node("MoneyCatchPoints", arena);
    Transform* p = &points->transform();
    // The points share the box's plane z = 0, so a bundle that falls straight down stays within
    // the box's reach. The outer pair is 2.1 from the middle and the inner pair 0.35.
    refs.RightUpPoint = &Node("_rightUpPoint", p, {kArenaX + 2.1f, kDropY, 0.0f})->transform();
    refs.LeftUpPoint = &Node("_leftUpPoint", p, {kArenaX - 2.1f, kDropY, 0.0f})->transform();
    refs.RightMiddleUpPoint = &Node("_rightMiddleUpPoint", p, {kArenaX + 0.35f, kDropY, 0.0f})->transform();
    refs.LeftMiddleUpPoint = &Node("_leftMiddleUpPoint", p, {kArenaX - 0.35f, kDropY, 0.0f})->transform();
    refs.MoneyBaleCreatePoint = &Node("_moneyBaleCreatePoint", p, {kArenaX, kDropY, 0.0f})->transform();
    refs.Material = &KindMaterial;
    // The controller sits on the arena's own object: hiding it at the end hides only the arena.
    auto* controller = arenaObject->AddComponent<Game::Controllers::MoneyCatchController>();
    // The references are moved out here, so refs must be complete by now and must not be read
    // afterwards.
    controller->SetSceneReferences(std::move(refs));
    // The controller shares this object, so it starts inactive together with the arena.
    arenaObject->SetActive(false);

    // If no entry has this pose, nothing is moved and the camera gets no view of the arena from
    // here.
    for (auto& marker : s.markers)
        if (marker.pose == Game::Controllers::CameraController::Pose::MoneyCatch) {
            // The camera looks down slightly, from 4.2 to 3.6, a height between the box at 0.35
            // and the drop at 7.5, so that both can be in the picture.
            marker.cam->SetPosition({kArenaX, 4.2f, -10.5f});
            marker.target->SetPosition({kArenaX, 3.6f, 0.0f});
        }
}

// Makes two separate branches under the view. The play pieces and the transition hang below a
// StateUI panel, while the result panel hangs directly on the view, so hiding the state's panel
// does not hide the result.
void BuildMoneyCatchHud(Game::Views::GameView& v) {
    using UiBuild::Label;
    using UiBuild::Node;
    using UiBuild::Picture;
    Transform* root = &v.transform();
    const vec4 white{1.0f};
    const vec4 ink = Hex(0x2D2150);

    ui::RectTransform* panel = Node("MoneyCatchPieces", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel->gameObject().AddComponent<Game::GameObjects::StateUI>()->UIState =
        System::LevelStates::OnMoneyCatchState;
    Transform* pieces = &panel->transform();

    // The floating amounts appear over the upper half of the arena.
    ui::RectTransform* view = Node("MoneyCatchView", pieces, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    v._moneyCatchView = &view->transform();
    // Opposite corners of a 600 by 300 area whose lower edge is 120 units above the middle of the
    // window.
    v._leftUpPoint = &Node("_leftUpPoint", pieces, {0.5f, 0.5f}, {10, 10}, {-300, 420})->transform();
    v._rightDownPoint = &Node("_rightDownPoint", pieces, {0.5f, 0.5f}, {10, 10}, {300, 120})->transform();
    // Gold over a dark copy a little lower: the amounts stay readable on the light arena.
    v._defaultMoneyText = {
        "MoneyText", [ink](GameObject& go) {
            // This builder is stored and can run after the function has returned, which is why ink
            // is captured by value.
            ui::RectTransform* rt = ui::RectOf(go);
            rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rt->SetSizeDelta({420, 110});
            go.AddComponent<ui::CanvasGroup>();
            // The dark copy goes in first so that the gold one is drawn over it. Both start empty
            // and have to show the same amount.
            Label(&go.transform(), "", 84, vec4(vec3(ink), 0.75f), {0, 0}, {1, 1}, {0, 0}, {0, -7});
            Label(&go.transform(), "", 84, Hex(0xFFD32A), {0, 0}, {1, 1}, {0, 0}, {0, 0});
            go.AddComponent<Game::Controllers::MoneyTextAnimation>();
        }};

    // The timer bar across the top, under the money pill.
    ui::RectTransform* play = Node("PlayPieces", pieces, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    v._moneyCatchPlayPieces = &play->transform();
    ui::RectTransform* bar = Node("TimerBar", &play->transform(), {0.5f, 1}, {760, 64}, {0, -350});
    Picture(bar, "bar_background");
    // Stretched anchors with a size of -14 leave a margin of 7 on each side: 746 by 50 inside the
    // 760 by 64 bar.
    ui::RectTransform* fill = Node("Fill", &bar->transform(), {0, 0}, {1, 1}, {-14, -14}, {0, 0});
    Picture(fill, "bar_fill_gold");
    v._timerSlider = fill->gameObject().AddComponent<Game::UI::TavoSlider>();
    Picture(Node("Clock", &bar->transform(), {0, 0.5f}, {100, 100}, {-20, 0}), "icon_coin");
    Label(&play->transform(), "SLIDE THE BOX, CATCH THE CASH!", 50, ink, {0.5f, 0}, {0.5f, 0}, {1000, 90},
          {0, 330});

    // The transition look: a bright card while the camera flies to the arena.
    ui::RectTransform* gecis = Node("BonusTransition", pieces, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // A plain full-window colour: a sliced panel's rounded corners would show at the edges.
    auto* card = gecis->gameObject().AddComponent<ui::Image>();
    card->color = vec4(0.24f, 0.16f, 0.55f, 0.94f);
    // Touches pass through the card to whatever lies under it.
    card->raycastTarget = false;
    Picture(Node("Rays", &gecis->transform(), {0.5f, 0.5f}, {1100, 1100}, {0, 80}), "rays",
            vec4(1, 0.9f, 0.5f, 0.45f));
    ui::RectTransform* ribbon = Node("Ribbon", &gecis->transform(), {0.5f, 0.5f}, {860, 200}, {0, 120});
    Picture(ribbon, "panel_header", Hex(0xFDCB6E));
    Label(&ribbon->transform(), "BONUS!", 120, Hex(0x8E2B1F), {0, 0}, {1, 1}, {0, 0}, {0, 8});
    Label(&gecis->transform(), "CATCH THE FALLING MONEY", 56, white, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 90},
          {0, -60});
    // Grows to 1.06 in half a second and shrinks back in the next; -1 repeats this without end.
    engine::tween::Scale(ribbon->transform(), 1.06f, 0.5f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
    v._gecis = &gecis->transform();
    gecis->gameObject().SetActive(false);

    // The result panel: the caught sum counts up; x5 by video at once, lose-it after a delay.
    ui::RectTransform* result = Node("BonusResult", root, {0.5f, 0.5f}, {940, 1080}, {0, -40});
    Transform* r = &result->transform();
    Picture(Node("Rays", r, {0.5f, 1}, {900, 900}, {0, -160}), "rays", vec4(1, 0.95f, 0.6f, 0.35f));
    Picture(result, "panel_popup");
    ui::RectTransform* header = Node("Header", r, {0.5f, 1}, {860, 160}, {0, 25});
    Picture(header, "panel_header");
    Label(&header->transform(), "BONUS COLLECTED!", 60, Hex(0x8E1A33), {0, 0}, {1, 1}, {-60, 0}, {0, 6});
    Label(r, "YOU CAUGHT", 48, ink, {0.5f, 1}, {0.5f, 1}, {800, 80}, {0, -210});
    ui::RectTransform* pill = Node("AmountPill", r, {0.5f, 1}, {620, 170}, {0, -340});
    Picture(pill, "panel_money");
    Picture(Node("Coin", &pill->transform(), {0, 0.5f}, {120, 120}, {75, 0}), "icon_coin");
    // The label is 120 narrower than the pill and shifted by 50, so its middle lies at 360 of 620,
    // well to the right of the coin at 75.
    v._moneyValueTextBonus = Label(&pill->transform(), "0", 96, white, {0, 0}, {1, 1}, {-120, 0}, {50, 4});
    Picture(Node("Stack", r, {0.5f, 0.5f}, {260, 200}, {0, 40}), "icon_cash");

    ui::RectTransform* claim = Node("ClaimButton", r, {0.5f, 0}, {700, 210}, {0, 330});
    // The button's own picture has to receive touches, so this is switched on explicitly.
    Picture(claim, "button_long_green")->raycastTarget = true;
    v._claimButtonSuccess = claim->gameObject().AddComponent<::ButtonBase>();
    Picture(Node("VideoIcon", &claim->transform(), {0, 0.5f}, {115, 115}, {95, 6}), "icon_video");
    v._claimValueTextBonus =
        Label(&claim->transform(), "0", 72, white, {0, 0}, {1, 1}, {-140, -70}, {60, 34});
    // The factor is fixed text here, so a change to the payout has to be repeated in this label.
    Label(&claim->transform(), "x5 WITH VIDEO", 40, Hex(0x0C5C2E), {0, 0}, {1, 1}, {-140, -120}, {60, -50});

    ui::RectTransform* lose = Node("LoseItButton", r, {0.5f, 0}, {440, 130}, {0, 130});
    Picture(lose, "button_yellow")->raycastTarget = true;
    v._loseItButtonSuccess = lose->gameObject().AddComponent<::ButtonBase>();
    Label(&lose->transform(), "JUST COLLECT", 46, ink, {0, 0}, {1, 1}, {0, 0}, {0, 4});
    // Only the video button shows at first; _loseItButtonSuccess is the handle through which this
    // one can be revealed.
    lose->gameObject().SetActive(false);

    ui::RectTransform* burst = Node("BonusBurst", r, {0.5f, 0.5f}, {560, 560}, {0, 60});
    Picture(burst, "particle_confetti");
    auto* animator = burst->gameObject().AddComponent<engine::Animator>();
    animator->AddTrigger("PlayMoneyCollect", [](GameObject& go) {
        // Going back to 0.3 first gives each play the same pop. Without it a second play would
        // start at 1.25 and hardly move.
        go.transform().SetLocalScale(vec3(0.3f));
        engine::tween::Scale(go.transform(), 1.25f, 0.6f).SetEase(engine::Ease::OutBack);
    });
    v._moneyAnimatorBonus = animator;
    // The trigger above changes only the scale, so the burst also has to be activated before it
    // can be seen.
    burst->gameObject().SetActive(false);
    v._success = r;
    result->gameObject().SetActive(false);
}

}  // namespace Game::Content
