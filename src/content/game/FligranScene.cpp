/*
 * Builds the watermark puzzle: a small model on the floor, a controller, and a canvas card where
 * strips are swiped until they match a picture. The card holds the picture, an empty area for the
 * rows, a swipe hint and a success stamp. Rows and pieces are not made here; the controller
 * receives a template for each, along with the measures they were drawn to. The controller is
 * created before the panel, since building the panel ends by handing it these references. While
 * the panel is up, a component refits the card whenever the canvas or the banner changes size.
 */
#include "content/game/FligranScene.h"

#include <algorithm>
#include <string>

#include "content/UiBuild.h"
#include "content/game/GameLooks.h"
#include "content/game/SceneParts.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/platform/Screen.h"
#include "engine/render/Animator.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InfiniteScroll.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "level/MintMachine.h"
#include "level/StateUI.h"
#include "mechanics/fligran/FiligranPieceItem.h"
#include "mechanics/fligran/FligranMachineController.h"
#include "mechanics/fligran/ScrollViewObject.h"
#include "ui/widgets/SafeAreaUtil.h"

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
using Looks::Part;
namespace ui = engine::ui;

// The machine node is created without a position, so each part of the model adds this itself.
constexpr float kMachineX = 35.0f;
// Shared by the row's window, its content, the piece template and the controller's references.
// They have to agree for one piece to fill the window exactly.
constexpr float kPieceWidth = 600.0f;
// Width of the frame showing on each side: a row is 600 + 2 * 6 = 612 wide and its window 600.
constexpr float kRowInset = 6.0f;
const vec4 kRowFrame = Hex(0xD9CBA3);
const vec4 kSelected = Hex(0xFFD43B);
// The card as authored: centred on the canvas, this far down, this tall, its last line this far
// above its bottom edge.
constexpr float kCardY = -60.0f;
// With its centre at -60 the card reaches from 590 down to -710, measured from the canvas's
// centre.
constexpr float kCardHeight = 1300.0f;
constexpr float kLineBottom = 16.0f;

/// Keeps the card's bottom line above the advert banner and the bottom inset: where they would
/// cover it, the card shrinks about its top edge (which stays clear of the top of the HUD) just
/// enough, and everything on it with it.
class CardAboveBanner : public engine::Component {
public:
    engine::Ref<ui::Canvas> Canvas;
    engine::Ref<ui::RectTransform> Card;
    // Extra gap between the card's last line and the banner strip, in canvas units.
    float Margin = 12.0f;

    // Measures the room between the card's fixed top edge and the strip, then scales the card so
    // its last line fits. On a canvas 1920 units high with a strip of 300, the room is 960 + 590 -
    // 300 - 12 = 1238. The line needs 1300 - 16 = 1284, so the card shrinks to 0.964. With a strip
    // of 200 the room is 1338 and the card keeps its full size.
    void LateUpdate() override {
        ui::Canvas* canvas = Canvas.Get();
        ui::RectTransform* card = Card.Get();
        if (!canvas || !card) return;
        const vec2 screen(static_cast<float>(engine::Screen::width()),
                          static_cast<float>(engine::Screen::height()));
        const vec2 area = canvas->AreaFor(screen);
        const float scale = canvas->ScaleFactorFor(area);
        // The scale divides pixel sizes below, so a canvas without a usable one is left for a
        // later frame.
        if (scale <= 0.0f) return;
        // The banner sits on the bottom safe edge; both are screen pixels, as the HUD's strip.
        const float strip = (SafeAreaUtil::BannerHeight() + SafeAreaUtil::BottomAreaHeight()) / scale;
        // Everything the fit depends on that can change at run time. The scale needs no place of
        // its own, being worked out from the area.
        const glm::vec3 key(area, strip);
        if (key == _laidOutFor) return;
        _laidOutFor = key;
        const float top = kCardY + kCardHeight * 0.5f;  // from the canvas's centre
        const float room = area.y / scale * 0.5f + top - strip - Margin;
        // The upper limit stops the card growing past its authored size when there is room to
        // spare. The lower one keeps it from vanishing or flipping when room is tiny or negative;
        // below about 385 units of room the last line no longer clears the strip.
        const float fit = std::clamp(room / (kCardHeight - kLineBottom), 0.3f, 1.0f);
        card->transform().SetLocalScale(vec3(fit, fit, 1.0f));
        // Scaling works about the card's centre, so the centre must move up to hold the top edge
        // still. At 0.964 it goes from -60 to about -37; at full size this gives -60 again.
        card->SetAnchoredPosition({card->anchoredPosition().x, top - kCardHeight * 0.5f * fit});
    }

private:
    // Negative sizes cannot occur, so the first usable frame always lays the card out.
    glm::vec3 _laidOutFor{-1.0f};
};

/// A row: a framed, masked window onto its pieces that slides sideways and wraps round.
engine::Prefab RowTemplate() {
    return {"ScrollView", [](GameObject& go) {
                ui::RectTransform* rt = ui::RectOf(go);
                rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                rt->SetSizeDelta({kPieceWidth + 2 * kRowInset, 160});
                // The frame takes the presses; the row stays still until a lift decides.
                auto* frame = go.AddComponent<ui::Image>();
                frame->color = kRowFrame;

                // Stretched over the row and then reduced by the inset on each side, so the
                // frame's colour shows as a border.
                ui::RectTransform* viewport = UiBuild::Node("Viewport", &go.transform(), {0, 0}, {1, 1},
                                                            {-2 * kRowInset, -2 * kRowInset}, {0, 0});
                viewport->gameObject().AddComponent<ui::Image>()->color = Hex(0xFBF5E6);
                // Clips the pieces to the window. The selection glow and the chevrons hang from
                // the row instead, because they reach past its edges and would be cut off.
                viewport->gameObject().AddComponent<ui::RectMask2D>();
                ui::RectTransform* content = UiBuild::Node("Content", &viewport->transform(), {0.5f, 0.5f},
                                                           {kPieceWidth, 150}, {0, 0});

                // Shown while the row is held.
                ui::RectTransform* selection =
                    UiBuild::Node("Selection", &go.transform(), {0, 0}, {1, 1}, {16, 16}, {0, 0});
                UiBuild::Picture(selection, "glow", kSelected);
                selection->gameObject().SetActive(false);

                // Chevrons beside the row say it slides both ways.
                for (float side : {-1.0f, 1.0f}) {
                    ui::Text* arrow =
                        UiBuild::Label(&go.transform(), side < 0 ? "<" : ">", 64, Hex(0x8E7CFF),
                                       {side < 0 ? 0.0f : 1.0f, 0.5f}, {side < 0 ? 0.0f : 1.0f, 0.5f},
                                       {60, 90}, {side * 42.0f, 0});
                    // Keeps the chevrons from taking presses.
                    arrow->raycastTarget = false;
                }

                auto* scroll = go.AddComponent<ui::ScrollRect>();
                scroll->content = content;
                scroll->viewport = viewport;
                scroll->vertical = false;
                // The strip wraps round, so it has no ends to stop or spring back at.
                scroll->movementType = ui::ScrollRect::MovementType::Unrestricted;
                // Without inertia the strip does not coast on after release, which would carry it
                // past the position the player chose.
                scroll->inertia = false;
                auto* ring = go.AddComponent<ui::InfiniteScroll>();
                // Must be the same content the scroll moves, or the wrapping would act on
                // something else.
                ring->content = content;
                auto* row = go.AddComponent<Game::GameObjects::ScrollViewObject>();
                row->Scroll = scroll;
                row->Content = content;
                row->Ring = ring;
                row->Selection = &selection->gameObject();
            }};
}

// A piece as wide as the row's window, with no picture set yet. Its height of 150 is repeated to
// the controller as the default piece height.
engine::Prefab PieceTemplate() {
    return {"FiligranPiece", [](GameObject& go) {
                ui::RectTransform* rt = ui::RectOf(go);
                rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
                rt->SetSizeDelta({kPieceWidth, 150});
                auto* image = go.AddComponent<ui::Image>();
                // Presses go through to the row behind.
                image->raycastTarget = false;
                go.AddComponent<Game::GameObjects::FiligranPieceItem>();
            }};
}

// The model standing on the floor; the puzzle itself is played on the canvas. The node is marked
// with the same state as the panel, so the two belong to one step of the game.
void BuildModel(SceneParts& s) {
    GameObject* machine = Looks::Node("FligranMachine", s.root);
    machine->AddComponent<Game::GameObjects::MintMachine>()->MachineState =
        System::LevelStates::OnFiligranMachineState;
    Transform* m = &machine->transform();
    auto rounded = [](vec3 size, float r) { return Looks::Shapes::RoundedBox(size, r, 4); };
    auto body = Lit("FligranBody", Hex(0x00A8C6), 0.35f);
    auto cream = Lit("FligranCream", Hex(0xFFF4E0), 0.2f);
    auto steel = Lit("FligranSteel", Hex(0xDDE3F0), 0.9f);
    Part("Base", rounded({3.4f, 0.9f, 2.0f}, 0.2f), body, {kMachineX, 0.6f, 0.3f}, m);
    Part("Lightbox", rounded({3.0f, 0.12f, 1.7f}, 0.06f), Looks::Glow("FligranLight", Hex(0xFFF7D6)),
         {kMachineX, 1.1f, 0.3f}, m);
    Part("Arm", Looks::Shapes::Cylinder(0.08f, 1.6f, 14), steel, {kMachineX + 1.35f, 1.9f, 1.0f}, m);
    Part("Lens", Looks::Shapes::Cylinder(0.45f, 0.16f, 28), cream, {kMachineX + 0.9f, 2.65f, 0.6f}, m);
}

// Children are parented to the card rather than the canvas wherever they must shrink with it. The
// finished references go to the controller last.
void BuildPanel(SceneParts& s, Game::Controllers::FligranMachineController& controller) {
    ui::Canvas* canvas = UiBuild::MakeCanvas("FligranCanvas", 5);
    GameObject* panelObject = &canvas->gameObject();
    panelObject->AddComponent<Game::GameObjects::StateUI>()->UIState =
        System::LevelStates::OnFiligranMachineState;
    Transform* c = &canvas->transform();

    ui::RectTransform* card = UiBuild::Node("Card", c, {0.5f, 0.5f}, {880, kCardHeight}, {0, kCardY});
    UiBuild::Picture(card, "panel_popup");
    ui::RectTransform* ribbon =
        UiBuild::Node("Title", &card->transform(), {0.5f, 1.0f}, {860, 140}, {0, -20});
    UiBuild::Picture(ribbon, "panel_header", Hex(0x8E7CFF));
    UiBuild::Label(&ribbon->transform(), "MATCH THE WATERMARK", 52, kWhite, {0, 0}, {1, 1}, {-40, -20},
                   {0, 4});

    // The picture to rebuild, on a paper card.
    ui::RectTransform* pictureCard =
        UiBuild::Node("PictureCard", &card->transform(), {0.5f, 1.0f}, {280, 280}, {0, -300});
    pictureCard->gameObject().AddComponent<ui::Image>()->color = Hex(0xD9CBA3);
    pictureCard->gameObject().GetComponent<ui::Image>()->raycastTarget = false;
    ui::RectTransform* picture =
        UiBuild::Node("FiligranImage", &pictureCard->transform(), {0, 0}, {1, 1}, {-12, -12}, {0, 0});
    auto* image = picture->gameObject().AddComponent<ui::Image>();
    image->raycastTarget = false;
    // Pictures of other proportions are fitted inside the square instead of being stretched.
    image->preserveAspect = true;

    // Room for the rows. It spans 145 down to -535 from the card's centre, between the picture
    // card, which ends at 210, and the bottom line, which starts at -554.
    ui::RectTransform* safeArea =
        UiBuild::Node("SafeArea", &card->transform(), {0.5f, 0.5f}, {700, 680}, {0, -195});

    s.hintMarkers.push_back({Game::Controllers::TutorialMarker::Fligran, &safeArea->transform(), {0, 0}});

    // The label is 80 high and placed by its centre, so adding 40 puts its lower edge at
    // kLineBottom, the value the card fitting counts on.
    UiBuild::Label(&card->transform(), "SWIPE THE STRIPS TO MATCH", 44, kInk, {0.5f, 0.0f}, {0.5f, 0.0f},
                   {820, 80}, {0, kLineBottom + 40.0f});
    auto* keepClear = panelObject->AddComponent<CardAboveBanner>();
    keepClear->Canvas = canvas;
    keepClear->Card = card;

    // The start hint (a hand swiping across the rows) and the stamp ride on the card, so they
    // stay on the rows however the card is fitted.
    constexpr float kOnCard = -kCardY;
    // Heights were chosen from the canvas's centre, and the card's centre is 60 lower. Adding 60
    // converts them: -200 on the canvas becomes -140 on the card.
    ui::RectTransform* indicator =
        UiBuild::Node("Indicator", &card->transform(), {0.5f, 0.5f}, {200, 240}, {0, -200 + kOnCard});
    UiBuild::Picture(indicator, "tutorial_hand");
    auto* indicatorAnimator = indicator->gameObject().AddComponent<engine::Animator>();
    indicatorAnimator->AddTrigger("PlaySuccess", [](GameObject& g) {
        // The swing loops without end, so a replay must stop the old one and return the hand to
        // its right-hand start. Otherwise it would swing from wherever it was caught.
        engine::tween::Kill(&g.transform());
        g.transform().SetLocalPosition({140.0f, -200.0f + kOnCard, 0.0f});
        engine::tween::LocalMoveX(g.transform(), -140.0f, 0.9f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    });
    indicator->gameObject().SetActive(false);

    // The stamp once the picture is whole.
    ui::RectTransform* stamp =
        UiBuild::Node("Success", &card->transform(), {0.5f, 0.5f}, {560, 200}, {0, -180 + kOnCard});
    UiBuild::Picture(stamp, "panel_header", Hex(0x2ECC71));
    UiBuild::Label(&stamp->transform(), "PERFECT!", 96, kWhite, {0, 0}, {1, 1}, {-20, -20}, {0, 6});
    auto* successAnimator = stamp->gameObject().AddComponent<engine::Animator>();
    // Starts small on each play and overshoots full size slightly before settling. The trigger
    // does not activate the stamp, which begins hidden.
    successAnimator->AddTrigger("PlaySuccess", [](GameObject& g) {
        g.transform().SetLocalScale(vec3(0.2f));
        engine::tween::Scale(g.transform(), 1.0f, 0.45f).SetEase(engine::Ease::OutBack);
    });
    stamp->gameObject().SetActive(false);

    panelObject->SetActive(false);

    Game::Controllers::FligranMachineController::SceneRefs refs;
    refs.SafeArea = safeArea;
    refs.ScrollViewDefault = RowTemplate();
    refs.FiligranPieceDefault = PieceTemplate();
    refs.FiligranImage = image;
    refs.SuccessAnimator = successAnimator;
    refs.IndicatorAnimator = indicatorAnimator;
    // The controller lays out rows from these numbers, so the width, height and inset must stay
    // equal to those in the templates.
    refs.PieceWidth = kPieceWidth;
    refs.DefaultPieceHeight = 150.0f;
    refs.PieceGap = 80.0f;
    refs.RowInset = kRowInset;
    refs.RowGap = 10.0f;
    controller.SetSceneReferences(std::move(refs));
}

}  // namespace

void BuildFligran(SceneParts& s) {
    BuildModel(s);
    GameObject* controllerObject = Looks::Node("FligranMachineController", s.root);
    auto* controller = controllerObject->AddComponent<Game::Controllers::FligranMachineController>();
    BuildPanel(s, *controller);
}

}  // namespace Game::Content
