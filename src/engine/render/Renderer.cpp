/*
 * Keeps a renderer's materials, its place in the live list and its cached world pose. Each
 * material slot has a flag saying whether this renderer owns the material there: the shared
 * setters clear it, and the owning getters clone the slot once and set it. The pose is rebuilt on
 * demand, when the transform's version or the caller's revision has moved.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace engine {

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
    static const std::shared_ptr<Material> none;
    return _materials.empty() ? none : _materials.front();
}

// _owned must stay as long as _materials, since both are read with one index. Slots past the first
// are left alone.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (_materials.empty()) {
        _materials.push_back(std::move(material));
        _owned.push_back(false);
    } else {
        _materials[0] = std::move(material);
        _owned[0] = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
    _owned.assign(_materials.size(), false);
}

const std::shared_ptr<Material>& Renderer::material() {
    if (!_materials.empty() && _materials[0] && !_owned[0]) {
        _materials[0] = _materials[0]->Clone();
        _owned[0] = true;
    }
    return sharedMaterial();
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (size_t i = 0; i < _materials.size(); ++i)
        if (_materials[i] && !_owned[i]) {
            _materials[i] = _materials[i]->Clone();
            _owned[i] = true;
        }
    return _materials;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    // A later material() call makes no clone, so edits reach the very object passed in.
    _owned[0] = true;
}

Renderer::~Renderer() {
    LiveList<Renderer>::Remove(this, _liveSlot);
}

void Renderer::OnEnable() {
    LiveList<Renderer>::Add(this, _liveSlot);
}
void Renderer::OnDisable() {
    LiveList<Renderer>::Remove(this, _liveSlot);
}

const Renderer::Pose& Renderer::pose(const Bounds& local, uint32_t localRevision) {
    const Transform& t = transform();
    if (t.version() != _poseVersion || localRevision != _poseRevision) {
        _poseVersion = t.version();
        _poseRevision = localRevision;
        _pose.world = t.localToWorldMatrix();
        glm::mat3 m(_pose.world);
        float det = glm::determinant(m);
        // The inverse transpose keeps normals perpendicular under uneven scale. A flattened matrix
        // (z scale 0, so det 0) has no inverse and gets the identity.
        _pose.normal = std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(m)) : glm::mat3(1.0f);
        _pose.bounds = local.Transformed(_pose.world);
    }
    return _pose;
}

}  // namespace engine
