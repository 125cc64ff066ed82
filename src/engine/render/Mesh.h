#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Axis-aligned box given by centre and half extents.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool Contains(const glm::vec3& p) const {
        glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    /// The box around this box after an affine transform.
    Bounds Transformed(const glm::mat4& m) const;
};

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

/// A range of the index buffer drawn with one material.
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/// Triangle mesh kept on the CPU; the GL backend uploads it on first use and after MarkChanged.
/// Front faces wind counter-clockwise seen from outside (the backend accounts for the
/// left-handed world).
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : _name(std::move(name)) {}
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& name() const { return _name; }
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    /// Empty means one submesh over every index.
    std::vector<SubMesh> submeshes;

    int subMeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
    SubMesh subMesh(int index) const;
    /// Call after editing vertices or indices: recomputes bounds and schedules a re-upload.
    void MarkChanged();
    const Bounds& bounds() const { return _bounds; }
    uint32_t revision() const { return _revision; }
    size_t triangleCount() const { return indices.size() / 3; }

    // Procedural shapes, centred on the origin. Sizes are full sizes, not half sizes.
    static std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1.0f));
    /// A box whose edges and corners are rounded with `radius` (clamped to half the smallest side).
    static std::shared_ptr<Mesh> RoundedBox(const glm::vec3& size, float radius, int segments = 4);
    /// Upright along y, with caps.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
    /// Base at y = -height/2, apex at +height/2.
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    /// In the xz plane facing +y.
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1);
    /// In the xy plane facing -z (towards a camera that looks along +z).
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);

    /// Backend-owned handle (0: not uploaded); see GpuResources.
    mutable uint32_t gpuHandle = 0;
    mutable uint32_t gpuRevision = 0;
    mutable uint32_t gpuContext = 0;

private:
    std::string _name;
    Bounds _bounds;
    uint32_t _revision = 1;
};

}  // namespace engine
