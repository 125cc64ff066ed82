#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "ui/widgets/ButtonBase.h"

namespace engine::ui {
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

/// The small UI vocabulary the start-up and map screens are drawn with.
namespace Game::Content::StartupUi {

engine::ui::Canvas* Canvas(const std::string& name, int order);
engine::ui::RectTransform* Node(const std::string& name, engine::Transform* parent, glm::vec2 anchorMin,
                                glm::vec2 anchorMax, glm::vec2 size, glm::vec2 pos);
/// A full-stretch child.
engine::ui::RectTransform* Fill(const std::string& name, engine::Transform* parent);
engine::ui::Image* Sprite(engine::ui::RectTransform* rt, const std::string& sprite,
                          glm::vec4 color = glm::vec4(1.0f));
engine::ui::Image* Plain(engine::ui::RectTransform* rt, glm::vec4 color);
engine::ui::Text* Label(engine::Transform* parent, const std::string& text, int size, glm::vec4 color,
                        glm::vec2 size2 = {0, 0}, glm::vec2 pos = {0, 0});
/// The bright backdrop every start-up screen shares: a sky colour, soft turning rays.
void Backdrop(engine::Transform* canvas, glm::vec4 top, glm::vec4 rays);

/// A tappable sprite that calls back on a click, with the game's press feedback (it shrinks
/// while held and gives the selection haptic).
class ClickAction : public ButtonBase {
public:
    std::function<void()> OnClick;
};
/// A button: sprite, caption, and a click callback.
ClickAction* Button(engine::Transform* parent, const std::string& sprite, const std::string& caption,
                    glm::vec2 size, glm::vec2 pos, glm::vec2 anchor = {0.5f, 0.5f});

}  // namespace Game::Content::StartupUi
