#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

class Material;

/// Base of everything drawn in the world: its materials, sorting order and cached world pose.
class Renderer : public Component {
public:
    ~Renderer() override;
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    /// This renderer's own copy of its first material, made on first call, so edits reach no
    /// other renderer. Null when the renderer has no material.
    const std::shared_ptr<Material>& material();
    /// Own copies of every material (made on first call).
    const std::vector<std::shared_ptr<Material>>& materials();
    /// Same as SetSharedMaterial; the material given becomes this renderer's own.
    void SetMaterial(std::shared_ptr<Material> material);

    /// Among transparent things, lower orders draw first (under higher ones).
    int sortingOrder = 0;

    /// World-space box around what this renderer draws (empty box when it draws nothing).
    virtual Bounds worldBounds() = 0;

    void OnEnable() override;
    void OnDisable() override;

    /// World matrix and normal matrix, recomputed only when the transform or mesh changed.
    struct Pose {
        glm::mat4 world{1.0f};
        glm::mat3 normal{1.0f};
        Bounds bounds;
    };
    const Pose& pose(const Bounds& local, uint32_t localRevision);
    /// The pose as last computed by pose() or worldBounds().
    const Pose& cachedPose() const { return _pose; }

    static const std::vector<Renderer*>& all() { return LiveList<Renderer>::items(); }

    /// What the renderer gathers it as, so the per-frame loop needs no type tests.
    enum class Kind : uint8_t { Other, Mesh, Sprite };
    Kind kind() const { return _kind; }

protected:
    Kind _kind = Kind::Other;

private:
    friend class LiveList<Renderer>;
    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<bool> _owned;
    Pose _pose;
    uint32_t _poseVersion = 0;
    uint32_t _poseRevision = 0;
    int _liveSlot = -1;
};

}  // namespace engine
