#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

/// The few calls every scene builder uses to lay out UI: one node, a picture, a label, a canvas.
namespace Game::Content::UiBuild {

/// The widest the game's screens get (width to height): a window wider than 3:4 shows the game in
/// a centred column with black bars at the sides.
constexpr float kMaxAspect = 0.75f;

/// Keeps its camera's viewport in the same centred column as the canvases, so the 3D view and
/// the screens over it line up in a wide window.
class LetterboxCamera : public engine::Component {
public:
    void LateUpdate() override;
};

/// A UI node under `parent` with its anchors, size and anchored position.
engine::ui::RectTransform* Node(const std::string& name, engine::Transform* parent, glm::vec2 anchorMin,
                                glm::vec2 anchorMax, glm::vec2 size, glm::vec2 pos,
                                glm::vec2 pivot = glm::vec2(0.5f));
/// A node anchored at one point.
inline engine::ui::RectTransform* Node(const std::string& name, engine::Transform* parent, glm::vec2 anchor,
                                       glm::vec2 size, glm::vec2 pos = glm::vec2(0.0f)) {
    return Node(name, parent, anchor, anchor, size, pos);
}
/// A sprite of the UI sheet on `rt`, sliced when the sprite has borders; it takes no clicks.
engine::ui::Image* Picture(engine::ui::RectTransform* rt, const std::string& sprite,
                           glm::vec4 color = glm::vec4(1.0f));
/// A bold label; it takes no clicks and overflows its box rather than cut a word.
engine::ui::Text* Label(engine::Transform* parent, const std::string& text, int size, glm::vec4 color,
                        glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 sizeDelta, glm::vec2 pos,
                        engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter);
/// A screen canvas scaled from the reference resolution so the whole reference area stays on
/// screen: a short or wide window gets more room, never a squeezed layout.
engine::ui::Canvas* MakeCanvas(const std::string& name, int sortingOrder);

/// Keeps a label (and its shadow copy) showing a text that the game changes.
class TextSource : public engine::Component {
public:
    std::function<std::string()> Source;
    engine::ui::Text* Over = nullptr;
    engine::ui::Text* Under = nullptr;
    void LateUpdate() override;
};

/// A label with a darker copy under it, the chunky look of casual-game titles.
TextSource* ShadowLabel(engine::Transform* parent, const std::string& text, int size, glm::vec4 color,
                        glm::vec2 anchor, glm::vec2 pos, glm::vec4 shadow);

}  // namespace Game::Content::UiBuild
