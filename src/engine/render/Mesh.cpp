/*
 * Builds primitive shapes as vertex and index lists, and works out a mesh's bounds from its
 * vertices. A shape function fills a Builder with vertices that already carry normals, joins them
 * into triangles by index, and ends with Done, which calls MarkChanged. Code that edits vertices
 * directly has to call MarkChanged itself, or the bounds stay stale. Shapes are centred on the
 * origin, and points are repeated where normals or texture coordinates differ.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/render/GpuResources.h"

namespace engine {

Bounds Bounds::Transformed(const glm::mat4& m) const {
    glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    glm::vec3 e(0.0f);
    // Absolute matrix entries give the half size of the axis-aligned box around the transformed
    // one. A quarter turn about y takes extents (1, 2, 3) to (3, 2, 1); without abs, negative
    // entries would shrink the box.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) e[row] += std::abs(m[col][row]) * extents[col];
    return {c, e};
}

Mesh::~Mesh() {
    // Makes no GL call here, so a mesh may die with no context current. Release ignores a zero
    // handle or context.
    GpuResources::Release(GpuResources::Kind::Mesh, gpuHandle, gpuContext);
}

SubMesh Mesh::subMesh(int index) const {
    // With no submeshes the whole index list counts as one, whatever index is passed.
    if (submeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
    if (index < 0 || index >= static_cast<int>(submeshes.size())) return {};
    return submeshes[static_cast<size_t>(index)];
}

void Mesh::MarkChanged() {
    if (vertices.empty()) {
        _bounds = {};
    } else {
        // Starts from the first vertex rather than zero, so a mesh lying away from the origin does
        // not get bounds stretched to include it.
        glm::vec3 lo(vertices[0].position), hi(lo);
        for (const auto& v : vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        _bounds = Bounds::FromMinMax(lo, hi);
    }
    ++_revision;
}

namespace {

constexpr float kPi = glm::pi<float>();

struct Builder {
    std::shared_ptr<Mesh> mesh;
    explicit Builder(const char* name) : mesh(std::make_shared<Mesh>(name)) {}

    uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        mesh->vertices.push_back({p, n, uv});
        return static_cast<uint32_t>(mesh->vertices.size() - 1);
    }
    // Orients each triangle by its vertex normals, so generators need not track winding.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = mesh->vertices;
        // The cross product shows which way a, b, c face. If it opposes the summed normals,
        // swapping b and c turns the triangle round, so vertices need their final normals before
        // they are joined. A zero-area triangle keeps its order.
        glm::vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        glm::vec3 n = v[a].normal + v[b].normal + v[c].normal;
        if (glm::dot(face, n) < 0.0f) std::swap(b, c);
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
    }
    void QuadIdx(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    std::shared_ptr<Mesh> Done() {
        mesh->MarkChanged();
        return mesh;
    }
};

// One face of a (rounded) box: a grid in the face's (u, v) axes, each point pushed onto the
// rounded surface. Each face carries the 45 degrees of every edge arc nearest to it.
void RoundedFace(Builder& b, const glm::vec3& half, float r, int seg, int axis, float sign) {
    int ua = (axis + 1) % 3, va = (axis + 2) % 3;
    auto coords = [&](float h) {
        std::vector<float> c;
        float inner = h - r;
        if (r > 0.0f && seg > 0) {
            // Tangent spacing gives equal angles once points are pushed onto the arc. With h = 1,
            // r = 0.5 and seg = 2, the coordinates are -1, -0.707, -0.5, 0.5, 0.707, 1.
            for (int i = seg; i >= 1; --i) c.push_back(-inner - r * std::tan(kPi * 0.25f * i / seg));
        }
        c.push_back(-inner);
        // When the radius uses up the half size, -inner and inner meet at zero; adding both would
        // make a strip of zero-width quads.
        if (inner > 1e-6f) c.push_back(inner);
        if (r > 0.0f && seg > 0) {
            for (int i = 1; i <= seg; ++i) c.push_back(inner + r * std::tan(kPi * 0.25f * i / seg));
        }
        return c;
    };
    std::vector<float> us = coords(half[ua]), vs = coords(half[va]);
    glm::vec3 innerHalf = half - glm::vec3(r);
    uint32_t base = static_cast<uint32_t>(b.mesh->vertices.size());
    for (float v : vs) {
        for (float u : us) {
            glm::vec3 p(0.0f);
            p[axis] = sign * half[axis];
            p[ua] = u;
            p[va] = v;
            // The nearest point of the inner box is the centre of the rounding here. On the flat
            // part the offset d runs straight along the axis, so the point stays put; near edges
            // and corners it tilts, giving both normal and position.
            glm::vec3 inner = glm::clamp(p, -innerHalf, innerHalf);
            glm::vec3 d = p - inner;
            glm::vec3 n(0.0f);
            n[axis] = sign;
            if (r > 0.0f && glm::dot(d, d) > 1e-12f) n = glm::normalize(d);
            glm::vec3 pos = r > 0.0f ? inner + n * r : p;
            // Taken from the grid position before rounding, so the coordinates still run from 0 to
            // 1 across the face.
            glm::vec2 uv((u / half[ua]) * 0.5f + 0.5f, (v / half[va]) * 0.5f + 0.5f);
            if (sign < 0.0f) uv.x = 1.0f - uv.x;
            b.Vertex(pos, n, uv);
        }
    }
    uint32_t nu = static_cast<uint32_t>(us.size()), nv = static_cast<uint32_t>(vs.size());
    for (uint32_t j = 0; j + 1 < nv; ++j)
        for (uint32_t i = 0; i + 1 < nu; ++i) {
            // Vertices were added row by row, nu to a row, so a + nu is the neighbour in the next
            // row. The base offset skips the faces built earlier.
            uint32_t a = base + j * nu + i;
            b.QuadIdx(a, a + 1, a + 1 + nu, a + nu);
        }
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Box(const glm::vec3& size) {
    Builder b("Box");
    // Zero radius leaves two coordinates per direction, so a box has 6 x 4 = 24 vertices and its
    // edges stay sharp.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) RoundedFace(b, size * 0.5f, 0.0f, 0, axis, sign);
    return b.Done();
}

std::shared_ptr<Mesh> Mesh::RoundedBox(const glm::vec3& size, float radius, int segments) {
    // The minimum keeps the divisions by half size in RoundedFace away from zero.
    glm::vec3 half = glm::max(size * 0.5f, glm::vec3(1e-4f));
    // A radius beyond the smallest half size would make the inner box negative. Size (2, 1, 4)
    // with radius 0.8 gets 0.5.
    float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    segments = std::clamp(segments, 1, 16);
    Builder b("RoundedBox");
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) RoundedFace(b, half, r, segments, axis, sign);
    return b.Done();
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::clamp(segments, 3, 256);
    Builder b("Cylinder");
    float h = height * 0.5f;
    // Runs one step past the last segment: the seam is stored twice, with u = 0 and u = 1, so the
    // texture does not run backwards across the final quad. Bottom vertices get even indices and
    // top ones odd.
    for (int i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) / segments, a = t * 2.0f * kPi;
        glm::vec3 n(std::cos(a), 0.0f, std::sin(a));
        b.Vertex(n * radius + glm::vec3(0, -h, 0), n, {t, 0.0f});
        b.Vertex(n * radius + glm::vec3(0, h, 0), n, {t, 1.0f});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
        b.QuadIdx(2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1);
    // The caps need their own rim vertices because their normals point along y, not outwards.
    for (float sign : {1.0f, -1.0f}) {
        glm::vec3 n(0, sign, 0);
        uint32_t centre = b.Vertex({0, sign * h, 0}, n, {0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            float a = static_cast<float>(i) / segments * 2.0f * kPi;
            b.Vertex({std::cos(a) * radius, sign * h, std::sin(a) * radius}, n,
                     {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
            b.Triangle(centre, centre + 1 + i, centre + 2 + i);
    }
    return b.Done();
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
    segments = std::clamp(segments, 3, 256);
    Builder b("Cone");
    float h = height * 0.5f;
    // The side normal leans up by radius over height: radius 1 and height 2 give (cos a, 0.5, sin
    // a) before normalizing.
    float slope = height > 0.0f ? radius / height : 0.0f;
    for (int i = 0; i < segments; ++i) {
        float a0 = static_cast<float>(i) / segments * 2.0f * kPi,
              a1 = static_cast<float>(i + 1) / segments * 2.0f * kPi;
        float am = (a0 + a1) * 0.5f;
        auto normal = [&](float a) { return glm::normalize(glm::vec3(std::cos(a), slope, std::sin(a))); };
        uint32_t p0 =
            b.Vertex({std::cos(a0) * radius, -h, std::sin(a0) * radius}, normal(a0), {a0 / (2 * kPi), 0});
        uint32_t p1 =
            b.Vertex({std::cos(a1) * radius, -h, std::sin(a1) * radius}, normal(a1), {a1 / (2 * kPi), 0});
        // The tip has no single normal, so each side triangle gets its own tip vertex, with the
        // normal of its middle angle.
        uint32_t tip = b.Vertex({0, h, 0}, normal(am), {am / (2 * kPi), 1});
        b.Triangle(p0, p1, tip);
    }
    glm::vec3 down(0, -1, 0);
    uint32_t centre = b.Vertex({0, -h, 0}, down, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
        float a = static_cast<float>(i) / segments * 2.0f * kPi;
        b.Vertex({std::cos(a) * radius, -h, std::sin(a) * radius}, down,
                 {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
        b.Triangle(centre, centre + 1 + i, centre + 2 + i);
    return b.Done();
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    segments = std::clamp(segments, 3, 256);
    rings = std::clamp(rings, 2, 256);
    Builder b("Sphere");
    for (int j = 0; j <= rings; ++j) {
        float v = static_cast<float>(j) / rings, phi = v * kPi;
        for (int i = 0; i <= segments; ++i) {
            float u = static_cast<float>(i) / segments, theta = u * 2.0f * kPi;
            // The minus sign puts ring 0 at the bottom pole, so v grows upwards.
            glm::vec3 n(std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta));
            b.Vertex(n * radius, n, {u, v});
        }
    }
    uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(rings); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
            uint32_t a = j * row + i;
            // A pole row has its vertices at one point, so one triangle of each quad there would
            // have no area and is skipped. With 8 segments and 4 rings that leaves 8 + 16 + 16 + 8
            // = 48 triangles.
            if (j > 0) b.Triangle(a, a + 1, a + row + 1);
            if (j + 1 < static_cast<uint32_t>(rings)) b.Triangle(a, a + row + 1, a + row);
        }
    return b.Done();
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int subdivisions) {
    // At 256 subdivisions the grid has 257 x 257 = 66049 vertices, too many for 16-bit indices.
    subdivisions = std::clamp(subdivisions, 1, 256);
    Builder b("Plane");
    glm::vec3 up(0, 1, 0);
    uint32_t n = static_cast<uint32_t>(subdivisions + 1);
    for (uint32_t j = 0; j < n; ++j)
        for (uint32_t i = 0; i < n; ++i) {
            float u = static_cast<float>(i) / subdivisions, v = static_cast<float>(j) / subdivisions;
            b.Vertex({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, up, {u, v});
        }
    for (uint32_t j = 0; j + 1 < n; ++j)
        for (uint32_t i = 0; i + 1 < n; ++i) {
            uint32_t a = j * n + i;
            b.QuadIdx(a, a + 1, a + 1 + n, a + n);
        }
    return b.Done();
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
    Builder b("Quad");
    // The quad faces -z, and Triangle winds both halves to match this normal.
    glm::vec3 n(0, 0, -1);
    float w = width * 0.5f, h = height * 0.5f;
    uint32_t a = b.Vertex({-w, -h, 0}, n, {0, 0});
    uint32_t c = b.Vertex({w, -h, 0}, n, {1, 0});
    uint32_t d = b.Vertex({w, h, 0}, n, {1, 1});
    uint32_t e = b.Vertex({-w, h, 0}, n, {0, 1});
    b.QuadIdx(a, c, d, e);
    return b.Done();
}

}  // namespace engine
