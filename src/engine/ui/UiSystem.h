#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Canvas;
class DevOverlay;
class EventSystem;
class Font;
class Graphic;

/// Runs the canvases: places them over the screen and lays out what changed each frame (all of
/// it when the screen size changes; headless too),
/// answers raycasts, and turns them into one draw list in sort order for the renderer.
class UiSystem : public EngineSystem, public UiLayer {
public:
    /// Joins the current Runtime's frame (when there is one) and becomes the current UI system.
    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The most recently created live UI system, or null.
    static UiSystem* current();

    /// Fixes the screen size (tests, tools); otherwise the platform's Screen size is used.
    void SetScreenSize(glm::vec2 pixels);
    void ClearScreenSizeOverride();
    glm::vec2 screenSize() const;

    /// Places every root canvas over the screen and rebuilds all layout groups now.
    void LayoutAll();

    /// One graphic in painter's order with what it inherits from above.
    struct DrawItem {
        Graphic* graphic = nullptr;
        bool hasClip = false;
        Rect clip;
        float alpha = 1.0f;
        bool blocksRaycasts = true;
        bool visible = true;  // false for a mask's hidden graphic: still hit, not drawn
        int sortingOrder = 0;
    };
    /// Every drawable graphic of every enabled canvas, bottom first.
    std::vector<DrawItem> CollectDrawItems() const;
    /// Raycast targets under a screen point, top-most first.
    std::vector<RaycastResult> RaycastAll(glm::vec2 screenPixels) const;
    /// The top-most raycast target under the point (invalid when none), without building a list.
    RaycastResult RaycastTop(glm::vec2 screenPixels) const;

    EventSystem& eventSystem() { return *_events; }
    DevOverlay& devOverlay() { return *_overlay; }

    // UiLayer: canvases draw at order 0, the developer overlay above them.
    int order() const override { return 0; }
    void BuildDrawList(UiDrawList& out, glm::ivec2 drawableSize) override;

    // EngineSystem
    void BeginFrame() override;
    void Render() override;
    void EndFrame() override;

private:
    void LayoutIfNeeded();
    void CollectDrawItemsInto(std::vector<DrawItem>& items) const;
    /// Fills `all` top-most first when given; returns the top-most hit.
    RaycastResult Raycast(glm::vec2 p, std::vector<RaycastResult>* all) const;

    std::optional<glm::vec2> _screenOverride;
    glm::vec2 _laidOutFor{-1.0f};
    int64_t _layoutFrame = -1;
    std::unique_ptr<EventSystem> _events;
    std::unique_ptr<DevOverlay> _overlay;
    Runtime* _runtime = nullptr;
    bool _warnedSize = false;
    // Per-frame scratch, kept so a warm frame allocates nothing.
    std::vector<Canvas*> _canvasScratch;
    mutable std::vector<Canvas*> _rootScratch;
    std::vector<DrawItem> _drawScratch;
    mutable std::vector<DrawItem> _raycastScratch;
    std::vector<Font*> _fontScratch;
};

}  // namespace engine::ui
