#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Canvas;

/// Geometry of one graphic in its local rectangle space, grouped by texture.
class UiMesh {
public:
    struct Part {
        const Texture* texture = nullptr;
        std::vector<UiVertex> vertices;
        std::vector<uint32_t> indices;
    };

    /// Empties the mesh but keeps every buffer's capacity, so a mesh rebuilt each frame stops allocating.
    void Clear() { _used = 0; }
    /// Corners counter-clockwise from bottom-left.
    void AddQuad(const Texture* texture, const glm::vec2 pos[4], const glm::vec2 uv[4],
                 const glm::vec4& color);
    void AddTriangle(const Texture* texture, const glm::vec2 pos[3], const glm::vec2 uv[3],
                     const glm::vec4& color);
    std::span<const Part> parts() const { return {_parts.data(), _used}; }
    bool empty() const { return _used == 0; }

private:
    Part& PartFor(const Texture* texture);
    std::vector<Part> _parts;  // the first _used are live; the rest keep their buffers for reuse
    size_t _used = 0;
};

/// Appends a local-space mesh to a draw list: positions through `toScreen`, alpha multiplied,
/// one command per texture and clip (merged with the previous command when they match).
void AppendMesh(UiDrawList& out, const UiMesh& mesh, const glm::mat4& toScreen, float alpha,
                const glm::ivec4& clip);

/// Something drawn on a canvas. Hit tests use its rectangle unless a subclass narrows it.
class Graphic : public Component {
public:
    /// Straight RGBA tint.
    glm::vec4 color{1.0f};
    /// When false the graphic never stops a pointer.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    /// Builds the geometry in local rectangle space.
    virtual void Populate(UiMesh& mesh) = 0;
    /// Whether a screen point hits this graphic; the rectangle by default.
    virtual bool Raycast(glm::vec2 screenPoint) const;
    void SetAlpha(float a) { color.a = a; }
    /// Pixels per reference unit where it is drawn (text renders glyphs at this density).
    float pixelScale() const;

    /// The geometry, built again only when the rectangle, the colour or the look changed.
    const UiMesh& Mesh();
    /// Forces the next Mesh() to build again (for looks a subclass cannot compare).
    void SetMeshDirty() { _meshDirty = true; }
    /// Times the geometry was built (tests, tools).
    uint64_t meshBuilds() const { return _meshBuilds; }
    /// Notices a changed look since the last call: the mesh is rebuilt, and the layout of this
    /// object and its parent runs again (a text or a sprite changes preferred sizes).
    void CheckLook();

    /// Every enabled graphic (the UI system checks their looks once a frame).
    static const std::vector<Graphic*>& AllGraphics();
    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Compares what the mesh is built from (beyond rectangle and colour) with the last call
    /// and records it; true when it differs. Graphics that cannot tell rebuild every time.
    virtual bool LookChanged() { return true; }
    /// What the built mesh also depends on where it is drawn (text: its pixel density).
    virtual bool PlacementChanged() { return false; }

private:
    UiMesh _mesh;
    Rect _builtRect;
    glm::vec4 _builtColor{0.0f};
    bool _meshDirty = true;
    uint64_t _meshBuilds = 0;
    size_t _registryIndex = SIZE_MAX;
};

}  // namespace engine::ui
