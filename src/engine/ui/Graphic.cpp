/*
 * Caches a mesh for each graphic and merges meshes into one draw list. Mesh calls Populate again
 * only when the look, placement, rect or colour has changed; AppendMesh then moves the vertices to
 * screen space and batches them by texture and clip. Enabled graphics are also listed in a shared
 * registry.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutElement.h"

namespace engine::ui {

// Compares only with the last part, which preserves drawing order: textures A, B, A make three
// parts. Parts beyond _used keep their buffers and are emptied when taken again.
UiMesh::Part& UiMesh::PartFor(const Texture* texture) {
    if (_used > 0 && _parts[_used - 1].texture == texture) return _parts[_used - 1];
    if (_used == _parts.size()) _parts.emplace_back();
    Part& p = _parts[_used++];
    p.texture = texture;
    p.vertices.clear();
    p.indices.clear();
    return p;
}

void UiMesh::AddQuad(const Texture* texture, const glm::vec2 pos[4], const glm::vec2 uv[4],
                     const glm::vec4& color) {
    Part& p = PartFor(texture);
    uint32_t base = static_cast<uint32_t>(p.vertices.size());
    for (int i = 0; i < 4; ++i) p.vertices.push_back({pos[i], uv[i], color});
    // Two triangles share the diagonal from corner 0 to corner 2, so the corners must be given in
    // order around the edge.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) p.indices.push_back(base + i);
}

void UiMesh::AddTriangle(const Texture* texture, const glm::vec2 pos[3], const glm::vec2 uv[3],
                         const glm::vec4& color) {
    Part& p = PartFor(texture);
    uint32_t base = static_cast<uint32_t>(p.vertices.size());
    for (int i = 0; i < 3; ++i) p.vertices.push_back({pos[i], uv[i], color});
    for (uint32_t i : {0u, 1u, 2u}) p.indices.push_back(base + i);
}

void AppendMesh(UiDrawList& out, const UiMesh& mesh, const glm::mat4& toScreen, float alpha,
                const glm::ivec4& clip) {
    for (const UiMesh::Part& part : mesh.parts()) {
        if (part.indices.empty()) continue;
        // A new command starts only when texture or clip differs from the last one. It records the
        // current index count as its start, so it must be added before this part's indices.
        if (out.commands.empty() || out.commands.back().texture != part.texture ||
            out.commands.back().clip != clip)
            out.commands.push_back({part.texture, clip, static_cast<uint32_t>(out.indices.size()), 0});
        uint32_t base = static_cast<uint32_t>(out.vertices.size());
        for (const UiVertex& v : part.vertices) {
            glm::vec4 p = toScreen * glm::vec4(v.position, 0.0f, 1.0f);
            glm::vec4 c = v.color;
            c.a *= alpha;
            out.vertices.push_back({glm::vec2(p), v.uv, c});
        }
        for (uint32_t i : part.indices) out.indices.push_back(base + i);
        out.commands.back().indexCount += static_cast<uint32_t>(part.indices.size());
    }
}

namespace {
std::vector<Graphic*>& Registry() {
    static std::vector<Graphic*> graphics;
    return graphics;
}
}  // namespace

const std::vector<Graphic*>& Graphic::AllGraphics() {
    return Registry();
}

void Graphic::OnEnable() {
    auto& r = Registry();
    _registryIndex = r.size();
    r.push_back(this);
    _meshDirty = true;
    MarkLayoutOf(*this);
}

void Graphic::OnDisable() {
    auto& r = Registry();
    // Moves the last entry into the gap, so removal takes constant time but the registry keeps no
    // order. After the index becomes SIZE_MAX, a second disable fails this test and removes
    // nothing.
    if (_registryIndex < r.size() && r[_registryIndex] == this) {
        r[_registryIndex] = r.back();
        r[_registryIndex]->_registryIndex = _registryIndex;
        r.pop_back();
    }
    _registryIndex = SIZE_MAX;
    MarkLayoutOf(*this);
}

void Graphic::CheckLook() {
    if (!LookChanged()) return;
    _meshDirty = true;
    MarkLayoutOf(*this);
}

const UiMesh& Graphic::Mesh() {
    // Looks are checked once a frame before layout; a change made after that still shows now.
    CheckLook();
    Rect r = rectTransform()->rect();
    // Called outside the condition, so short-circuit evaluation cannot skip it when the mesh is
    // already dirty.
    bool placed = PlacementChanged();
    if (_meshDirty || placed || r.x != _builtRect.x || r.y != _builtRect.y || r.width != _builtRect.width ||
        r.height != _builtRect.height || color != _builtColor) {
        _mesh.Clear();
        Populate(_mesh);
        _builtRect = r;
        _builtColor = color;
        _meshDirty = false;
        ++_meshBuilds;
    }
    return _mesh;
}

RectTransform* Graphic::rectTransform() const {
    return RectOf(gameObject());
}

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

bool Graphic::Raycast(glm::vec2 screenPoint) const {
    return rectTransform()->ContainsScreenPoint(screenPoint);
}

float Graphic::pixelScale() const {
    const glm::mat4& m = transform().localToWorldMatrix();
    float sx = glm::length(glm::vec3(m[0])), sy = glm::length(glm::vec3(m[1]));
    // The geometric mean of both axis scales: 2 by 8 gives 4. A collapsed or non-finite transform
    // falls back to 1, so callers never get zero.
    float s = std::sqrt(std::abs(sx * sy));
    return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

}  // namespace engine::ui
