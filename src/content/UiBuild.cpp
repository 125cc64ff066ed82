/*
 * Builds UI objects in code and keeps some of them up to date each frame. Node makes a placed
 * rectangle, on which Label puts its text, while Picture adds an image to a rectangle it is given.
 * ShadowLabel pairs two labels with a TextSource that keeps their texts equal. MakeCanvas and
 * LetterboxCamera share kMaxAspect, so the interface and the camera's picture are limited to the
 * same shape.
 */
#include "content/UiBuild.h"

#include <algorithm>

#include "content/game/GameLooks.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

namespace Game::Content::UiBuild {

namespace ui = engine::ui;
using glm::vec2;
using glm::vec4;

ui::RectTransform* Node(const std::string& name, engine::Transform* parent, vec2 anchorMin, vec2 anchorMax,
                        vec2 size, vec2 pos, vec2 pivot) {
    ui::RectTransform* rt = ui::RectOf(*ui::CreateUiObject(name, parent));
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

ui::Image* Picture(ui::RectTransform* rt, const std::string& sprite, vec4 color) {
    ui::Image* img = rt->gameObject().AddComponent<ui::Image>();
    img->sprite = Looks::UiSprite(sprite);
    // A sprite with a border is drawn sliced, so its corners keep their size when the rectangle is
    // stretched. A missing sprite leaves the image with its colour alone.
    if (img->sprite && img->sprite->border != vec4(0.0f)) img->type = ui::ImageType::Sliced;
    img->color = color;
    // Lets pointer hits pass through to what lies behind; a caller that wants the picture to be
    // clickable must turn this back on.
    img->raycastTarget = false;
    return img;
}

ui::Text* Label(engine::Transform* parent, const std::string& text, int size, vec4 color, vec2 anchorMin,
                vec2 anchorMax, vec2 sizeDelta, vec2 pos, ui::TextAnchor align) {
    ui::RectTransform* rt = Node("Label", parent, anchorMin, anchorMax, sizeDelta, pos);
    ui::Text* t = rt->gameObject().AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->fontStyle = ui::FontStyle::Bold;
    t->color = color;
    t->alignment = align;
    // Text larger than sizeDelta is drawn past the rectangle instead of being wrapped or cut, so
    // the size mainly serves alignment.
    t->horizontalOverflow = ui::HorizontalWrapMode::Overflow;
    t->verticalOverflow = ui::VerticalWrapMode::Overflow;
    t->raycastTarget = false;
    return t;
}

ui::Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
    engine::GameObject* go = ui::CreateUiObject(name, nullptr);
    ui::Canvas* canvas = go->AddComponent<ui::Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->screenMatchMode = ui::ScreenMatchMode::Expand;
    canvas->maxAspect = kMaxAspect;
    return canvas;
}

// Recomputed each frame, so the view follows a change of screen size.
void LetterboxCamera::LateUpdate() {
    engine::Camera* camera = gameObject().GetComponent<engine::Camera>();
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    // A zero width would otherwise be divided by below.
    if (!camera || w <= 0.0f || h <= 0.0f) return;
    // The share of the screen's width the camera may use. With a limit of 0.6 on a 2000 by 1000
    // screen it is 0.6 * 1000 / 2000 = 0.3, and the left edge is at 0.35, which centres the view.
    // Screens narrower than the limit give 1 and are filled.
    const float share = std::min(1.0f, kMaxAspect * h / w);
    const glm::vec4 rect{(1.0f - share) * 0.5f, 0.0f, share, 1.0f};
    if (camera->rect != rect) camera->rect = rect;
}

void TextSource::LateUpdate() {
    if (!Over) return;
    // Source is optional: without it, text written straight to Over is still copied to Under.
    if (Source) Over->text = Source();
    if (Under && Under->text != Over->text) Under->text = Over->text;
}

// The shadow label is created before the main one so that it lies beneath, offset by -7 in y. Both
// are 1.4 times the font size high, so size 50 gives 70. Change the text through Source or Over,
// because TextSource overwrites Under with Over's text.
TextSource* ShadowLabel(engine::Transform* parent, const std::string& text, int size, vec4 color, vec2 anchor,
                        vec2 pos, vec4 shadow) {
    ui::Text* under =
        Label(parent, text, size, shadow, anchor, anchor, {1000, size * 1.4f}, pos + vec2(0, -7));
    ui::Text* over = Label(parent, text, size, color, anchor, anchor, {1000, size * 1.4f}, pos);
    auto* source = over->gameObject().AddComponent<TextSource>();
    source->Over = over;
    source->Under = under;
    return source;
}

}  // namespace Game::Content::UiBuild
