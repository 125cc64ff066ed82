/*
 * Builds the dialogs and overlays as trees of UI objects in code and stores pointers to the built
 * parts in the public fields of the components that run them. Small helpers set the shared
 * defaults for anchors, clicks and text wrapping; buttons, toggles and dialog frames are put
 * together from these, and the Build functions from those. Each Build function does its work in a
 * callback given to the engine runtime and returns pointers to components living on the created
 * objects. Injection is a separate step: a finished PopupLayer goes to InjectPopupLayer.
 */
#include "content/ui/PopupPrefabs.h"

#include "content/UiBuild.h"
#include "content/game/GameLooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game::Content::UiPrefabs {

namespace ui = engine::ui;
using Looks::Hex;

namespace {

const glm::vec4 kInk = Hex(0x5A3E2B);
const glm::vec4 kWhite{1.0f};

using UiBuild::Node;

// Anchors on opposite corners with a zero size delta make the rect match its parent exactly, so it
// follows the parent's size when that changes.
ui::RectTransform* Stretch(const std::string& name, engine::Transform* parent) {
    ui::RectTransform* rt = ui::RectOf(*ui::CreateUiObject(name, parent));
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    return rt;
}

// Dialog pictures take clicks: a button's face is its hit area, and a panel keeps taps off
// what lies behind it.
ui::Image* Picture(ui::RectTransform* rt, const std::string& sprite, glm::vec4 color = glm::vec4(1.0f)) {
    ui::Image* img = UiBuild::Picture(rt, sprite, color);
    // Set after the shared helper so it holds whatever that chose. Decorations such as icons and
    // the toggle knob switch it off again on the returned image.
    img->raycastTarget = true;
    return img;
}

// Dialog texts wrap inside their box.
ui::Text* Label(engine::Transform* parent, const std::string& text, int size, glm::vec4 color, glm::vec2 box,
                glm::vec2 position = {0, 0}, ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
    ui::Text* t = UiBuild::Label(parent, text, size, color, {0.5f, 0.5f}, {0.5f, 0.5f}, box, position, align);
    // Wrap and Truncate together mean that text too tall for its box loses its end instead of
    // spilling out, so the box has to fit the longest caption.
    t->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    t->verticalOverflow = ui::VerticalWrapMode::Truncate;
    return t;
}

// A soft drop shadow under a label, so white text reads on any colour.
ui::Text* ShadowLabel(engine::Transform* parent, const std::string& text, int size, glm::vec2 box,
                      glm::vec2 position = {0, 0}) {
    // The shadow is created first so that the white copy, a later sibling, draws over it. Both use
    // the same box and size and so wrap alike. Only the white label is returned, which suits
    // captions that stay fixed.
    Label(parent, text, size, Hex(0x000000, 0.28f), box, position + glm::vec2(0, -5));
    return Label(parent, text, size, kWhite, box, position);
}

using UiBuild::MakeCanvas;

// The dialog frame: a header ribbon with the title and a rounded body.
ui::RectTransform* Frame(engine::Transform* parent, const std::string& name, glm::vec2 size,
                         const std::string& title) {
    ui::RectTransform* panel = Node(name, parent, {0.5f, 0.5f}, size);
    Picture(panel, "panel_popup");
    // The ribbon hangs on the middle of the panel's top edge and scales with the panel: a width of
    // 900 gives a ribbon of 702 and a title box of 630.
    ui::RectTransform* ribbon =
        Node("Header", &panel->transform(), {0.5f, 1.0f}, {size.x * 0.78f, 150}, {0, -10});
    Picture(ribbon, "panel_header");
    ShadowLabel(&ribbon->transform(), title, 72, {size.x * 0.7f, 120}, {0, 8});
    return panel;
}

}  // namespace

// The root keeps the button's rect and the ButtonBase, while the picture, icon and label sit under
// a stretched Face child. AnimationObject points at the face, so the press animation moves the
// visible part and leaves the root, and the layout around it, alone.
ButtonBase* MakeButton(engine::Transform* parent, const std::string& name, const std::string& sprite,
                       glm::vec2 size, glm::vec2 position, const std::string& label,
                       const std::string& icon) {
    ui::RectTransform* rt = Node(name, parent, {0.5f, 0.5f}, size, position);
    auto* button = rt->gameObject().AddComponent<ButtonBase>();
    ui::RectTransform* face = Stretch("Face", &rt->transform());
    Picture(face, sprite);
    button->AnimationObject = &face->transform();
    float textX = 0.0f;
    if (!icon.empty()) {
        // Icon and text scale with the button's height. At 160 high the icon is 99.2 square, sits
        // 88 in from the left edge, and pushes the label about 45 to the right to make room.
        const float s = size.y * 0.62f;
        ui::RectTransform* ic = Node("Icon", &face->transform(), {0.0f, 0.5f}, {s, s}, {size.y * 0.55f, 4});
        // The icon ignores raycasts, so a tap on it reaches the face beneath.
        Picture(ic, icon)->raycastTarget = false;
        textX = s * 0.45f;
    }
    // An empty label creates no text objects, as for the close button. The font size is cut to a
    // whole number: a height of 160 gives 67.
    if (!label.empty())
        ShadowLabel(&face->transform(), label, static_cast<int>(size.y * 0.42f), {size.x - 40, size.y},
                    {textX, 4});
    return button;
}

// The returned component sits on the switch, not on the row that also holds the badge and caption.
// To hide or move the whole line, act on the switch's parent.
Game::UI::Helpers::Toggle* MakeToggle(engine::Transform* parent, const std::string& name,
                                      const std::string& icon, const std::string& caption,
                                      glm::vec2 position) {
    ui::RectTransform* row = Node(name + "Row", parent, {0.5f, 0.5f}, {720, 150}, position);
    ui::RectTransform* badge = Node("IconBadge", &row->transform(), {0.0f, 0.5f}, {130, 130}, {65, 0});
    // A whole picture: the panel's slicing borders are wider than half this small badge.
    Picture(badge, "panel_blue")->type = ui::ImageType::Simple;
    Picture(Node("Icon", &badge->transform(), {0.5f, 0.5f}, {92, 92}), icon)->raycastTarget = false;
    // Wide enough for the longest caption ("Vibration"), stopping short of the switch.
    Label(&row->transform(), caption, 58, kInk, {350, 110}, {-45, 0}, ui::TextAnchor::MiddleLeft);

    // With centred pivots the switch covers x from 130 to 360 in a row that runs from -360 to 360.
    // The caption box covers -220 to 130, so it ends just where the switch begins; widening either
    // one makes them overlap.
    ui::RectTransform* rt = Node(name, &row->transform(), {1.0f, 0.5f}, {230, 110}, {-115, 0});
    auto* toggle = rt->gameObject().AddComponent<Game::UI::Helpers::Toggle>();
    ui::Image* bg = Picture(rt, "toggle_bg_off");
    toggle->_toggleImage = bg;
    toggle->_toggleOnImage = Looks::UiSprite("toggle_bg_on");
    toggle->_toggleOffImage = Looks::UiSprite("toggle_bg_off");
    toggle->_onColor = kWhite;
    // The two marks have no image and only give positions. They share the knob's parent and
    // anchor, so their coordinates can be applied to the knob directly.
    ui::RectTransform* on = Node("OnMark", &rt->transform(), {0.5f, 0.5f}, {10, 10}, {58, 0});
    ui::RectTransform* off = Node("OffMark", &rt->transform(), {0.5f, 0.5f}, {10, 10}, {-58, 0});
    toggle->_onPosition = &on->transform();
    toggle->_offPosition = &off->transform();
    // Each word sits on the side the knob leaves free: the knob is at 58 for on, so ON is centred
    // at -45, and the reverse holds for OFF.
    ui::Text* onText = Label(&rt->transform(), "ON", 40, kWhite, {110, 80}, {-45, 2});
    ui::Text* offText = Label(&rt->transform(), "OFF", 40, Hex(0x8A8A9A), {110, 80}, {45, 2});
    toggle->_onText = &onText->gameObject();
    toggle->_offText = &offText->gameObject();
    // Created last so it draws above the texts, and placed at the off mark to match the off sprite
    // the background starts with. At 96 wide it stays 9 short of the switch's end.
    ui::RectTransform* knob = Node("Knob", &rt->transform(), {0.5f, 0.5f}, {96, 96}, {-58, 0});
    Picture(knob, "toggle_knob")->raycastTarget = false;
    toggle->_toggleGroup = &knob->transform();
    toggle->AnimationObject = &rt->transform();
    return toggle;
}

PopupLayer BuildPopupLayer(int sortingOrder) {
    PopupLayer layer;
    // The callback fills the local layer by reference, so it has to finish before Build returns;
    // the same holds for the other builders below.
    engine::Runtime::Get().Build([&] {
        ui::Canvas* canvas = MakeCanvas("PopupCanvas", sortingOrder);
        ui::RectTransform* root = Stretch("PopupController", &canvas->transform());
        layer.Controller = root->gameObject().AddComponent<PopupSystem::PopupController>();

        // The dimmer comes before the Popups node so that it draws behind the dialogs.
        ui::RectTransform* dim = Stretch("Dimmer", &root->transform());
        ui::Image* dimImage = dim->gameObject().AddComponent<ui::Image>();
        // Zero alpha: the backdrop starts out fully transparent.
        dimImage->color = Hex(0x1B1533, 0.0f);
        layer.Backdrop = dim->gameObject().AddComponent<Dimmer>();

        ui::RectTransform* parents = Stretch("Popups", &root->transform());
        layer.PopupParents = &parents->transform();
        // The controller gets the same transform the dialogs are created under, so a new dialog
        // belongs beneath this node too.
        layer.Controller->_popupParents = layer.PopupParents;

        // Settings: four switches, a rate button, the replay export, the legal links and the version.
        {
            ui::RectTransform* panel = Frame(&parents->transform(), "SettingsPopup", {900, 1360}, "SETTINGS");
            auto* popup = panel->gameObject().AddComponent<Game::UI::Popup::SettingsPopup>();
            engine::Transform* p = &panel->transform();
            // The button's centre lies near the panel's corner at (450, 680), so the 130 square
            // sticks out 20 to the right and 10 above.
            popup->_closeButton = MakeButton(p, "CloseButton", "button_close", {130, 130}, {405, 625}, "");
            // The toggle rows are 150 high and 155 apart, which leaves a gap of 5. A further row
            // means moving the buttons below down as well.
            popup->_musicToggle = MakeToggle(p, "MusicToggle", "icon_music", "Music", {0, 420});
            popup->_effectsToggle = MakeToggle(p, "EffectsToggle", "icon_sound", "Sound", {0, 265});
            popup->_vibrationToggle =
                MakeToggle(p, "VibrationToggle", "icon_vibration", "Vibration", {0, 110});
            popup->_notificationToggle =
                MakeToggle(p, "NotificationToggle", "icon_notification", "Alerts", {0, -45});
            popup->_rateUsButton =
                MakeButton(p, "RateUsButton", "button_green", {600, 160}, {0, -210}, "RATE US", "icon_star");
            popup->_exportReplayButton =
                MakeButton(p, "ExportReplayButton", "button_blue", {560, 100}, {0, -355}, "Export this run");
            popup->_privacyButton =
                MakeButton(p, "PrivacyButton", "button_blue", {360, 110}, {-200, -490}, "Privacy");
            popup->_termsOfUseButton =
                MakeButton(p, "TermsButton", "button_blue", {360, 110}, {200, -490}, "Terms");
            popup->_versionText = Label(p, "", 36, Hex(0x8F7B6B), {600, 60}, {0, -610});
            layer.Settings = popup;
        }
        // Rate request: five stars over a friendly question.
        {
            ui::RectTransform* panel = Frame(&parents->transform(), "RateUsPopup", {900, 900}, "ENJOYING?");
            auto* popup = panel->gameObject().AddComponent<Game::UI::Popup::RateUsPopup>();
            engine::Transform* p = &panel->transform();
            Label(p, "Tap a star to rate us!", 56, kInk, {760, 120}, {0, 200});
            for (int i = 0; i < 5; ++i) {
                // The stars run from x = -300 to 300 in steps of 150, with heights 0, 25, 40, 25,
                // 0 that form a shallow arch.
                const float x = (static_cast<float>(i) - 2.0f) * 150.0f;
                const float y = (i == 2) ? 40.0f : (i == 1 || i == 3) ? 25.0f : 0.0f;
                ui::RectTransform* star =
                    Node("Star" + std::to_string(i + 1), p, {0.5f, 0.5f}, {140, 140}, {x, y});
                Picture(star, "icon_star");
                // A star has no separate face: picture and button share one object, so the
                // animation acts on the hit area as well.
                star->gameObject().AddComponent<ButtonBase>()->AnimationObject = &star->transform();
                // Added from left to right, so list index 0 is Star1 and index 4 is Star5.
                popup->_starList.emplace_back(&star->transform());
            }
            popup->_rateUsButton = MakeButton(p, "RateButton", "button_green", {560, 170}, {0, -170}, "RATE");
            popup->_laterButton = MakeButton(p, "LaterButton", "button_grey", {400, 120}, {0, -340}, "Later");
            layer.RateUs = popup;
        }
    });
    return layer;
}

void InjectPopupLayer(engine::Container& container, const PopupLayer& layer) {
    // The null checks let a partly filled layer through; a default one does nothing.
    if (layer.Controller) layer.Controller->OnInstaller(container);
    if (layer.Settings) layer.Settings->OnInstaller(container);
    if (layer.RateUs) layer.RateUs->OnInstaller(container);
}

::Helpers::UI::UpdatePopup::UpdatePopup* BuildUpdatePopup(int sortingOrder) {
    ::Helpers::UI::UpdatePopup::UpdatePopup* popup = nullptr;
    engine::Runtime::Get().Build([&] {
        ui::Canvas* canvas = MakeCanvas("UpdateCanvas", sortingOrder);
        popup = canvas->gameObject().AddComponent<::Helpers::UI::UpdatePopup::UpdatePopup>();
        ui::RectTransform* area = Stretch("InteractionArea", &canvas->transform());
        area->gameObject().AddComponent<ui::Image>()->color = Hex(0x1B1533, 0.85f);
        ui::RectTransform* panel = Frame(&area->transform(), "Panel", {900, 820}, "NEW VERSION");
        Label(&panel->transform(), "A fresher, faster factory\nis waiting for you!", 54, kInk, {780, 220},
              {0, 130});
        // This is a plain zero-width rect with no layout component. The buttons are placed by
        // their own offsets from its centre, spanning -390 to -10 and 30 to 370.
        ui::RectTransform* row = Node("Buttons", &panel->transform(), {0.5f, 0.5f}, {0, 170}, {0, -200});
        popup->_horizontalLayoutGroup = row;
        popup->_updateButton =
            MakeButton(&row->transform(), "UpdateButton", "button_green", {380, 170}, {-200, 0}, "UPDATE");
        popup->_laterButton =
            MakeButton(&row->transform(), "LaterButton", "button_grey", {340, 150}, {200, 0}, "Later");
        popup->_interactionArea = area;
        // Only the area is switched off, after the wiring is done. The popup component sits on the
        // canvas, which stays active, so it can turn the area on later.
        area->gameObject().SetActive(false);
    });
    return popup;
}

// The default order of 100 is the highest among these canvases, which puts the cover above the
// dialogs and messages.
Game::UI::TransitionCanvas* BuildTransitionCanvas(int sortingOrder) {
    Game::UI::TransitionCanvas* transition = nullptr;
    engine::Runtime::Get().Build([&] {
        ui::Canvas* canvas = MakeCanvas("TransitionCanvas", sortingOrder);
        transition = canvas->gameObject().AddComponent<Game::UI::TransitionCanvas>();
        Stretch("Cover", &canvas->transform())->gameObject().AddComponent<ui::Image>()->color = Hex(0x2B2250);
    });
    return transition;
}

Game::UI::InfoText* BuildInfoText(int sortingOrder) {
    Game::UI::InfoText* info = nullptr;
    engine::Runtime::Get().Build([&] {
        ui::Canvas* canvas = MakeCanvas("InfoTextCanvas", sortingOrder);
        info = canvas->gameObject().AddComponent<Game::UI::InfoText>();
        info->_canvasGroup = canvas->gameObject().AddComponent<ui::CanvasGroup>();
        // Messages never take input: the group lets taps through to whatever lies below.
        info->_canvasGroup->blocksRaycasts = false;
        ui::RectTransform* box = Node("Message", &canvas->transform(), {0.5f, 0.5f}, {940, 150}, {0, -100});
        Picture(box, "panel_dark", Hex(0xFFFFFF, 0.92f))->raycastTarget = false;
        info->_textRect = box;
        info->_text = Label(&box->transform(), "", 50, kWhite, {880, 130});
        // A message naming a file's path is long: it shrinks to fit rather than lose its end.
        info->_text->resizeTextForBestFit = true;
        // Below 24 the text stops shrinking and the label's truncation applies again. The maximum
        // equals the label's normal size, so short messages look unchanged.
        info->_text->resizeTextMinSize = 24;
        info->_text->resizeTextMaxSize = 50;
    });
    return info;
}

}  // namespace Game::Content::UiPrefabs
