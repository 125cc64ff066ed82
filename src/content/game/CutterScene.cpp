#include "content/game/CutterScene.h"

#include "content/game/FloorMachineLooks.h"
#include "content/game/GameLooks.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "level/MintMachine.h"
#include "mechanics/cutter/CutterMachineController.h"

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

// The cutter's plot on the floor, and its heights: the bale stands on the intake table and the
// blade hangs over it, high enough to clear a full forty-slice bale.
constexpr float kX = 19.0f;
constexpr float kTableTop = 0.9f;
constexpr float kBladeHeight = 1.0f;
constexpr float kBladeRest = 3.85f;    // blade centre at rest; its edge clears the bale's top
constexpr float kBladeLowest = 1.36f;  // blade centre at its lowest; its edge below the bottom slice
// Inside of the money box: wide and deep enough for the widest bale's 200 pieces in a loose heap.
// The y is the rim of the three tall sides; the side under the intake table stays below it.
constexpr vec3 kBoxInner{2.2f, 1.25f, 2.0f};
constexpr float kBoxLowWall = 0.85f;
constexpr float kWallColliderDepth = 0.4f;

/// A static solid box (box walls, the catch under the floor).
GameObject* SolidBox(const std::string& name, Transform* parent, vec3 pos, vec3 size) {
    GameObject* go = Node(name, parent, pos);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    return go;
}

}  // namespace

void BuildCutter(SceneParts& s) {
    GameObject* machine = Node("CutterMachine", s.root, {kX, 0.0f, 0.0f});
    machine->AddComponent<Game::GameObjects::MintMachine>()->MachineState =
        System::LevelStates::OnCutterMachineState;
    Transform* m = &machine->transform();
    auto rounded = [](vec3 size, float r) { return Looks::Shapes::RoundedBox(size, r, 5); };

    auto coral = Lit("CutterCoral", Hex(0xFF7675), 0.35f);
    auto coralDark = Lit("CutterCoralDark", Hex(0xD63031), 0.35f);
    auto yellow = Lit("CutterYellow", Hex(0xFDCB6E), 0.4f);
    auto slate = Lit("CutterSlate", Hex(0x4B4E6D), 0.3f);
    auto steel = Lit("CutterSteel", Hex(0xE8EDF7), 0.95f);
    auto edgeDark = Lit("CutterEdge", Hex(0x636E72), 0.9f);
    auto boxWood = Lit("MoneyBoxSide", Hex(0x74B9FF), 0.3f);
    auto boxTrim = Lit("MoneyBoxTrim", Hex(0x0984E3), 0.3f);
    auto boxFloor = Lit("MoneyBoxFloor", Hex(0xDFE6E9), 0.2f);
    auto cream = Lit("CutterCream", Hex(0xFFF4E0), 0.2f);

    Floor::Shadow(m, {-0.6f, 0.19f, 0.2f}, 5.0f, 3.0f, 0.4f);

    // The intake table the bale slides along, ending at the blade.
    Part("IntakeTable", rounded({3.2f, 0.2f, 1.25f}, 0.07f), slate, {-1.6f, kTableTop - 0.1f, 0.0f}, m);
    Part("IntakePedestal", rounded({2.4f, kTableTop - 0.2f, 1.0f}, 0.12f), coral,
         {-1.75f, (kTableTop - 0.2f) * 0.5f, 0.0f}, m);
    Part("IntakeTrim", rounded({2.5f, 0.1f, 1.1f}, 0.05f), cream, {-1.75f, 0.1f, 0.0f}, m);
    for (float z : {-0.6f, 0.6f})
        Part("IntakeGuide", rounded({3.0f, 0.16f, 0.06f}, 0.03f), yellow, {-1.6f, kTableTop + 0.08f, z}, m);

    // The guillotine frame stands behind the blade, so nothing hides the cut from the front: a
    // back post on each side of the bale's path and a beam reaching over the blade.
    for (float x : {-0.42f, 0.42f}) {
        Part("Post", rounded({0.26f, 4.7f, 0.24f}, 0.08f), coral, {x, 2.35f, 0.98f}, m);
        Part("PostFoot", rounded({0.5f, 0.2f, 0.46f}, 0.08f), coralDark, {x, 0.1f, 0.98f}, m);
    }
    Part("BackPlate", rounded({1.0f, 3.4f, 0.08f}, 0.04f), slate, {0.0f, 2.9f, 0.9f}, m);
    Part("Rail", rounded({0.08f, 3.4f, 0.08f}, 0.03f), steel, {0.0f, 2.9f, 0.8f}, m);
    Part("Beam", rounded({0.6f, 0.42f, 2.0f}, 0.16f), yellow, {0.0f, 4.85f, 0.1f}, m);
    Part("Motor", rounded({0.9f, 0.5f, 0.8f}, 0.2f), coralDark, {0.0f, 5.25f, 0.0f}, m);
    Part("Lamp", Looks::Shapes::Sphere(0.14f, 16, 12), Looks::Glow("CutterLamp", Hex(0xFFEAA7)),
         {0.0f, 5.6f, 0.0f}, m);
    for (int i = 0; i < 5; ++i)  // hazard stripes on the beam's face
        Part("Stripe", rounded({0.05f, 0.3f, 0.16f}, 0.02f), slate,
             {-0.31f, 4.85f, -0.8f + 0.4f * static_cast<float>(i)}, m, {0.0f, 0.0f, 0.0f});

    // The blade on its rail; its first child is the cutting edge.
    GameObject* rail = Node("BladeRail", m, {0.0f, kBladeRest, 0.0f});
    GameObject* blade =
        Part("_cutter", rounded({0.06f, kBladeHeight, 1.3f}, 0.02f), steel, {}, &rail->transform());
    GameObject* edge = Part("_cutterEdge", rounded({0.07f, 0.08f, 1.3f}, 0.02f), edgeDark,
                            {0.0f, -kBladeHeight * 0.5f, 0.0f}, &blade->transform());
    (void)edge;
    Part("BladeGrip", rounded({0.16f, 0.22f, 1.4f}, 0.06f), yellow, {0.0f, kBladeHeight * 0.5f, 0.0f},
         &blade->transform());

    // The hint drags from the blade's grip down to the table, the way the blade goes.
    GameObject* cutStart = Node("CutHintStart", m, {0.0f, kBladeRest + kBladeHeight * 0.5f, -0.7f});
    GameObject* cutEnd = Node("CutHintEnd", m, {0.0f, kTableTop + 0.3f, -0.7f});
    s.hintMarkers.push_back({Game::Controllers::TutorialMarker::CutStart, &cutStart->transform(), {0, 0}});
    s.hintMarkers.push_back({Game::Controllers::TutorialMarker::CutEnd, &cutEnd->transform(), {0, 0}});

    GameObject* createPoint = Node("_baleCreatePoint", m, {-1.2f, kTableTop + 0.015f, 0.0f});
    GameObject* origin = Node("_originOfMachine", m, {0.0f, kTableTop, 0.0f});

    // The money box slides in from behind once the first column is cut; its floor holds the notes
    // only once it has arrived.
    // Its inner left face sits just short of the blade, so every trim drops inside.
    const vec3 boxTarget{kBoxInner.x * 0.5f - 0.05f, 0.02f, 0.0f};
    GameObject* boxStart = Node("_moneyBoxStartPoint", m, boxTarget + vec3(0.0f, 0.0f, 3.5f));
    GameObject* boxEnd = Node("_moneyBoxTargetPoint", m, boxTarget);
    GameObject* box = Node("_moneyBox", m, boxStart->transform().localPosition());
    Transform* b = &box->transform();
    const float wall = 0.1f;
    Part("BoxFloor", rounded({kBoxInner.x + 2 * wall, wall, kBoxInner.z + 2 * wall}, 0.03f), boxFloor,
         {0.0f, -wall * 0.5f, 0.0f}, b);
    // Deep under the thin floor it looks like: a heap of forty-note columns presses the bottom
    // notes down hard, and a thin floor would let the solver push them through.
    const float floorDepth = 0.5f;
    GameObject* floorCollider = Node("_bottomBigCollider", b, {0.0f, -floorDepth * 0.5f, 0.0f});
    auto* bottom = floorCollider->AddComponent<engine::BoxCollider>();
    bottom->SetSize({kBoxInner.x + 2 * wall, floorDepth, kBoxInner.z + 2 * wall});
    // The side under the table is low (the table's end closes it above); the other three stand
    // high, so notes landing on the heap slide back in rather than over the rim.
    struct Side {
        vec3 centre;
        vec3 size;
    };
    const float hx = (kBoxInner.x + wall) * 0.5f, hz = (kBoxInner.z + wall) * 0.5f;
    const Side sides[] = {
        {{-hx, kBoxLowWall * 0.5f, 0.0f}, {wall, kBoxLowWall, kBoxInner.z + 2 * wall}},
        {{hx, kBoxInner.y * 0.5f, 0.0f}, {wall, kBoxInner.y, kBoxInner.z + 2 * wall}},
        {{0.0f, kBoxInner.y * 0.5f, -hz}, {kBoxInner.x + 2 * wall, kBoxInner.y, wall}},
        {{0.0f, kBoxInner.y * 0.5f, hz}, {kBoxInner.x + 2 * wall, kBoxInner.y, wall}},
    };
    // The side facing the camera is glass, so the heap can be watched growing inside.
    auto glass = Looks::Glass();
    for (const Side& side : sides) {
        const bool front = side.centre.z < -0.5f * kBoxInner.z;
        Part("BoxSide", rounded(side.size, 0.04f), front ? glass : boxWood, side.centre, b);
        Part("BoxRim", rounded(side.size * vec3(1.0f, 0.0f, 1.0f) + vec3(0.04f, 0.08f, 0.04f), 0.03f),
             boxTrim, side.centre + vec3(0.0f, side.size.y * 0.5f, 0.0f), b);
        // Thick outwards and down into the floor, like the floor itself: a heap leaning on a thin
        // wall, or into the seam under it, would be pushed through.
        // (Not the low side: a thick top there would be a shelf under the table that notes rest on.)
        const bool low = side.size.y < kBoxInner.y;
        const vec3 out = low ? vec3(0.0f) : glm::sign(side.centre * vec3(1.0f, 0.0f, 1.0f));
        const vec3 thick =
            side.size + glm::abs(out) * (kWallColliderDepth - wall) + vec3(0.0f, floorDepth, 0.0f);
        SolidBox("BoxWallCollider", b,
                 side.centre + out * (kWallColliderDepth - wall) * 0.5f - vec3(0.0f, floorDepth * 0.5f, 0.0f),
                 thick);
    }
    Part("BoxLabel", rounded({0.7f, 0.16f, 0.02f}, 0.05f), Lit("MoneyBoxLabel", Hex(0x55EFC4), 0.3f),
         {0.0f, 0.12f, -(kBoxInner.z + 2 * wall) * 0.5f - 0.01f}, b);

    // Trimmings fall through the open floor before the box is in: they land out of sight.
    SolidBox("CatchUnderFloor", m, {0.5f, -1.1f, 0.0f}, {6.0f, 1.0f, 6.0f});

    auto* cutter = machine->AddComponent<Game::Controllers::CutterMachineController>();
    Game::Controllers::CutterMachineController::SceneReferences refs;
    refs.Cutter = blade;
    refs.MoneyBox = b;
    refs.MoneyBoxStartPoint = &boxStart->transform();
    refs.MoneyBoxTargetPoint = &boxEnd->transform();
    refs.BottomBigCollider = bottom;
    refs.BaleCreatePoint = &createPoint->transform();
    refs.OriginOfMachine = &origin->transform();
    // Heights for this frame: the rest sits at the rail (local 0) with 0.18 of play above it.
    refs.LowestWorldY = kBladeLowest;
    refs.HighestLocalY = 0.18f;
    // The camera pose frames about this much height at the blade: the blade follows the finger.
    refs.DragWorldPerScreen = 6.0f;
    refs.MoneyBoxInnerSize = kBoxInner;
    cutter->SetSceneReferences(refs);

    AddMarkers(s, Game::Controllers::CameraController::Pose::Cutter, "_onCutterMachineState",
               {kX + 1.5f, 4.5f, -17.0f}, {kX + 0.5f, 1.75f, 0.0f});

    // The hint under the machine.
    Floor::HintPill(Floor::StatePanel("CutterPanel", System::LevelStates::OnCutterMachineState),
                    "DRAG DOWN TO CUT!");
}

}  // namespace Game::Content
