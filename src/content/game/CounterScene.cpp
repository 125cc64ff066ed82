/*
 * Assembles the money counting machine under one node: the model, its smoke, two text spots on the
 * screen canvas and the controller that gets hold of them. Parts are placed in the machine's own
 * frame, and empty nodes mark where the notes start, where they end and where the display sits.
 * The canvas followers read some of these nodes to keep text over the machine, and the controller
 * is given the two stack points. It is wired near the end because its references must exist first.
 */
#include "content/game/CounterScene.h"

#include "content/game/FloorMachineLooks.h"
#include "content/game/GameLooks.h"
#include "content/game/SceneWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/render/Animator.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "level/MintMachine.h"
#include "mechanics/counter/MoneyCounterMachineController.h"

namespace Game::Content {

namespace {
using engine::GameObject;
using engine::Mesh;
using engine::Transform;
using glm::vec3;
using Looks::Hex;
using Looks::Lit;
using Looks::Node;
using Looks::Part;
namespace ui = engine::ui;

// The machine node carries this offset for the parts below it; the marker points at the end of the
// build add it themselves.
constexpr float kX = 27.0f;
// The tray boxes are 0.1 thick and centred 0.05 below this, so their tops land on 1.0. The cabinet
// ends at 0.9, right under them.
constexpr float kTrayTop = 1.0f;
// Notes stand on their long edge in the trays: half a note's width above the tray.
constexpr float kNoteHalfWidth = 0.21f;
// The input stack runs from its back towards the front (the top note is nearest the camera);
// the output stack starts at the front of its own tray and grows backwards.
constexpr vec3 kCreate{-0.55f, kTrayTop + kNoteHalfWidth + 0.01f, 1.55f};
constexpr vec3 kEnd{0.65f, kTrayTop + kNoteHalfWidth + 0.01f, -0.95f};
}  // namespace

void BuildCounter(SceneParts& s) {
    GameObject* machine = Node("CounterMachine", s.root, {kX, 0.0f, 0.0f});
    machine->AddComponent<Game::GameObjects::MintMachine>()->MachineState =
        System::LevelStates::OnMoneyCounterMachineSate;
    Transform* m = &machine->transform();
    auto rounded = [](vec3 size, float r) { return Looks::Shapes::RoundedBox(size, r, 5); };

    auto orange = Lit("CounterOrange", Hex(0xFFA94D), 0.35f);
    auto orangeDark = Lit("CounterOrangeDark", Hex(0xE67E22), 0.35f);
    auto navy = Lit("CounterNavy", Hex(0x34495E), 0.3f);
    auto cream = Lit("CounterCream", Hex(0xFFF4E0), 0.2f);
    auto steel = Lit("CounterSteel", Hex(0xDDE3F0), 0.9f);
    auto screen = Looks::Glow("CounterScreen", Hex(0x55EFC4));

    Floor::Shadow(m, {0.05f, 0.19f, 0.3f}, 3.6f, 4.0f, 0.4f);
    // The cabinet with two trays on top: the hopper on the left, the output on the right.
    Part("Cabinet", rounded({2.3f, kTrayTop - 0.1f, 3.3f}, 0.22f), orange,
         {0.05f, (kTrayTop - 0.1f) * 0.5f, 0.3f}, m);
    Part("CabinetTrim", rounded({2.4f, 0.12f, 3.4f}, 0.06f), orangeDark, {0.05f, 0.1f, 0.3f}, m);
    // Tray positions come from the stack points, so moving a stack moves its tray too. The walls
    // stand 0.49 either side of the centre and are 0.06 wide, so they overlap the tray's 0.475
    // half-width and leave no gap.
    for (float x : {kCreate.x, kEnd.x}) {
        Part("Tray", rounded({0.95f, 0.1f, 2.9f}, 0.05f), cream, {x, kTrayTop - 0.05f, 0.3f}, m);
        for (float side : {-0.5f, 0.5f})
            Part("TrayWall", rounded({0.06f, 0.3f, 2.9f}, 0.03f), steel,
                 {x + side * 0.98f, kTrayTop + 0.1f, 0.3f}, m);
    }
    // The counting head between the trays: rollers under a hood, the display on a stalk.
    Part("Hood", rounded({0.5f, 0.55f, 0.7f}, 0.18f), navy, {0.05f, kTrayTop + 0.3f, -0.95f}, m);
    for (float z : {-1.12f, -0.78f}) {
        // The quarter turn about z lays the upright cylinder along x, across the gap between the
        // trays.
        GameObject* roller = Part("Roller", Looks::Shapes::Cylinder(0.09f, 0.5f, 18), steel,
                                  {0.05f, kTrayTop + 0.1f, z}, m, {0.0f, 0.0f, 90.0f});
        auto* spin = roller->AddComponent<Spinner>();
        // The y axis is the cylinder's long axis, so this is a roll in place, 600 / 360 = 1.67
        // turns a second.
        spin->DegreesPerSecond = {0.0f, 600.0f, 0.0f};
    }
    // Spans 1.55 to 2.35 in height, so its ends sink into the hood (top at 1.575) and the display.
    Part("DisplayStalk", Looks::Shapes::Cylinder(0.06f, 0.8f, 14), steel, {0.05f, kTrayTop + 0.95f, -0.85f},
         m);
    Part("Display", rounded({1.1f, 0.5f, 0.16f}, 0.08f), navy, {0.05f, kTrayTop + 1.5f, -0.85f}, m,
         {-15.0f, 0.0f, 0.0f});
    // Needs the same tilt as the display behind it, or one edge would cut into the casing.
    Part("DisplayGlass", rounded({0.95f, 0.36f, 0.02f}, 0.05f), screen, {0.05f, kTrayTop + 1.5f, -0.94f}, m,
         {-15.0f, 0.0f, 0.0f});
    GameObject* displayPoint = Node("DisplayPoint", m, {0.05f, kTrayTop + 1.5f, -0.95f});

    GameObject* createPoint = Node("_baleCreatePoint", m, kCreate);
    GameObject* endPoint = Node("_baleEndPoint", m, kEnd);

    // Smoke from the counting head while it runs.
    GameObject* smokeObject =
        Node("SmokeParticle", m, {0.05f, kTrayTop + 0.6f, -0.95f}, {-90.0f, 0.0f, 0.0f});
    auto* smoke = smokeObject->AddComponent<engine::ParticleSystem>();
    smoke->playOnAwake = false;
    smoke->rateOverTime = 26.0f;
    smoke->startLifetime = {0.6f, 1.1f};
    smoke->startSpeed = {0.5f, 1.0f};
    smoke->startSize = {0.12f, 0.26f};
    smoke->coneAngle = 25.0f;
    smoke->radius = 0.12f;
    smoke->startColor = Hex(0xFFFFFF, 0.75f);
    smoke->randomBetweenColors = true;
    smoke->startColorAlt = Hex(0xDCE3F2, 0.6f);
    smoke->sizeOverLifetimeEnabled = true;
    smoke->sizeOverLifetime = {0.6f, 1.6f};
    smoke->colorOverLifetimeEnabled = true;
    smoke->simulationSpace = engine::ParticleSpace::World;
    // Starts switched off, and playOnAwake is off as well, so activating the object does not by
    // itself start the smoke.
    smokeObject->SetActive(false);
    auto* smokeAnimator = smokeObject->AddComponent<engine::Animator>();
    // Restores the emission rate but does not call Play; starting the particles is a separate
    // step.
    smokeAnimator->AddTrigger("PlayIdle", [](GameObject& g) {
        if (auto* p = g.GetComponent<engine::ParticleSystem>()) p->rateOverTime = 26.0f;
    });
    smokeAnimator->AddTrigger("PlayFinish", [](GameObject& g) {
        if (auto* p = g.GetComponent<engine::ParticleSystem>()) p->Stop();
    });

    // The display and the floating value labels live on the screen, kept over their 3D spots.
    Transform* panel = Floor::StatePanel("CounterPanel", System::LevelStates::OnMoneyCounterMachineSate);
    ui::RectTransform* displayRt = UiBuild::Node("CountedDisplay", panel, {0, 0}, {0, 0}, {420, 150}, {0, 0});
    // Top and bottom are the same node, so the follower tracks a single spot rather than a span.
    // The width repeats the panel's own 420.
    auto* follow = displayRt->gameObject().AddComponent<WorldSpanFollower>();
    follow->Bottom = &displayPoint->transform();
    follow->Top = &displayPoint->transform();
    follow->Width = 420.0f;
    ui::Text* display =
        Floor::ShadowText(&displayRt->transform(), "0", 92, Hex(0x2D2150), glm::vec2(0.5f), {0, 0});
    // Value labels are created under this node, which rides over the output stack's starting
    // point.
    ui::RectTransform* labelsRt = UiBuild::Node("MoneyTextParent", panel, {0, 0}, {0, 0}, {200, 100}, {0, 0});
    auto* labelFollow = labelsRt->gameObject().AddComponent<WorldSpanFollower>();
    labelFollow->Bottom = &endPoint->transform();
    labelFollow->Top = &endPoint->transform();
    labelFollow->Width = 200.0f;
    engine::Prefab label{
        "MoneyText", [](GameObject& go) {
            ui::RectTransform* rt = ui::RectOf(go);
            rt->SetSizeDelta({260, 110});
            Floor::ShadowText(&go.transform(), "", 76, Hex(0x27AE60), glm::vec2(0.5f), {0, 0});
            // One alpha for the whole label, so the text and its shadow fade together.
            go.AddComponent<ui::CanvasGroup>();
            auto* animator = go.AddComponent<engine::Animator>();
            // The machine reuses its labels: each play starts from the resting pose, on the
            // parent's centre and opaque.
            animator->AddTrigger("Play", [](GameObject& g) {
                // The rise is tied to the transform and the fade to the object, so both need
                // killing. A tween left over from the last play would fight the new one.
                engine::tween::Kill(&g.transform());
                engine::tween::Kill(&g);
                // Resets the height alone; x and z stay as they were.
                glm::vec3 rest = g.transform().localPosition();
                rest.y = 0.0f;
                g.transform().SetLocalPosition(rest);
                engine::tween::LocalMoveY(g.transform(), 160.0f, 0.9f).SetEase(engine::Ease::OutQuad);
                if (auto* group = g.GetComponent<ui::CanvasGroup>()) {
                    group->alpha = 1.0f;
                    // Runs for the same 0.9 seconds as the rise, but eased the other way: at half
                    // time the label has risen 120 of its 160 units and its alpha is still 0.75.
                    // Passing the object as the last argument is what lets the Kill above find
                    // this tween.
                    engine::tween::To<float>([group] { return group->alpha; },
                                             [group](float v) { group->alpha = v; }, 0.0f, 0.9f, &g)
                        .SetEase(engine::Ease::InQuad);
                }
            });
        }};
    Floor::HintPill(panel, "HOLD TO COUNT!");

    GameObject* controllerObject = Node("MoneyCounterMachineController", m);
    auto* counter = controllerObject->AddComponent<Game::Controllers::MoneyCounterMachineController>();
    Game::Controllers::MoneyCounterMachineController::SceneReferences refs;
    refs.BaleCreatePoint = &createPoint->transform();
    refs.BaleEndPoint = &endPoint->transform();
    refs.CountedMoneyValueText = display;
    refs.SmokeAnimator = smokeAnimator;
    refs.SmokeParticleEffect = smoke;
    refs.MoneyTextPrefab = label;
    refs.MoneyTextParent = &labelsRt->transform();
    counter->SetSceneReferences(refs);

    // These points are given to the scene rather than to the machine node, hence the added kX:
    // they come to (24.4, 3.6, -3.6) and (27.15, 1.05, 0.15).
    AddMarkers(s, Game::Controllers::CameraController::Pose::Counter, "_onCounterMachineState",
               {kX - 2.6f, 3.6f, -3.6f}, {kX + 0.15f, 1.05f, 0.15f});
}

}  // namespace Game::Content
