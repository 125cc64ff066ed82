#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Texture;

/// Vertex of screen-space UI geometry, in drawable pixels with the origin at the bottom left.
struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;  // straight (not premultiplied) RGBA
};

/// A run of indices drawn with one texture and one scissor rectangle.
struct UiDrawCommand {
    const Texture* texture = nullptr;  // null: plain colour
    glm::ivec4 clip{0, 0, -1, -1};     // x, y, width, height in pixels; negative width: no clipping
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/// What the UI hands the renderer each frame: geometry in painter's order.
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    /// Appends a quad (corners counter-clockwise from bottom-left), merging with the last command
    /// when texture and clip match.
    void AddQuad(const glm::vec2 corners[4], const glm::vec2 uvs[4], const glm::vec4& color,
                 const Texture* texture, const glm::ivec4& clip) {
        if (commands.empty() || commands.back().texture != texture || commands.back().clip != clip)
            commands.push_back({texture, clip, static_cast<uint32_t>(indices.size()), 0});
        uint32_t base = static_cast<uint32_t>(vertices.size());
        for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
        commands.back().indexCount += 6;
    }
};

/// Something that draws UI over the 3D world (the canvas system, the developer overlay).
/// The renderer calls every registered layer after the world, lowest order first.
class UiLayer {
public:
    virtual ~UiLayer() = default;
    virtual int order() const { return 0; }
    virtual void BuildDrawList(UiDrawList& out, glm::ivec2 drawableSize) = 0;
};

}  // namespace engine
