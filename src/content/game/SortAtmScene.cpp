/*
 * Builds a table with a cash machine behind it, and a canvas whose screen and price labels follow
 * 3D points of the model. Control is split between a card controller, a screen controller and a
 * machine controller that is given pointers to the other two, so it is wired last. The markers
 * placed along the way do double duty: they are the paths for notes and card and also the targets
 * of the tutorial hints. Lambdas that outlive the build hold checked references to scene objects.
 */
#include "content/game/SortAtmScene.h"

#include <string>

#include "content/UiBuild.h"
#include "content/game/AtmScene.h"
#include "content/game/GameLooks.h"
#include "content/game/SceneParts.h"
#include "content/game/SceneWidgets.h"
#include "engine/core/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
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
#include "level/CameraController.h"
#include "level/MintMachine.h"
#include "level/StateUI.h"
#include "vault/AtmMoneyObject.h"
#include "vault/BaleParent.h"
#include "vault/CreditCard.h"
#include "vault/SortAtmCreditCardController.h"
#include "vault/SortAtmMachineController.h"
#include "vault/SortAtmScreenController.h"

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

// Model parts are placed relative to this point; the camera markers are in world units and add it
// explicitly.
constexpr vec3 kOrigin{91.0f, 0.0f, 0.0f};
constexpr float kTableTop = 1.0f;
// Measured from the floor and not from kTableTop, so raising the table does not raise the slot.
constexpr float kMoneySlotY = 1.5f;
constexpr float kFace = 1.0f;  // the cabinet's front, world z from the origin
// The slot, the mat and the card's area share this x, so the card slides straight in.
constexpr float kCardSlotX = 1.85f;

// Anchored at the parent's middle, so pos counts from there.
ui::Text* Text(Transform* parent, const std::string& text, int size, vec4 color, vec2 sizeDelta, vec2 pos) {
    return UiBuild::Label(parent, text, size, color, {0.5f, 0.5f}, {0.5f, 0.5f}, sizeDelta, pos);
}

// A flat colour rectangle that lets touches through.
ui::Image* Fill(ui::RectTransform* rt, vec4 color) {
    ui::Image* img = rt->gameObject().AddComponent<ui::Image>();
    img->color = color;
    img->raycastTarget = false;
    return img;
}

/// The price tag: a board on a stem behind the bale, its value on the tag canvas over it.
engine::Prefab PriceTag(Transform* labels) {
    // Materials and meshes are made once here and captured by the builder, so the tags share them.
    auto stem = Lit("TagStem", Hex(0xC8D0E6), 0.8f);
    auto board = Lit("TagBoard", Hex(0xFFD166), 0.35f);
    auto stemMesh = Looks::Shapes::Cylinder(0.025f, 0.6f, 10);
    auto boardMesh = Looks::Shapes::RoundedBox({0.46f, 0.26f, 0.05f}, 0.05f, 3);
    // The builder can run later than this call, so it keeps a checked reference to the label root.
    engine::Ref<Transform> labelsRef = labels;
    return {
        "BaleParent", [=](GameObject& go) {
            Transform* t = &go.transform();
            Part("Stem", stemMesh, stem, {0.0f, 0.3f, 0.55f}, t);
            GameObject* tag = Part("Board", boardMesh, board, {0.0f, 0.72f, 0.55f}, t, {-20.0f, 0.0f, 0.0f});
            auto* parent = go.AddComponent<Game::GameObjects::BaleParent>();
            // Without a label root the tag still gets its stem and board, but ValueText and Label
            // are not set here.
            if (Transform* root = labelsRef.Get()) {
                ui::RectTransform* rt = UiBuild::Node("PriceLabel", root, {0, 0}, {0, 0}, {160, 90}, {0, 0});
                // Following the board, and not a fixed spot, keeps the value on its tag when the
                // bale moves.
                rt->gameObject().AddComponent<WorldPointFollower>()->Target = &tag->transform();
                // The shadow has to remain the first child: shadowRef below is looked up as the
                // front of the child list.
                Text(&rt->transform(), "", 52, Hex(0x2D2150, 0.5f), {160, 90}, {0, -4});
                ui::Text* value = Text(&rt->transform(), "", 52, Hex(0x5A2E00), {160, 90}, {0, 0});
                engine::Ref<ui::Text> valueRef = value;
                engine::Ref<ui::Text> shadowRef =
                    rt->transform().children().front()->gameObject().GetComponent<ui::Text>();
                // Copies the value to its shadow each frame, so code that changes the price writes
                // to one text only.
                rt->gameObject().AddComponent<Readout>()->Refresh = [valueRef, shadowRef] {
                    if (valueRef && shadowRef) shadowRef->text = valueRef->text;
                };
                parent->ValueText = value;
                // The label hangs under the canvas and not under the bale, so it does not go away
                // as the bale's child. This handle lets the bale's component reach it.
                parent->Label = &rt->gameObject();
            }
        }};
}

}  // namespace

// Needs s.root set. Scene points come first, then the controllers that take pointers to them, with
// the machine controller after the screen and card ones.
void BuildSortAtm(SceneParts& s) {
    using Game::Controllers::CameraController;
    GameObject* machine = Node("SortAtmMachine", s.root, kOrigin);
    machine->AddComponent<Game::GameObjects::MintMachine>()->MachineState =
        System::LevelStates::OnSortAtmMachineState;
    Transform* m = &machine->transform();
    auto rounded = [](vec3 size, float r) { return Looks::Shapes::RoundedBox(size, r, 5); };

    auto body = Lit("SortAtmBody", Hex(0x26B584), 0.45f);
    auto bodyDark = Lit("SortAtmBodyDark", Hex(0x1A8763), 0.4f);
    auto cream = Lit("SortAtmCream", Hex(0xFFF4E0), 0.2f);
    auto wood = Lit("SortAtmTable", Hex(0xF2C089), 0.25f);
    auto woodDark = Lit("SortAtmTableEdge", Hex(0xD9A066), 0.25f);
    auto steel = Lit("SortAtmSteel", Hex(0xC8D0E6), 0.85f);
    auto slotDark = Lit("SortAtmSlot", Hex(0x14213D), 0.3f);
    auto bezel = Lit("SortAtmBezel", Hex(0x1B2A41), 0.5f);
    auto pink = Lit("SortAtmSign", Hex(0xFF7AA2), 0.4f);

    // The table the bales stand on, with the machine along its back.
    Part("TableTop", rounded({5.2f, 0.12f, 3.4f}, 0.06f), wood, {0.0f, kTableTop - 0.06f, -0.3f}, m);
    Part("TableApron", rounded({5.0f, 0.3f, 3.2f}, 0.06f), woodDark, {0.0f, kTableTop - 0.25f, -0.3f}, m);
    for (float x : {-2.35f, 2.35f})
        for (float z : {-1.8f, 1.1f})
            Part("TableLeg", Looks::Shapes::Cylinder(0.09f, kTableTop - 0.2f, 14), steel, {x, 0.4f, z}, m);
    // Half the depth is added to kFace, so the front lies exactly at kFace. Smaller z is nearer to
    // the camera, and parts on the front subtract a little to stand out.
    Part("Cabinet", rounded({4.6f, 2.5f, 1.1f}, 0.22f), body, {0.0f, kTableTop + 1.25f, kFace + 0.55f}, m);
    Part("Sign", rounded({4.8f, 0.4f, 1.2f}, 0.16f), pink, {0.0f, kTableTop + 2.6f, kFace + 0.55f}, m);
    // Seven bulbs, 0.6 apart, from x -1.8 to 1.8. Each starts 0.1 s after the one before, so the
    // last begins 0.6 s late and the light seems to run along the sign.
    for (int i = 0; i < 7; ++i) {
        GameObject* bulb =
            Part("Bulb", Looks::Shapes::Sphere(0.08f, 14, 10), Looks::Glow("SortAtmBulb", Hex(0xFFF7C2)),
                 {-1.8f + 0.6f * static_cast<float>(i), kTableTop + 2.6f, kFace - 0.07f}, m);
        // The tween keeps its own handle to this bulb's material, since each bulb has to glow at
        // its own moment.
        auto mat = bulb->GetComponent<engine::MeshRenderer>()->material();
        engine::tween::Float(
            0.15f, 1.0f, 0.5f,
            [mat](float v) {
                // Red is strongest and blue weakest, so the light stays warm while it dims.
                mat->emissionColor = {v, v * 0.85f, v * 0.35f, 1.0f};
            },
            bulb)
            .SetDelay(0.1f * static_cast<float>(i))
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }

    // Screen, money slot and card slot on the front.
    Part("ScreenBezel", rounded({1.9f, 1.02f, 0.1f}, 0.06f), bezel, {-0.2f, kTableTop + 1.72f, kFace - 0.02f},
         m);
    // These corners span 1.70 by 0.92, inside the bezel's 1.9 by 1.02, and lie 0.01 in front of
    // its face. The screen on the canvas is fitted to them.
    GameObject* glassLo = Node("ScreenBottomLeft", m, {-1.05f, kTableTop + 1.26f, kFace - 0.08f});
    GameObject* glassHi = Node("ScreenTopRight", m, {0.65f, kTableTop + 2.18f, kFace - 0.08f});
    Part("MoneySlotFrame", rounded({1.8f, 0.26f, 0.14f}, 0.06f), steel, {-0.2f, kMoneySlotY, kFace - 0.02f},
         m);
    // Reaches 0.015 further forward than the frame; flush or deeper, the dark mouth would be
    // hidden inside it.
    Part("MoneySlotMouth", rounded({1.6f, 0.08f, 0.15f}, 0.03f), slotDark,
         {-0.2f, kMoneySlotY, kFace - 0.03f}, m);
    GameObject* moneySlot = Node("MoneySlot", m, {-0.2f, kMoneySlotY, kFace - 0.3f});
    moneySlot->AddComponent<Game::GameObjects::AtmMoneySlot>();
    auto* moneySlotBox = moneySlot->AddComponent<engine::BoxCollider>();
    // Covers z 0.45 to 0.95, wholly in front of the cabinet, so a dragged note meets the slot
    // before it reaches the face. Being a trigger, it does not block the note.
    moneySlotBox->SetSize({1.7f, 0.5f, 0.5f});
    moneySlotBox->SetTrigger(true);
    GameObject* moneyStart = Node("_moneyStartPosInSlot", m, {-0.2f, kMoneySlotY, kFace - 0.05f});
    // The path runs from z 0.95 at the mouth to 1.6, inside the cabinet, so a note disappears
    // behind the front.
    GameObject* moneyEnd = Node("_moneyEndPosInSlot", m, {-0.2f, kMoneySlotY, kFace + 0.6f});

    Part("CardSlotFrame", rounded({0.7f, 0.2f, 0.12f}, 0.05f), steel,
         {kCardSlotX, kTableTop + 0.12f, kFace - 0.02f}, m);
    Part("CardSlotMouth", rounded({0.56f, 0.05f, 0.13f}, 0.02f), slotDark,
         {kCardSlotX, kTableTop + 0.1f, kFace - 0.03f}, m);
    Part("CardSlotLamp", Looks::Shapes::Sphere(0.05f, 12, 8), Looks::Glow("SortAtmSlotLamp", Hex(0x2EE59D)),
         {kCardSlotX + 0.45f, kTableTop + 0.14f, kFace - 0.05f}, m);
    // The volume covers z 0.58 to 0.98, in front of the face, and has its centre at the same z as
    // the card's in-slot point below.
    GameObject* cardSlot = Node("CardSlot", m, {kCardSlotX, kTableTop + 0.06f, kFace - 0.22f});
    cardSlot->AddComponent<Game::GameObjects::AtmCardSlot>();
    auto* cardSlotBox = cardSlot->AddComponent<engine::BoxCollider>();
    cardSlotBox->SetSize({0.7f, 0.3f, 0.4f});
    cardSlotBox->SetTrigger(true);
    Part("CardMat", rounded({0.7f, 0.02f, 1.1f}, 0.01f), cream, {kCardSlotX, kTableTop + 0.005f, 0.05f}, m);

    // The card's area turns so its x runs towards the slot: past x -0.34 it has gone by the slot.
    GameObject* cardArea = Node("CardArea", m, {kCardSlotX, 0.0f, kFace + 0.1f}, {0.0f, -90.0f, 0.0f});
    // In this turned frame, the machine's z is 1.1 plus the local x. The rest point at -1.05 gives
    // 0.05, the middle of the mat. The in-slot point at -0.32 gives 0.78, the slot volume's
    // centre, and 0.2 gives 1.3, inside the cabinet.
    Transform* ca = &cardArea->transform();
    // Just above the mat, whose top is at 1.015.
    const float cardY = kTableTop + 0.03f;
    GameObject* initial = Node("_creditCardInitialPoint", ca, {-1.6f, cardY, 0.0f});
    GameObject* rest = Node("_creditCardStartPoint", ca, {-1.05f, cardY, 0.0f});
    GameObject* inSlot = Node("_cardStartPosInSlot", ca, {-0.32f, cardY + 0.03f, 0.0f});
    GameObject* endSlot = Node("_cardEndPosInSlot", ca, {0.2f, cardY + 0.03f, 0.0f});
    s.hintMarkers.push_back(
        {Game::Controllers::TutorialMarker::CardStartSortAtm, &rest->transform(), {0, 0}});
    s.hintMarkers.push_back(
        {Game::Controllers::TutorialMarker::CardEndSortAtm, &inSlot->transform(), {0, 0}});
    auto looks = CreditCardMaterials();
    // The 90 degree turn cancels the area's -90, so the card lies along the machine's own axes. It
    // shares the rest point's parent, which is why the local position can be reused.
    GameObject* cardGo = Part("CreditCard", CreditCardMesh(), looks.back(), rest->transform().localPosition(),
                              ca, {0.0f, 90.0f, 0.0f});
    auto* card = cardGo->AddComponent<Game::GameObjects::CreditCard>();
    auto* cardBox = cardGo->AddComponent<engine::BoxCollider>();
    // The height is fixed at 0.2 whatever the card's thickness, so the volume covers y 0.93 to
    // 1.13 and overlaps the slot's at 0.91 to 1.21.
    cardBox->SetSize({kCreditCardSize.x, 0.2f, kCreditCardSize.z});
    cardBox->SetTrigger(true);
    auto* cardBody = cardGo->AddComponent<engine::Rigidbody>();
    cardBody->SetUseGravity(false);
    // Kinematic and without gravity, so the card stays where code puts it and does not drop.
    cardBody->SetKinematic(true);
    auto* cardController = cardArea->AddComponent<Game::Controllers::SortAtmCreditCardController>();
    // The points follow the card's way, from the far start to the end inside the machine. They
    // share one type, so a wrong order would still compile.
    cardController->SetScenePoints(card, &initial->transform(), &rest->transform(), &inSlot->transform(),
                                   &endSlot->transform());
    // Comes from the same cardY as the initial and rest points, so the heights cannot drift apart.
    cardController->posY = cardY;

    // The row of bales across the front of the table.
    GameObject* left = Node("_baleCreateLeftBorder", m, {-2.0f, kTableTop + 0.02f, -0.9f});
    // Notes go from the bales on the table up into the money slot.
    GameObject* baleHint = Node("MoneyHintPos", m, {-0.2f, kTableTop + 0.2f, -0.9f});
    s.hintMarkers.push_back(
        {Game::Controllers::TutorialMarker::MoneySortAtm, &baleHint->transform(), {0, 0}});
    s.hintMarkers.push_back(
        {Game::Controllers::TutorialMarker::MoneyEndSortAtm, &moneyStart->transform(), {0, 0}});
    // With the left border at -2.0, the row's middle is x -0.2, straight in front of the money
    // slot. Its end at 1.6 leaves the right side to the card at 1.85.
    GameObject* right = Node("_baleCreateRightBorder", m, {1.6f, kTableTop + 0.02f, -0.9f});

    // The screen's panels, the price labels and the hint, shown in this state only.
    ui::Canvas* canvas = UiBuild::MakeCanvas("SortAtmCanvas", 4);
    ui::RectTransform* stateRoot =
        UiBuild::Node("SortAtmStateUI", &canvas->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // One state component on this root covers the labels, the screen and the hint line below it.
    stateRoot->gameObject().AddComponent<Game::GameObjects::StateUI>()->UIState =
        System::LevelStates::OnSortAtmMachineState;
    ui::RectTransform* tags =
        UiBuild::Node("PriceLabels", &stateRoot->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});

    // The 1000 by 540 layout has nearly the same proportions as the glass, about 1.85 to 1, so the
    // contents fit it without visible stretching.
    ui::RectTransform* screen =
        UiBuild::Node("SortAtmScreen", &stateRoot->transform(), {0, 0}, {0, 0}, {1000, 540}, {0, 0});
    auto* follow = screen->gameObject().AddComponent<WorldRectFollower>();
    follow->BottomLeft = &glassLo->transform();
    follow->TopRight = &glassHi->transform();
    Fill(screen, Hex(0x0E2E2A));
    Game::Controllers::SortAtmScreenController::SceneReferences refs;
    ui::RectTransform* before =
        UiBuild::Node("BeforeCardIn", &screen->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Text(&before->transform(), "INSERT", 120, Hex(0xFFFFFF), {960, 130}, {0, 150});
    Text(&before->transform(), "YOUR CARD", 120, Hex(0xFFFFFF), {960, 130}, {0, 20});
    ui::RectTransform* track =
        UiBuild::Node("ReadTrack", &before->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 60}, {0, -120});
    Fill(track, Hex(0x06201C));
    ui::RectTransform* start = UiBuild::Node("_greenStartPoint", &track->transform(), {0.5f, 0.5f},
                                             {0.5f, 0.5f}, {10, 10}, {-260, 0});
    ui::RectTransform* end =
        UiBuild::Node("_greenEndPoint", &track->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {260, 0});
    // Starts on the left point. At 230 wide and with its centre moving between -260 and 260, the
    // bar stays 5 units inside the 760 wide track at both ends.
    ui::RectTransform* green =
        UiBuild::Node("_green", &track->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {230, 44}, {-260, 0});
    Fill(green, Hex(0x2EE59D));
    ui::RectTransform* after =
        UiBuild::Node("AfterCardIn", &screen->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Text(&after->transform(), "PAY IN NOTES", 80, Hex(0x9FF3D6), {960, 100}, {0, 150});
    refs.AmountText = Text(&after->transform(), "0", 230, Hex(0xFFFFFF), {960, 260}, {0, -50});
    // The screen opens on the request for the card; the amount page waits, hidden, in the same
    // place.
    after->gameObject().SetActive(false);
    refs.BeforeCardIn = &before->transform();
    refs.AfterCardIn = &after->transform();
    refs.Green = &green->transform();
    refs.GreenStartPoint = &start->transform();
    refs.GreenEndPoint = &end->transform();
    auto* screenController = machine->AddComponent<Game::Controllers::SortAtmScreenController>();
    screenController->SetSceneReferences(refs);

    auto* sortAtm = machine->AddComponent<Game::Controllers::SortAtmMachineController>();
    Game::Controllers::SortAtmMachineController::SceneReferences mrefs;
    mrefs.BaleCreateLeftBorder = &left->transform();
    mrefs.BaleCreateRightBorder = &right->transform();
    mrefs.MoneyStartPosInSlot = &moneyStart->transform();
    mrefs.MoneyEndPosInSlot = &moneyEnd->transform();
    // The price labels go under the state's root, so they are hidden with the rest of its canvas
    // pieces.
    mrefs.DefaultBaleParent = PriceTag(&tags->transform());
    mrefs.NoteMaterial = [](const System::NoteMaterial& surface) {
        return Looks::NoteMaterialFor(surface, false);
    };
    mrefs.CreditCard = cardController;
    mrefs.Screen = screenController;
    // Moved in, so mrefs must be complete here; the card and screen controllers it points to
    // already exist.
    sortAtm->SetSceneReferences(std::move(mrefs));

    // One line of what to do, from the machine's step, low over the floor where the ATM shows its
    // own: at the top it crowded the HUD's day label and dots.
    ui::RectTransform* hintRt =
        UiBuild::Node("SortAtmHint", &stateRoot->transform(), {0.5f, 0}, {0.5f, 0}, {1000, 160}, {0, 330});
    // The hint's callback outlives this function, so it tests the machine before each use.
    engine::Ref<Game::Controllers::SortAtmMachineController> machineRef = sortAtm;
    AddHintLine(&hintRt->transform(), [machineRef]() -> std::string {
        // An empty string leaves the line blank while the machine is out of view. This test has to
        // come first, since the next line dereferences the machine.
        if (!machineRef || !machineRef->InView()) return "";
        return AtmStepLine(*machineRef, "TOO MUCH! TAP RESET", "DRAG NOTES INTO THE SLOT");
    });

    using Pose = CameraController::Pose;
    // The camera stands 6.6 in front and 6.4 up, looking down at the space between the bales and
    // the slots.
    AddMarkers(s, Pose::SortAtm, "_onSortAtmState", kOrigin + vec3(0.0f, 6.4f, -6.6f),
               kOrigin + vec3(0.0f, 1.3f, 0.2f));
}

}  // namespace Game::Content
