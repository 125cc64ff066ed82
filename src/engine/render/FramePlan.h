#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Camera.h"

namespace engine {

class Mesh;
class Material;
class Texture;
struct UiDrawList;

/// Per-instance data of an instanced mesh draw.
struct InstanceData {
    glm::mat4 model;
    glm::vec3 normal0, normal1, normal2;  // columns of the normal matrix
};

/// One draw call: `instanceCount` copies of a submesh with one material.
struct MeshBatch {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

/// World-space vertex of sprites and particles.
struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    uint32_t color;  // RGBA8, red in the lowest byte
};

/// One draw call of camera-facing or sprite quads sharing a material and texture.
struct QuadBatch {
    const Material* material = nullptr;
    const Texture* texture = nullptr;
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
};

struct DrawStep {
    enum Kind : uint8_t { Mesh, Quads } kind;
    uint32_t index;  // into meshBatches or quadBatches
};

struct CameraPass {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::ivec4 viewport{0};  // x, y, width, height in pixels
    CameraClearFlags clear = CameraClearFlags::SolidColor;
    glm::vec4 background{0.0f};
    glm::vec4 skyTop{0.0f};
    glm::vec4 skyBottom{0.0f};
    uint32_t firstStep = 0;
    uint32_t stepCount = 0;
    uint32_t opaqueSteps = 0;  // the first steps are opaque; the sky goes in after them
};

struct LightData {
    glm::vec3 direction;  // direction the light travels
    glm::vec3 color;      // colour times intensity
};

/// Everything one frame draws, built without touching the GPU (so the null backend counts the
/// same draw calls the GL backend makes).
struct FramePlan {
    glm::ivec2 target{0};
    std::vector<CameraPass> passes;
    std::vector<DrawStep> steps;
    std::vector<MeshBatch> meshBatches;
    std::vector<InstanceData> instances;
    std::vector<QuadBatch> quadBatches;
    std::vector<QuadVertex> quadVertices;  // four per quad
    std::vector<LightData> lights;
    glm::vec3 ambientSky{0.0f};
    glm::vec3 ambientGround{0.0f};
    std::vector<const UiDrawList*> ui;  // in drawing order
    /// Unless `redrawAll`, only these rectangles (x, y, width, height in pixels) differ from the
    /// frame drawn before; a backend that keeps its last frame may redraw just them.
    bool redrawAll = true;
    std::vector<glm::ivec4> damage;
    /// With `damage`: the screen rectangle each step may draw into (indexed like `steps`) and each
    /// UI command's (lists in order), so redrawing one rectangle skips the draws that cannot reach
    /// it. Every draw costs vertex work however small its scissor, so this is most of a part's cost.
    std::vector<glm::ivec4> stepBounds;
    std::vector<glm::ivec4> uiBounds;

    void Clear() {
        redrawAll = true;
        damage.clear();
        stepBounds.clear();
        uiBounds.clear();
        passes.clear();
        steps.clear();
        meshBatches.clear();
        instances.clear();
        quadBatches.clear();
        quadVertices.clear();
        lights.clear();
        ui.clear();
    }
};

/// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;  // every call below
    int meshBatches = 0;
    int quadBatches = 0;
    int uiCommands = 0;
    int skyDraws = 0;
    int cameras = 0;
    int instances = 0;  // mesh instances drawn
    int quads = 0;      // sprite and particle quads drawn
    int64_t triangles = 0;
};

/// Draws a frame plan. The GL backend draws; the null backend only keeps the books.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool hasGpu() const = 0;
    virtual glm::ivec2 targetSize() const = 0;
    virtual void Draw(const FramePlan& plan) = 0;
    /// Makes the frames drawn next also draw each pipeline state once where their own clear will
    /// cover it, so a later first use compiles nothing. Nothing without a GPU.
    virtual void WarmUp() {}
    /// Whether warm-up draws are still waiting for frames.
    virtual bool warmingUp() const { return false; }
    /// Reads the target back as RGBA8 rows, bottom row first. False without a GPU.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) { return false; }
};

}  // namespace engine
