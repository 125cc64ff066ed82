/*
 * Finds the mesh to draw through the object's MeshFilter, keeping the filter found for later
 * calls, and derives world bounds from that mesh.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

Mesh* MeshRenderer::mesh() {
    MeshFilter* f = _filter.Get();
    if (!f) {
        f = gameObject().GetComponent<MeshFilter>();
        _filter = f;
    }
    return f ? f->mesh().get() : nullptr;
}

Bounds MeshRenderer::worldBounds() {
    Mesh* m = mesh();
    if (!m) return {transform().position(), glm::vec3(0.0f)};
    return pose(m->bounds(), m->revision()).bounds;
}

}  // namespace engine
