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

class Light;
class Window;

/// Draws every enabled camera's view of the world, then the UI layers, once per frame.
/// Opaque meshes sharing a mesh and material become one instanced call; transparent things
/// (transparent meshes, sprites, particles) are sorted back to front and merged where neighbours
/// share a material. With no window (or no GL) it runs the null backend: the frame hook builds
/// no plan (nothing would see it), while RenderFrame() still builds the same plan and statistics.
/// A frame whose plan matches the last drawn one is not drawn again, so a still screen costs
/// no GPU work; the window is then not presented either (see drewLastFrame()). A frame where
/// only a few things changed redraws just the rectangles around them (FramePlan::damage).
class RenderSystem : public EngineSystem {
public:
    /// Registers with the current Runtime, when there is one. The window must outlive this.
    explicit RenderSystem(Window* window = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// The most recently created render system that still exists, or null.
    static RenderSystem* current();

    /// Frame hook: builds and draws the frame when something on screen changed; nothing headless.
    void Render() override;
    /// Builds and draws the frame now, changed or not (tests, tools, screenshots).
    void RenderFrame();
    /// Whether the last frame hook drew; when false the window's back buffer holds nothing new.
    bool drewLastFrame() const { return _drewLastFrame; }
    /// Draws the next frame even when it looks unchanged (the window was exposed or resized).
    void RequestRedraw() { _redrawRequested = true; }
    /// Lets a screen that only shows small ambient animations (a glow, a blinking label) be drawn
    /// on every `stride`-th frame: once half a second of drawn frames changed only in small parts
    /// and no input came for as long. Input, a held touch or a large change draws at once. 1 (the
    /// default) draws every changed frame; a window's loop turns it up, tests keep it.
    void SetQuietStride(int stride) { _quietStride = stride > 1 ? stride : 1; }
    /// Whether frames are being drawn at the quiet rate (tests, tools).
    bool quiet() const;

    /// Draws the current state again and writes it as a PNG; false (and logged) without a
    /// GPU or when the file cannot be written.
    bool SaveScreenshot(const std::string& pngPath);
    /// Draws the current state again and reads it back, bottom row first.
    bool CapturePixels(std::vector<uint8_t>& rgba, glm::ivec2& size);
    /// Reads back what the last drawn frame left on the target, without drawing (tests).
    bool ReadShownPixels(std::vector<uint8_t>& rgba, glm::ivec2& size);

    /// UI drawn over the world, lowest order() first; a layer must be removed before it dies.
    void AddUiLayer(UiLayer* layer);
    void RemoveUiLayer(UiLayer* layer);

    /// Spreads a first use of every pipeline state over the next drawn frames, out of sight, so
    /// a screen shown after them compiles no shaders in its first frame (call behind a wait).
    void WarmUpPipelines() { _backend->WarmUp(); }
    bool warmingUp() const { return _backend->warmingUp(); }

    bool hasGpu() const { return _backend->hasGpu(); }
    glm::ivec2 targetSize() const { return _backend->targetSize(); }
    const RenderStats& stats() const { return _stats; }
    /// The last frame's plan: its batches in drawing order (tests, tools).
    const FramePlan& lastFrame() const { return _plan; }

private:
    void BuildPlan();
    /// Draws the plan, telling the backend which part differs from the frame drawn before.
    void Submit(bool everything);
    /// Counts frames without input: a touch, a held or pressed button or key, or a moved mouse.
    void NoteInput();
    struct DrawnFrame;
    std::unique_ptr<DrawnFrame> _drawn;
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
    // Per-frame scratch, kept so a warm frame allocates nothing.
    std::vector<const Light*> _lights;
    std::vector<Camera*> _cameras;
    std::vector<UiLayer*> _layers;
    std::vector<std::pair<float, uint32_t>> _depthOrder;
    uint64_t _lastSignature = 0;
    bool _haveSignature = false;
    bool _redrawRequested = false;
    bool _drewLastFrame = false;
    // A scene load was about to show at the last frame's render, over this active scene.
    bool _loadWasShowing = false;
    const class Scene* _activeAtLastRender = nullptr;
    // The quiet rate: after this many frames of small changes and no input.
    static constexpr int kQuietAfter = 30;
    int _quietStride = 1;
    int _smallRun = 0;  // drawn frames in a row that changed only in parts
    int _framesSinceInput = 0;
    int _framesSinceDraw = 0;
    glm::vec2 _lastMouse{0.0f};
};

}  // namespace engine
