#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/FramePlan.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Window;

/// Draws every enabled camera's view of the world, then the UI layers, once per frame.
/// Opaque meshes sharing a mesh and material become one instanced call; transparent things
/// (transparent meshes, sprites, particles) are sorted back to front and merged where neighbours
/// share a material. With no window (or no GL) it runs the null backend: the same plan and
/// statistics, nothing drawn.
class RenderSystem : public EngineSystem {
public:
    /// Registers with the current Runtime, when there is one. The window must outlive this.
    explicit RenderSystem(Window* window = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// The most recently created render system that still exists, or null.
    static RenderSystem* current();

    /// Frame hook: builds and draws the frame.
    void Render() override { RenderFrame(); }
    void RenderFrame();

    /// Draws the current state again and writes it as a PNG; false (and logged) without a
    /// GPU or when the file cannot be written.
    bool SaveScreenshot(const std::string& pngPath);
    /// Draws the current state again and reads it back, bottom row first.
    bool CapturePixels(std::vector<uint8_t>& rgba, glm::ivec2& size);

    /// UI drawn over the world, lowest order() first; a layer must be removed before it dies.
    void AddUiLayer(UiLayer* layer);
    void RemoveUiLayer(UiLayer* layer);

    bool hasGpu() const { return _backend->hasGpu(); }
    glm::ivec2 targetSize() const { return _backend->targetSize(); }
    const RenderStats& stats() const { return _stats; }
    /// The last frame's plan: its batches in drawing order (tests, tools).
    const FramePlan& lastFrame() const { return _plan; }

private:
    void BuildPlan();
    void BuildCamera(class Camera& camera);

    std::unique_ptr<RenderBackend> _backend;
    std::vector<UiLayer*> _uiLayers;
    std::vector<std::unique_ptr<UiDrawList>> _uiLists;
    FramePlan _plan;
    RenderStats _stats;
    bool _registered = false;

    struct OpaqueItem;
    struct TransparentItem;
    std::vector<OpaqueItem> _opaque;
    std::vector<TransparentItem> _transparent;
};

}  // namespace engine
