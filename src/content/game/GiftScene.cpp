/*
 * Builds the gift screen in one pass: a set of 3D props far out along x, a canvas with a title and
 * three buttons, and the controller that drives both. The props and buttons come first, because
 * the controller is handed pointers to them; the click handlers then lead back into that
 * controller. Machine and canvas carry the same level state, and both are switched off at the end
 * of the build. The last step moves the camera markers of the gift pose to face the props.
 */
#include "content/game/GiftScene.h"

#include <string>

#include "content/UiBuild.h"
#include "content/game/GameLooks.h"
#include "content/game/SceneParts.h"
#include "content/map/MapItems.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "level/MintMachine.h"
#include "level/StateUI.h"
#include "map/data/GiftItemData.h"
#include "ui/widgets/ButtonBase.h"
#include "vault/GiftController.h"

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

// Shared by the backdrop, box, pillow, gifts and camera pose, so changing it moves the whole set
// together and the framing stays the same.
constexpr float kGiftX = 75.0f;
// The ribbons, lid and hinge are all derived from this edge length. The pillow's position is not:
// a much larger box would reach forward into it.
constexpr float kBoxSize = 1.5f;

std::shared_ptr<Mesh> Rounded(vec3 size, float r) {
    return Looks::Shapes::RoundedBox(size, r, 4);
}

/// One of the six map gifts as a small model: a tree, a bench, a lamp, a fountain, a flower bed, a statue.
void GiftModel(Transform* parent, int id) {
    // The models get no offset of their own, so all six share the parent's origin. The id on the
    // component is the same kind of id that the controller's gift list carries.
    GameObject* go = Node("GiftItem" + std::to_string(id), parent);
    go->AddComponent<Game::Controllers::GiftItem>()->Id = id;
    Transform* t = &go->transform();
    auto green = Lit("GiftGreen", Hex(0x00B894), 0.2f);
    auto wood = Lit("GiftWood", Hex(0xB07A4F), 0.2f);
    auto stone = Lit("GiftStone", Hex(0xDFE6E9), 0.4f);
    auto gold = Lit("GiftGold", Hex(0xFDCB6E), 0.8f);
    auto water = Lit("GiftWater", Hex(0x74B9FF), 0.9f);
    auto pink = Lit("GiftPink", Hex(0xFD79A8), 0.3f);
    // Parts are placed by their centres, with each model's base at y = 0: a trunk 0.5 high sits at
    // 0.25. Keep that when editing, since the parent's origin lies on top of the pillow.
    switch (id) {
        case 1:
            Part("Trunk", Looks::Shapes::Cylinder(0.08f, 0.5f, 12), wood, {0, 0.25f, 0}, t);
            Part("Crown", Looks::Shapes::Sphere(0.35f, 16, 12), green, {0, 0.7f, 0}, t);
            break;
        case 2:
            Part("Seat", Rounded({0.9f, 0.08f, 0.3f}, 0.03f), wood, {0, 0.3f, 0}, t);
            Part("Back", Rounded({0.9f, 0.25f, 0.06f}, 0.03f), wood, {0, 0.5f, 0.13f}, t);
            // Legs 0.3 high and centred at 0.15 reach from the ground to 0.3, inside the seat,
            // which spans 0.26 to 0.34, so no gap shows.
            for (float x : {-0.38f, 0.38f})
                Part("Leg", Rounded({0.06f, 0.3f, 0.3f}, 0.02f), stone, {x, 0.15f, 0}, t);
            break;
        case 3:
            Part("Pole", Looks::Shapes::Cylinder(0.05f, 1.0f, 12), stone, {0, 0.5f, 0}, t);
            Part("Lamp", Looks::Shapes::Sphere(0.14f, 14, 10), Looks::Glow("GiftLampGlow", Hex(0xFFEAA7)),
                 {0, 1.05f, 0}, t);
            break;
        case 4:
            Part("Basin", Looks::Shapes::Cylinder(0.45f, 0.2f, 24), stone, {0, 0.1f, 0}, t);
            // The water spans 0.18 to 0.22 while the basin ends at 0.2, so its surface shows 0.02
            // above the stone. Its smaller radius leaves a rim 0.05 wide.
            Part("Water", Looks::Shapes::Cylinder(0.4f, 0.04f, 24), water, {0, 0.2f, 0}, t);
            Part("Spout", Looks::Shapes::Cylinder(0.07f, 0.5f, 12), stone, {0, 0.45f, 0}, t);
            break;
        case 5:
            Part("Bed", Rounded({0.8f, 0.18f, 0.5f}, 0.05f), wood, {0, 0.09f, 0}, t);
            for (float x : {-0.25f, 0.0f, 0.25f})
                Part("Flower", Looks::Shapes::Sphere(0.11f, 12, 8), pink, {x, 0.25f, 0}, t);
            break;
        // Serves id 6, and would also give the statue to an id outside 1 to 6.
        default:
            Part("Plinth", Rounded({0.45f, 0.3f, 0.45f}, 0.04f), stone, {0, 0.15f, 0}, t);
            Part("Figure", Looks::Shapes::Sphere(0.2f, 16, 12), gold, {0, 0.5f, 0}, t);
            Part("Star", Looks::Shapes::Sphere(0.1f, 12, 8), gold, {0, 0.78f, 0}, t);
            break;
    }
}

::ButtonBase* Button(ui::RectTransform* rt, const std::string& sprite) {
    // The picture has to accept raycasts, as it is the surface a touch lands on for the button
    // added below.
    UiBuild::Picture(rt, sprite)->raycastTarget = true;
    return rt->gameObject().AddComponent<::ButtonBase>();
}

}  // namespace

void BuildGift(SceneParts& s) {
    GameObject* machine = Node("GiftMachine", s.root);
    // The canvas's StateUI further down is given this same state; the two must match for props and
    // buttons to belong to one screen.
    machine->AddComponent<Game::GameObjects::MintMachine>()->MachineState = System::LevelStates::OnGiftState;
    Transform* m = &machine->transform();
    auto paper = Lit("GiftPaper", Hex(0xE84393), 0.3f);
    auto ribbon = Lit("GiftRibbon", Hex(0xFDCB6E), 0.7f);
    auto velvet = Lit("GiftVelvet", Hex(0x6C5CE7), 0.1f);
    Part("Backdrop", Rounded({10.0f, 8.0f, 0.3f}, 0.1f), Lit("GiftBackdrop", Hex(0xA29BFE), 0.1f),
         {kGiftX, 3.0f, 2.5f}, m);

    GameObject* box = Node("GiftBox", m, {kGiftX, 0.0f, 0.6f});
    Transform* b = &box->transform();
    Part("Body", Rounded(vec3(kBoxSize), 0.06f), paper, {0, kBoxSize * 0.5f, 0}, b);
    // The extra 0.02 lets the ribbon stand 0.01 proud of the body on each side; with equal sizes
    // the faces would coincide and flicker.
    Part("RibbonV", Rounded({0.25f, kBoxSize + 0.02f, kBoxSize + 0.02f}, 0.02f), ribbon,
         {0, kBoxSize * 0.5f, 0}, b);
    Part("RibbonH", Rounded({kBoxSize + 0.02f, kBoxSize + 0.02f, 0.25f}, 0.02f), ribbon,
         {0, kBoxSize * 0.5f, 0}, b);
    // The lid turns about its back edge.
    GameObject* lid = Node("Lid", b, {0, kBoxSize, kBoxSize * 0.5f});
    // The lid node sits on the hinge, so its parts are shifted half a box, -0.75 in z, to lie
    // centred over the body. Without the shift the lid would hang off the back.
    Part("LidTop", Rounded({kBoxSize + 0.12f, 0.22f, kBoxSize + 0.12f}, 0.05f), paper,
         {0, 0.08f, -kBoxSize * 0.5f}, &lid->transform());
    Part("LidRibbon", Rounded({0.27f, 0.24f, kBoxSize + 0.14f}, 0.03f), ribbon, {0, 0.08f, -kBoxSize * 0.5f},
         &lid->transform());
    // Each sphere is stretched to a half-width of 0.28 but sits only 0.18 from the middle, so the
    // two loops overlap into one bow.
    for (float sx : {-1.0f, 1.0f})
        Part("Bow", Looks::Shapes::Sphere(0.2f, 14, 10), ribbon, {sx * 0.18f, 0.28f, -kBoxSize * 0.5f},
             &lid->transform(), {}, {1.4f, 0.7f, 0.8f});

    GameObject* pillow = Node("Pillow", m, {kGiftX, 0.0f, -1.3f});
    Part("Cushion", Rounded({1.6f, 0.3f, 1.2f}, 0.14f), velvet, {0, 0.15f, 0}, &pillow->transform());
    Part("Trim", Rounded({1.66f, 0.06f, 1.26f}, 0.03f), ribbon, {0, 0.05f, 0}, &pillow->transform());
    // The cushion keeps its height under this scale, so its top stays at 0.3, the height at which
    // the gifts are placed.
    pillow->transform().SetLocalScale({1.5f, 1.0f, 1.3f});
    // A sibling of the pillow, not its child: the pillow's uneven scale would otherwise distort
    // the models as they turn.
    GameObject* gifts = Node("GiftParent", m, {kGiftX, 0.3f, -1.3f});
    gifts->transform().SetLocalScale(vec3(1.9f));
    for (int id = 1; id <= 6; ++id) GiftModel(&gifts->transform(), id);
    // A full turn ends in the pose it began with, so the endless restart shows no jump. Turning
    // the parent turns whichever model is showing.
    engine::tween::LocalRotate(gifts->transform(), {0.0f, 360.0f, 0.0f}, 6.0f)
        .SetLoops(-1, engine::LoopType::Restart);

    // The canvas is not under the machine's node, which is why it needs its own state component
    // and its own switch-off below.
    ui::Canvas* canvas = UiBuild::MakeCanvas("GiftCanvas", 6);
    GameObject* canvasObject = &canvas->gameObject();
    canvasObject->AddComponent<Game::GameObjects::StateUI>()->UIState = System::LevelStates::OnGiftState;
    Transform* c = &canvas->transform();
    ui::RectTransform* ribbonUi = UiBuild::Node("GiftTitle", c, {0.5f, 1.0f}, {860, 170}, {0, -300});
    UiBuild::Picture(ribbonUi, "panel_header", Hex(0xFD79A8));
    UiBuild::Label(&ribbonUi->transform(), "A GIFT FOR YOUR TOWN!", 52, vec4(1.0f), {0, 0}, {1, 1},
                   {-40, -20}, {0, 6});
    ui::RectTransform* open = UiBuild::Node("OpenButton", c, {0.5f, 0.0f}, {640, 200}, {0, 460});
    auto* openButton = Button(open, "button_long_green");
    // The icon hangs on the button's left edge, and the label beside it is shifted 30 to the right
    // to make room. As a child it is hidden along with the button.
    ui::RectTransform* video = UiBuild::Node("VideoIcon", &open->transform(), {0, 0.5f}, {110, 110}, {90, 6});
    UiBuild::Picture(video, "icon_video");
    UiBuild::Label(&open->transform(), "OPEN", 72, vec4(1.0f), {0, 0}, {1, 1}, {0, 0}, {30, 6});
    // Lower than the open button: the opened gift stands on its pillow above it.
    ui::RectTransform* claim = UiBuild::Node("ClaimButton", c, {0.5f, 0.0f}, {640, 200}, {0, 350});
    auto* claimButton = Button(claim, "button_long_green");
    UiBuild::Label(&claim->transform(), "CLAIM", 72, vec4(1.0f), {0, 0}, {1, 1}, {0, 0}, {0, 6});
    ui::RectTransform* lose = UiBuild::Node("LoseItButton", c, {0.5f, 0.0f}, {440, 130}, {0, 280});
    auto* loseButton = Button(lose, "button_yellow");
    UiBuild::Label(&lose->transform(), "NO, THANKS", 48, Hex(0x2D2150), {0, 0}, {1, 1}, {0, 0}, {0, 4});
    // All three start hidden; the controller receives their transforms below and can show them
    // from there.
    for (ui::RectTransform* rt : {open, claim, lose}) rt->gameObject().SetActive(false);

    auto* controller = machine->AddComponent<Game::Controllers::GiftController>();
    Game::Controllers::GiftController::SceneRefs refs;
    refs.GiftBox = b;
    refs.Lid = &lid->transform();
    refs.Pillow = &pillow->transform();
    refs.GiftParent = &gifts->transform();
    refs.OpenButton = &open->transform();
    refs.ClaimButton = &claim->transform();
    refs.LoseItButton = &lose->transform();
    refs.VideoIcon = &video->transform();
    controller->SetSceneReferences(refs);
    // Only the id, unlock order and rewarded flag are copied, so the controller's list does not
    // follow later changes to the source data.
    for (const auto& gift : GiftItemDatas())
        controller->GiftItemDatas.push_back({gift->Id, gift->UnlockOrder, gift->IsRewarded});
    // The handlers capture this handle instead of the raw pointer and test it first, so a click
    // that arrives after the controller is gone does nothing.
    engine::Ref<Game::Controllers::GiftController> self = controller;
    openButton->OnClickEvent = engine::Delegate<>([self] {
        if (self) self->OpenButtonClicked();
    });
    claimButton->OnClickEvent = engine::Delegate<>([self] {
        if (self) self->ClaimButtonClicked();
    });
    loseButton->OnClickEvent = engine::Delegate<>([self] {
        if (self) self->LoseItButtonClicked();
    });
    canvasObject->SetActive(false);
    machine->SetActive(false);

    // The camera stands at z = -7 looking towards +z, so the pillow at -1.3 is in front of the box
    // at 0.6 and the backdrop at 2.5 closes the view. If no marker has this pose, nothing is
    // moved.
    for (auto& marker : s.markers)
        if (marker.pose == Game::Controllers::CameraController::Pose::Gift) {
            marker.cam->SetPosition({kGiftX, 3.4f, -7.0f});
            marker.target->SetPosition({kGiftX, 1.2f, 0.0f});
        }
}

}  // namespace Game::Content
