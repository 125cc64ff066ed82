/*
 * Builds the sort desk and wires it to the controller that runs the sorting. BuildSort makes the
 * desk, its rims and legs, then a set of named point nodes, and hands their transforms to
 * SortMachineController together with the box template, the pick-ray mask and the function that
 * gives a kind its material. TargetTemplate and SortBalePrefab are recipes: their lambdas run when
 * a box or bale is created, not while the desk is built. The scene parts need their root and
 * camera markers beforehand, because the last step only moves markers already in the list.
 */
#include "content/game/SortScene.h"

#include <string>

#include "content/game/GameLooks.h"
#include "content/game/SceneParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "level/MintMachine.h"
#include "level/SortBale.h"
#include "level/StateUI.h"
#include "mechanics/sort/SortMachineController.h"
#include "model/MoneyData.h"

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

// The desk stands on its own plot along the factory floor.
constexpr float kDeskX = 51.0f;
// World height of the surface things rest on. The desk box is centred half its thickness lower, at
// 1.0 - 0.12 = 0.88, so its upper face and its collider end exactly here.
constexpr float kDeskTop = 1.0f;
constexpr vec3 kDeskSize{6.2f, 0.24f, 5.2f};
constexpr float kDeskZ = 0.6f;
constexpr vec3 kBaleSize{0.5f, 0.2f, 1.0f};
// Depth of the box row. The desk runs from z -2.0 to 3.2, so the row is on the side away from the
// camera, beyond the scatter area, which ends at z 1.0.
constexpr float kTargetZ = 2.45f;

std::shared_ptr<Mesh> Rounded(vec3 size, float r) {
    return Looks::Shapes::RoundedBox(size, r, 4);
}

/// The kind's look: the note's own picture on the bundle's faces.
std::shared_ptr<engine::Material> KindMaterial(const System::MoneyData& kind) {
    return Looks::NoteMaterialFor(kind.ClearMaterial, false);
}

// The statics are made when the first box is created and shared by later ones. The kind mesh
// starts without a material, since the look depends on the kind the box is given.
engine::Prefab TargetTemplate() {
    return {
        "TargetBale", [](GameObject& go) {
            static auto tray = Lit("SortTray", Hex(0xFFFFFF), 0.15f);
            static auto trayEdge = Lit("SortTrayEdge", Hex(0x6C5CE7), 0.3f);
            static auto line = Looks::Glow("SortLine", Hex(0xFFE066));
            static auto noteMesh = Looks::NoteMesh({kBaleSize.x * 1.05f, 0.04f, kBaleSize.z * 1.05f});
            static auto lineMesh = Rounded({1.5f, 0.03f, 1.75f}, 0.12f);
            go.transform().SetLocalPosition({0.0f, kDeskTop + 0.04f, kTargetZ});
            go.AddComponent<Game::GameObjects::TargetBale>();
            // Tall, so a bale gliding above the pile is over its box.
            auto* volume = go.AddComponent<engine::BoxCollider>();
            // A trigger reports a bale inside the box without pushing it away.
            volume->SetTrigger(true);
            volume->SetSize({1.3f, 4.0f, 1.5f});
            // The centre is half the height, so the volume starts at the box's own level and
            // reaches 4 units up instead of sinking through the desk.
            volume->SetCenter({0.0f, 2.0f, 0.0f});
            // Child 0 shows the kind, child 1 is the highlight that pulses.
            Part("KindMesh", noteMesh, nullptr, {0.0f, 0.07f, 0.0f}, &go.transform());
            // At 1.5 by 1.75 the highlight is wider than the 1.35 by 1.6 tray above it, so a
            // border of 0.075 shows on each side.
            Part("LineArea", lineMesh, line, {0.0f, 0.0f, 0.0f}, &go.transform());
            Part("Tray", Rounded({1.35f, 0.08f, 1.6f}, 0.1f), trayEdge, {0.0f, 0.02f, 0.0f}, &go.transform());
            Part("TrayTop", Rounded({1.2f, 0.04f, 1.45f}, 0.08f), tray, {0.0f, 0.05f, 0.0f}, &go.transform());
        }};
}

// The panel starts hidden and carries a StateUI for the sort state, which ties its showing to that
// state.
void BuildHint() {
    GameObject* canvasObject = &UiBuild::MakeCanvas("SortCanvas", 5)->gameObject();
    canvasObject->AddComponent<Game::GameObjects::StateUI>()->UIState =
        System::LevelStates::OnSortMachineState;

    ui::RectTransform* ribbon =
        UiBuild::Node("SortHint", &canvasObject->transform(), {0.5f, 1.0f}, {900, 150}, {0, -470});
    UiBuild::Picture(ribbon, "panel_header", Hex(0x8E7CFF));
    UiBuild::Label(&ribbon->transform(), "DRAG EACH BUNDLE TO ITS BOX", 48, kWhite, {0, 0}, {1, 1},
                   {-40, -20}, {0, 0});
    // Minus one loops means without end; each swell and each return takes 0.6 s.
    engine::tween::Scale(ribbon->transform(), 1.04f, 0.6f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
    canvasObject->SetActive(false);
}

}  // namespace

engine::Prefab SortBalePrefab() {
    return {"SortBale", [](GameObject& go) {
                static auto mesh = Looks::NoteMesh(kBaleSize);
                static auto band = Lit("SortBand", Hex(0xFFF4E0), 0.2f);
                // Slightly bigger than the bale in width and height, so the strap stands 0.01
                // proud of the faces instead of flickering in the same plane.
                static auto bandMesh = Rounded({kBaleSize.x + 0.02f, kBaleSize.y + 0.02f, 0.16f}, 0.02f);
                go.SetLayer(kSortBaleLayer);
                go.AddComponent<engine::MeshFilter>()->SetMesh(mesh);
                // An empty slot (drawn as nothing) that each round's bundle look fills in place, so
                // a pooled bundle gets its material without growing its lists.
                go.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(nullptr);
                go.AddComponent<Game::GameObjects::SortBale>();
                go.AddComponent<engine::BoxCollider>()->SetSize(kBaleSize);
                auto* body = go.AddComponent<engine::Rigidbody>();
                body->SetMass(0.3f);
                // Kinematic from the start, so gravity and collisions do not move a bale until
                // other code releases it.
                body->SetKinematic(true);
                GameObject* strap = Part("Band", bandMesh, band, {0.0f, 0.0f, 0.0f}, &go.transform());
                // The strap is an object of its own, so it is given the bale's layer as well.
                strap->SetLayer(kSortBaleLayer);
            }};
}

// Positions below are written as world numbers, which holds as long as the root and the machine
// node stay at the origin.
void BuildSort(SceneParts& s) {
    GameObject* machine = Node("SortMachine", s.root);
    machine->AddComponent<Game::GameObjects::MintMachine>()->MachineState =
        System::LevelStates::OnSortMachineState;
    Transform* m = &machine->transform();

    auto wood = Lit("SortDesk", Hex(0x74B9FF), 0.25f);
    auto woodTop = Lit("SortDeskTop", Hex(0xF5F6FA), 0.1f);
    auto rim = Lit("SortRim", Hex(0x0984E3), 0.3f);
    auto steel = Lit("SortLeg", Hex(0xDDE3F0), 0.9f);

    GameObject* desk =
        Part("Desk", Rounded(kDeskSize, 0.12f), wood, {kDeskX, kDeskTop - kDeskSize.y * 0.5f, kDeskZ}, m);
    desk->AddComponent<engine::BoxCollider>()->SetSize(kDeskSize);
    // Centred on the surface height, so half of its 0.04 is sunk and 0.02 shows. The trays'
    // undersides sit at that same 1.02.
    Part("DeskTop", Rounded({kDeskSize.x - 0.3f, 0.04f, kDeskSize.z - 0.3f}, 0.08f), woodTop,
         {kDeskX, kDeskTop, kDeskZ}, m);
    // Low rims keep scattered bundles on the desk.
    for (float dz : {-0.5f, 0.5f}) {
        // Pulling the rim in by its own thickness keeps its outer face flush with the desk edge:
        // 0.6 + 0.5 * (5.2 - 0.12) = 3.14, plus half of 0.12 gives 3.2.
        GameObject* r = Part("Rim", Rounded({kDeskSize.x, 0.3f, 0.12f}, 0.05f), rim,
                             {kDeskX, kDeskTop + 0.15f, kDeskZ + dz * (kDeskSize.z - 0.12f)}, m);
        r->AddComponent<engine::BoxCollider>()->SetSize({kDeskSize.x, 0.3f, 0.12f});
    }
    for (float dx : {-0.5f, 0.5f}) {
        GameObject* r = Part("Rim", Rounded({0.12f, 0.3f, kDeskSize.z}, 0.05f), rim,
                             {kDeskX + dx * (kDeskSize.x - 0.12f), kDeskTop + 0.15f, kDeskZ}, m);
        r->AddComponent<engine::BoxCollider>()->SetSize({0.12f, 0.3f, kDeskSize.z});
    }
    // The legs are 1.0 - 0.24 = 0.76 long and centred at 0.38, so they reach from the floor at
    // zero to the desk's underside.
    for (float dx : {-2.8f, 2.8f})
        for (float dz : {-2.2f, 2.2f})
            Part("Leg", Looks::Shapes::Cylinder(0.1f, kDeskTop - kDeskSize.y, 14), steel,
                 {kDeskX + dx, (kDeskTop - kDeskSize.y) * 0.5f, kDeskZ + dz}, m);

    GameObject* points = Node("SortPoints", m);
    Transform* p = &points->transform();
    // This and the next point are opposite corners of the scatter box: x 49 to 53, y 1.35 to 1.6,
    // z -1.1 to 1.0. It floats above the surface and stays inside the rims.
    GameObject* rightUp = Node("_rightUpPosition", p, {kDeskX + 2.0f, kDeskTop + 0.6f, kDeskZ + 0.4f});
    GameObject* leftDown = Node("_leftDownPosition", p, {kDeskX - 2.0f, kDeskTop + 0.35f, kDeskZ - 1.7f});
    GameObject* left = Node("_leftTargetBalePoint", p, {kDeskX - 2.45f, kDeskTop, kTargetZ});
    GameObject* right = Node("_rightTargetBalePoint", p, {kDeskX + 3.35f, kDeskTop, kTargetZ});
    // Used twice: as the controller's desk pivot and as the start of the default hint drag.
    GameObject* deskUp = Node("_deskUpPivot", p, {kDeskX, kDeskTop, kDeskZ});
    // Until the machine names a loose bundle and its box, the hint drags from the desk to a box.
    s.hintMarkers.push_back({Game::Controllers::TutorialMarker::SortStart, &deskUp->transform(), {0, 0}});
    s.hintMarkers.push_back({Game::Controllers::TutorialMarker::SortEnd, &left->transform(), {0, 0}});

    // At the world origin: the boxes and bales it places keep their world positions as local.
    GameObject* controllerObject = Node("SortMachineController", m);
    auto* controller = controllerObject->AddComponent<Game::Controllers::SortMachineController>();
    Game::Controllers::SortMachineController::SceneRefs refs;
    refs.RightUpPosition = &rightUp->transform();
    refs.LeftDownPosition = &leftDown->transform();
    refs.LeftTargetBalePoint = &left->transform();
    refs.RightTargetBalePoint = &right->transform();
    refs.DeskUpPivot = &deskUp->transform();
    refs.DefaultTargetBale = TargetTemplate();
    // The mask holds the bale layer alone, so the desk, rims and box triggers cannot block a pick.
    refs.MoneyLayerMask = engine::LayerMask::Layer(kSortBaleLayer);
    refs.Material = &KindMaterial;
    // The references are moved out here, so set every field before this call.
    controller->SetSceneReferences(std::move(refs));

    BuildHint();
    // Seen from the front and above, so the whole desk and the boxes fit a portrait screen.
    for (auto& marker : s.markers)
        if (marker.pose == Game::Controllers::CameraController::Pose::Sort) {
            // The camera ends up 9.6 above the desk and 6.95 in front of its aim point, looking
            // down at about 54 degrees. The aim is shifted 0.55 towards the box row.
            marker.cam->SetPosition({kDeskX, kDeskTop + 9.6f, kDeskZ - 6.4f});
            marker.target->SetPosition({kDeskX, kDeskTop, kDeskZ + 0.55f});
        }
}

}  // namespace Game::Content
