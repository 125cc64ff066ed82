#include "content/scenes/StartupWidgets.h"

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
    engine::GameObject* go = ui::CreateUiObject(name, nullptr);
    ui::Canvas* canvas = go->AddComponent<ui::Canvas>();
    canvas->sortingOrder = order;
    canvas->screenMatchMode = ui::ScreenMatchMode::Expand;
    return canvas;
}

ui::RectTransform* Node(const std::string& name, engine::Transform* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                        glm::vec2 size, glm::vec2 pos) {
    ui::RectTransform* rt = ui::RectOf(*ui::CreateUiObject(name, parent));
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

ui::RectTransform* Fill(const std::string& name, engine::Transform* parent) {
    return Node(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

ui::Image* Sprite(ui::RectTransform* rt, const std::string& sprite, glm::vec4 color) {
    ui::Image* img = rt->gameObject().AddComponent<ui::Image>();
    img->sprite = Looks::UiSprite(sprite);
    if (img->sprite && img->sprite->border != glm::vec4(0.0f)) img->type = ui::ImageType::Sliced;
    img->color = color;
    img->raycastTarget = false;
    return img;
}

ui::Image* Plain(ui::RectTransform* rt, glm::vec4 color) {
    ui::Image* img = rt->gameObject().AddComponent<ui::Image>();
    img->color = color;
    img->raycastTarget = false;
    return img;
}

ui::Text* Label(engine::Transform* parent, const std::string& text, int size, glm::vec4 color, glm::vec2 size2,
                glm::vec2 pos) {
    ui::RectTransform* rt = Node("Label", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size2, pos);
    if (size2 == glm::vec2(0.0f)) {
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
    }
    ui::Text* t = rt->gameObject().AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->fontStyle = ui::FontStyle::Bold;
    t->color = color;
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->horizontalOverflow = ui::HorizontalWrapMode::Wrap;
    t->verticalOverflow = ui::VerticalWrapMode::Overflow;
    t->raycastTarget = false;
    return t;
}

void Backdrop(engine::Transform* canvas, glm::vec4 top, glm::vec4 rays) {
    Plain(Fill("Sky", canvas), top);
    ui::RectTransform* r = Node("Rays", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {2600, 2600}, {0, 120});
    Sprite(r, "rays", rays);
    engine::tween::Rotate(r->transform(), {0, 0, 360}, 40.0f, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
}

ClickAction* Button(engine::Transform* parent, const std::string& sprite, const std::string& caption, glm::vec2 size,
                    glm::vec2 pos, glm::vec2 anchor) {
    ui::RectTransform* rt = Node("Button", parent, anchor, anchor, size, pos);
    Sprite(rt, sprite)->raycastTarget = true;
    if (!caption.empty()) Label(&rt->transform(), caption, static_cast<int>(size.y * 0.36f), glm::vec4(1.0f));
    auto* button = rt->gameObject().AddComponent<ClickAction>();
    button->AnimationObject = &rt->transform();
    engine::Ref<ClickAction> self = button;
    button->OnClickEvent = engine::Delegate<>([self] {
        // A copy: the callback may load a scene that destroys this button.
        if (!self || !self->OnClick) return;
        std::function<void()> onClick = self->OnClick;
        onClick();
    });
    return button;
}

}  // namespace Game::Content::StartupUi
