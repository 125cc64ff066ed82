#pragma once
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/UiDrawList.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Text.h"

namespace engine::ui {

/// Immediate-mode boxes, labels and buttons for developer and simulated screens, drawn above
/// every canvas. Rectangles are x, y, width, height in screen pixels from the bottom left.
/// Call the functions every frame the element should show; boxes and buttons take the pointer
/// away from the canvases below them.
class DevOverlay : public UiLayer {
public:
    static void Box(glm::vec4 rect, glm::vec4 color);
    static void Label(glm::vec4 rect, std::string_view text, float fontSize,
                      glm::vec4 color = glm::vec4(1.0f), TextAnchor alignment = TextAnchor::MiddleCenter,
                      bool bold = false);
    /// True once when a press and release both inside the rectangle happened since the last frame.
    static bool Button(glm::vec4 rect, std::string_view label, glm::vec4 color = {0.15f, 0.15f, 0.2f, 0.92f});
    /// The overlay of the current UI system, or null.
    static DevOverlay* current();

    /// Whether a point is over a box or button drawn this frame or the last one.
    bool HitTest(glm::vec2 p) const;
    /// Pointer samples the event system routes here.
    void OnPointer(int pointerId, glm::vec2 p, PointerPhase phase);
    /// Frame start: elements drawn from here on make up this frame.
    void BeginFrame() { _inFrame = true; }
    /// Frame end: this frame's elements become the hit area, old clicks expire. They stay what a
    /// redraw between frames (a screenshot) shows, so a picture is what was on screen.
    void EndFrame();
    size_t elementCount() const { return _items.size(); }

    int order() const override { return 1000; }
    void BuildDrawList(UiDrawList& out, glm::ivec2 drawableSize) override;

private:
    enum class Kind { Box, Label };
    struct Item {
        Kind kind;
        glm::vec4 rect;
        glm::vec4 color;
        std::string text;
        float fontSize = 0.0f;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool bold = false;
    };
    struct Click {
        glm::vec2 press, release;
        int age = 0;
    };
    static bool Inside(glm::vec4 r, glm::vec2 p) {
        return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w;
    }
    bool PressedInside(glm::vec4 rect) const;
    void ForgetPress(std::map<int, glm::vec2>::iterator it);

    std::vector<Item> _items;
    std::vector<Item> _shown;  // the last finished frame's elements
    bool _inFrame = false;
    std::vector<glm::vec4> _blocking;      // this frame's boxes and buttons
    std::vector<glm::vec4> _lastBlocking;  // last frame's
    UiMesh _mesh;                          // kept between frames with its capacity
    std::map<int, glm::vec2> _presses;
    std::map<int, glm::vec2>::node_type _pressSpare;  // a lifted press's entry, for the next one
    std::vector<Click> _clicks;
};

}  // namespace engine::ui
