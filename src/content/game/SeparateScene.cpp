/*
 * Builds the desk where notes are sorted, with the bad side at negative x and the good side at
 * positive x. The hint pills, the bins and the end points each repeat that split, so a swap has to
 * be made in all of them. The controller receives the stack's point and the two end points, and
 * the stack's point also serves as the tutorial hint's target. The camera markers and the swipe
 * hints come last and belong to the same level state.
 */
#include "content/game/SeparateScene.h"

#include "content/game/FloorMachineLooks.h"
#include "content/game/GameLooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "level/MintMachine.h"
#include "mechanics/separate/SeparateMoneyController.h"

namespace Game::Content {

namespace {
namespace ui = engine::ui;
using engine::GameObject;
using engine::Mesh;
using engine::Transform;
using glm::vec3;
using Looks::Hex;
using Looks::Lit;
using Looks::Node;
using Looks::Part;

constexpr float kX = 43.0f;
constexpr float kTableTop = 0.9f;
// Notes stand on their short side on this table: half a note's length above it.
constexpr float kNoteHalfLength = 0.45f;
// Used for the bins and for the end points alike, so a note sent to a side ends above its bin.
constexpr float kEndOffset = 0.95f;

/// Left for bad notes, right for good ones, each pill nudging its way.
void SwipeHints(Transform* panel) {
    // Side 0 is the left pill. At 430 wide and 240 from the middle, the pills leave a gap of 50,
    // and since each one nudges outwards they do not meet.
    for (int side = 0; side < 2; ++side) {
        const bool bad = side == 0;
        const glm::vec2 at{bad ? -240.0f : 240.0f, 430.0f};
        ui::RectTransform* pill =
            UiBuild::Node(bad ? "BadHint" : "GoodHint", panel, {0.5f, 0}, {0.5f, 0}, {430, 160}, at);
        UiBuild::Picture(pill, "panel_header", bad ? Hex(0xFF7675) : Hex(0x2ECC71));
        Floor::ShadowText(&pill->transform(), bad ? "< BAD" : "GOOD >", 70, glm::vec4(1.0f), glm::vec2(0.5f),
                          {0, 6});
        // The tween repeats without end, so it holds a checked reference and does nothing once the
        // pill is gone.
        engine::Ref<ui::RectTransform> ref = pill;
        const float reach = bad ? -18.0f : 18.0f;
        // The value runs from 0 to 1 and back, half a second each way; the bad pill moves between
        // -240 and -258.
        engine::tween::Float(
            0.0f, 1.0f, 0.5f,
            [ref, at, reach](float v) {
                if (ref) ref->SetAnchoredPosition(at + glm::vec2(reach * v, 0.0f));
            },
            pill)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    Floor::ShadowText(panel, "SWIPE EACH NOTE!", 62, kInk, {0.5f, 0}, {0, 610});
}
}  // namespace

// Positions under the machine node are local to the desk, while the camera markers at the end are
// in world units and add kX themselves.
void BuildSeparate(SceneParts& s) {
    GameObject* machine = Node("SeparateMachine", s.root, {kX, 0.0f, 0.0f});
    machine->AddComponent<Game::GameObjects::MintMachine>()->MachineState =
        System::LevelStates::OnMoneySeparationState;
    Transform* m = &machine->transform();
    auto rounded = [](vec3 size, float r) { return Looks::Shapes::RoundedBox(size, r, 5); };

    auto lilac = Lit("SeparateLilac", Hex(0xA29BFE), 0.35f);
    auto lilacDark = Lit("SeparateLilacDark", Hex(0x6C5CE7), 0.35f);
    auto cream = Lit("SeparateCream", Hex(0xFFF4E0), 0.2f);
    auto red = Lit("SeparateBad", Hex(0xFF6B6B), 0.4f);
    auto redDark = Lit("SeparateBadDark", Hex(0xC0392B), 0.4f);
    auto green = Lit("SeparateGood", Hex(0x2ECC71), 0.4f);
    auto greenDark = Lit("SeparateGoodDark", Hex(0x1E8449), 0.4f);
    auto steel = Lit("SeparateSteel", Hex(0xDDE3F0), 0.9f);

    Floor::Shadow(m, {0.0f, 0.19f, 0.3f}, 4.2f, 2.4f, 0.4f);
    // Centred half its thickness below kTableTop, so its upper face is at 0.9, the height from
    // which the stack and bins are measured. The body beneath is 0.7 tall and just meets its
    // underside.
    Part("Desk", rounded({3.1f, 0.2f, 1.3f}, 0.08f), cream, {0.0f, kTableTop - 0.1f, 0.3f}, m);
    Part("DeskBody", rounded({2.8f, kTableTop - 0.2f, 1.1f}, 0.16f), lilac,
         {0.0f, (kTableTop - 0.2f) * 0.5f, 0.35f}, m);
    Part("DeskTrim", rounded({2.9f, 0.1f, 1.2f}, 0.05f), lilacDark, {0.0f, 0.1f, 0.35f}, m);

    // The stack stands in the middle; the bad bin on the left, the good tray on the right.
    GameObject* createPoint = Node("_createPoint", m, {0.0f, kTableTop + kNoteHalfLength + 0.01f, 0.3f});
    Part("StackBase", rounded({0.7f, 0.05f, 0.75f}, 0.02f), steel, {0.0f, kTableTop + 0.025f, 0.1f}, m);
    for (float side : {-1.0f, 1.0f}) {
        const bool bad = side < 0.0f;
        const float x = side * kEndOffset;
        Part(bad ? "BadBin" : "GoodTray", rounded({0.62f, 0.36f, 0.8f}, 0.1f), bad ? red : green,
             {x, kTableTop + 0.18f, 0.3f}, m);
        Part(bad ? "BadBinRim" : "GoodTrayRim", rounded({0.68f, 0.08f, 0.86f}, 0.04f),
             bad ? redDark : greenDark, {x, kTableTop + 0.38f, 0.3f}, m);
        // A big tick or cross on the front says which side is which.
        auto mark = Lit(bad ? "BadMark" : "GoodMark", Hex(0xFFFFFF), 0.2f);
        // The bins' front is at z -0.1 and the marks are centred at -0.11, so they stand out 0.025
        // towards the camera.
        if (bad) {
            for (float a : {45.0f, -45.0f})
                Part("Cross", rounded({0.07f, 0.3f, 0.03f}, 0.02f), mark, {x, kTableTop + 0.18f, -0.11f}, m,
                     {0.0f, 0.0f, a});
        } else {
            // The two bars lean in opposite directions so that their lower ends meet near x - 0.03
            // and form the tick's corner.
            Part("TickShort", rounded({0.07f, 0.14f, 0.03f}, 0.02f), mark,
                 {x - 0.07f, kTableTop + 0.15f, -0.11f}, m, {0.0f, 0.0f, 45.0f});
            Part("TickLong", rounded({0.07f, 0.3f, 0.03f}, 0.02f), mark,
                 {x + 0.05f, kTableTop + 0.2f, -0.11f}, m, {0.0f, 0.0f, -35.0f});
        }
    }
    // Notes sent to an end lean the way they flew: the end's own z turn is the lean they take.
    GameObject* left = Node("_leftEndPoint", m, {-kEndOffset, kTableTop + kNoteHalfLength + 0.12f, 0.3f},
                            {0.0f, 0.0f, -20.0f});
    // Mirrors the left end. A note's centre at 1.47 puts its lower edge near 1.02, below the rim's
    // top at 1.32, so the note looks set into the tray.
    GameObject* right = Node("_rightEndPoint", m, {kEndOffset, kTableTop + kNoteHalfLength + 0.12f, 0.3f},
                             {0.0f, 0.0f, 20.0f});

    GameObject* controllerObject = Node("SeparateMoneyController", m);
    auto* separate = controllerObject->AddComponent<Game::Controllers::SeparateMoneyController>();
    // The order is stack, left, right. The three share one type, so the compiler would not notice
    // swapped ends.
    separate->SetScenePoints(&createPoint->transform(), &left->transform(), &right->transform());
    // The hint swipes across the note on top of the stack.
    s.hintMarkers.push_back(
        {Game::Controllers::TutorialMarker::SeparateNote, &createPoint->transform(), {0, 0}});

    AddMarkers(s, Game::Controllers::CameraController::Pose::Separate, "_onMoneySeparateState",
               {kX, 2.75f, -4.3f}, {kX, 1.2f, 0.3f});
    // The panel gets the same state as the machine's MachineState; the two values have to stay
    // equal for the hints to belong to this desk.
    SwipeHints(Floor::StatePanel("SeparatePanel", System::LevelStates::OnMoneySeparationState));
}

}  // namespace Game::Content
