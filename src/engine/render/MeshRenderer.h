#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

/// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }
    const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }

private:
    std::shared_ptr<Mesh> _mesh;
};

/// Draws its object's MeshFilter mesh; submesh i uses material i (submeshes without a
/// material are not drawn).
class MeshRenderer : public Renderer {
public:
    MeshRenderer() { _kind = Kind::Mesh; }
    /// The filter's mesh, or null.
    Mesh* mesh();
    Bounds worldBounds() override;

private:
    Ref<MeshFilter> _filter;
};

}  // namespace engine
