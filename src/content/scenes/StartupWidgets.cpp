/*
 * Puts thin wrappers over UiBuild and a few composed pieces behind one set of calls. Canvas gives
 * the root, Node and Fill place rectangles under it, and Sprite, Plain and Label add something
 * visible to a rectangle. Backdrop and Button are built from those same calls, so a change to Node
 * or Label reaches them too. Button joins the inherited click event to a callback that the caller
 * assigns later.
 */
#include "content/scenes/StartupWidgets.h"

#include "content/UiBuild.h"
#include "content/game/GameLooks.h"
#include "engine/core/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Game::Content::StartupUi {

namespace ui = engine::ui;

ui::Canvas* Canvas(const std::string& name, int order) {
    return UiBuild::MakeCanvas(name, order);
}

ui::RectTransform* Node(const std::string& name, engine::Transform* parent, glm::vec2 anchorMin,
                        glm::vec2 anchorMax, glm::vec2 size, glm::vec2 pos) {
    return UiBuild::Node(name, parent, anchorMin, anchorMax, size, pos);
}

ui::RectTransform* Fill(const std::string& name, engine::Transform* parent) {
    return Node(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

ui::Image* Sprite(ui::RectTransform* rt, const std::string& sprite, glm::vec4 color) {
    return UiBuild::Picture(rt, sprite, color);
}

ui::Image* Plain(ui::RectTransform* rt, glm::vec4 color) {
    ui::Image* img = rt->gameObject().AddComponent<ui::Image>();
    img->color = color;
    // Plain fills can span the whole screen, as the sky does, so they must not catch taps.
    img->raycastTarget = false;
    return img;
}

ui::Text* Label(engine::Transform* parent, const std::string& text, int size, glm::vec4 color,
                glm::vec2 size2, glm::vec2 pos) {
    // No size: the label fills its parent. Start-up texts wrap inside their box.
    const bool fill = size2 == glm::vec2(0.0f);
    // A given pos counts only together with a size; a filling label drops it.
    ui::Text* t = UiBuild::Label(parent, text, size, color, fill ? glm::vec2(0) : glm::vec2(0.5f),
                                 fill ? glm::vec2(1) : glm::vec2(0.5f), size2, fill ? glm::vec2(0) : pos);
    t->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    return t;
}

void Backdrop(engine::Transform* canvas, glm::vec4 top, glm::vec4 rays) {
    Plain(Fill("Sky", canvas), top);
    ui::RectTransform* r = Node("Rays", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {2600, 2600}, {0, 120});
    Sprite(r, "rays", rays);
    // A full turn ends at the angle it began with, so the linear restart shows no jump; 40 seconds
    // is 9 degrees a second.
    engine::tween::Rotate(r->transform(), {0, 0, 360}, 40.0f, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
}

ClickAction* Button(engine::Transform* parent, const std::string& sprite, const std::string& caption,
                    glm::vec2 size, glm::vec2 pos, glm::vec2 anchor) {
    ui::RectTransform* rt = Node("Button", parent, anchor, anchor, size, pos);
    Sprite(rt, sprite)->raycastTarget = true;
    // The caption scales with the button: a height of 140 gives 50.4, cut to font size 50.
    if (!caption.empty()) Label(&rt->transform(), caption, static_cast<int>(size.y * 0.36f), glm::vec4(1.0f));
    auto* button = rt->gameObject().AddComponent<ClickAction>();
    button->AnimationObject = &rt->transform();
    engine::Ref<ClickAction> self = button;
    // OnClick is read at click time, so it can be set after Button returns.
    button->OnClickEvent = engine::Delegate<>([self] {
        // A copy: the callback may load a scene that destroys this button.
        if (!self || !self->OnClick) return;
        std::function<void()> onClick = self->OnClick;
        onClick();
    });
    return button;
}

}  // namespace Game::Content::StartupUi
