/*
 * Turns the live cameras, lights, renderers, particle systems and UI layers into a FramePlan once
 * a frame and hands it to a backend. Render builds the plan, hashes it and skips the draw when the
 * hash matches the last drawn frame. Otherwise Submit compares the plan with a kept copy of the
 * last drawn one, so that small changes redraw a few rectangles and a quiet screen is drawn at a
 * lower rate. BuildCamera culls, sorts and batches what one camera sees. RenderFrame and the
 * capture calls bypass the skipping.
 */
#include "engine/render/RenderSystem.h"

#include <stb/stb_image_write.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SmallSort.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace engine {

// One submesh to draw without blending. The pointers are borrowed for the length of BuildCamera,
// and sorting on material, mesh and submesh puts items that can share an instanced call side by
// side.
struct RenderSystem::OpaqueItem {
    uint32_t materialId;
    const Material* material;
    const Mesh* mesh;
    int submesh;
    const Renderer::Pose* pose;
};

// One blended draw of one of three kinds, kept in a single list so that meshes, sprites and
// particle systems sort against each other. The fields of the other kinds stay null.
struct RenderSystem::TransparentItem {
    enum Kind : uint8_t { MeshItem, SpriteItem, ParticleItem };
    int order;
    float distance;
    // Gathering order, which breaks ties between equal distances. Without it std::sort could swap
    // two coplanar sprites from frame to frame and make them flicker.
    uint32_t seq;
    Kind kind;
    const Material* material;
    const Mesh* mesh;
    int submesh;
    const Renderer::Pose* pose;
    SpriteRenderer* sprite;
    ParticleSystem* particles;
};

namespace {

// The most recently constructed system that is still alive, or null; not an owning pointer.
RenderSystem* g_current = nullptr;

// Stands in when there is no window or no GL context, so that _backend is never null and plans can
// still be built and inspected.
class NullBackend final : public RenderBackend {
public:
    bool hasGpu() const override { return false; }
    glm::ivec2 targetSize() const override { return Camera::screenSize(); }
    void Draw(const FramePlan&) override {}
};

// Packs a colour into four bytes with red lowest and alpha highest. Clamping comes first because
// values above 1 would spill into the neighbouring channel; adding 0.5 rounds, so 0.5 becomes
// 127.5 + 0.5 = 128 and 1.0 stays 255.
uint32_t PackColor(const glm::vec4& c) {
    glm::vec4 k = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
    return static_cast<uint32_t>(k.r) | (static_cast<uint32_t>(k.g) << 8) |
           (static_cast<uint32_t>(k.b) << 16) | (static_cast<uint32_t>(k.a) << 24);
}

// The six clip planes of a view-projection matrix, with normals pointing inwards. They are not
// normalised, which is fine here because Visible looks just at the sign of a sum in which each
// term carries the same scale.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // glm indexes by column first, so the rows have to be collected across the columns. A
        // point is inside when -w <= x <= w, and likewise for y and z, which gives row 3 plus or
        // minus each of the other rows.
        glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
            r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    // Conservative test: a box is rejected when it lies wholly behind one plane, so a box near a
    // corner of the frustum may pass though it is not seen.
    bool Visible(const Bounds& b) const {
        for (const glm::vec4& p : planes) {
            glm::vec3 n(p);
            // The reach of the box along the plane normal. For the plane x >= -1 and a box centred
            // at x = -2, half extent 0.5 gives -2 + 1 + 0.5 = -0.5 and is culled, while 1.5 gives
            // 0.5 and is kept.
            float r = glm::dot(glm::abs(n), b.extents);
            if (glm::dot(n, b.center) + p.w + r < 0.0f) return false;
        }
        return true;
    }
};

// The range check must come before the shift, since shifting a 32-bit mask by a negative amount or
// by 32 and more is undefined. Layers outside 0 to 31 are therefore seen by no camera.
bool OnLayer(const Component& c, uint32_t mask) {
    int layer = c.gameObject().layer();
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

// Word-wise mixing of a byte range: far cheaper than drawing, and a changed pixel source
// changes the result with overwhelming likelihood.
struct Hasher {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    // Depends on the state so far, so the same words in another order give another hash.
    void Word(uint64_t w) {
        h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
    }
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            // memcpy rather than a cast, because the bytes need not be aligned for a 64-bit read.
            std::memcpy(&w, p + i, 8);
            Word(w);
        }
        uint64_t tail = 0;
        if (n > i) std::memcpy(&tail, p + i, n - i);  // an empty vector's data() may be null
        // Mixing in the length separates inputs that differ just in trailing zero bytes: three
        // zero bytes and four zero bytes both leave tail at 0, but hash 3 and 4.
        Word(tail ^ n);
    }
    template <typename T>
    void Vector(const std::vector<T>& v) {
        Bytes(v.data(), v.size() * sizeof(T));
    }
    void Pointer(const void* p) { Word(reinterpret_cast<uintptr_t>(p)); }
    // The pointer tells textures apart and the revision tells that the same texture got new
    // contents. A null texture adds its pointer alone.
    void TextureOf(const Texture* t) {
        Pointer(t);
        if (t) Word(t->revision());
    }
    // Hashes the fields one by one rather than the whole object, so edits in place are noticed
    // although the pointer stays the same. A property that affects the picture has to be added
    // here, or changing it will not cause a redraw.
    void MaterialOf(const Material* m) {
        Pointer(m);
        if (!m) return;
        Bytes(&m->color, sizeof m->color);
        Bytes(&m->emissionColor, sizeof m->emissionColor);
        TextureOf(m->mainTexture.get());
        Bytes(&m->textureScale, sizeof m->textureScale);
        Bytes(&m->textureOffset, sizeof m->textureOffset);
        float f[3] = {m->specular, m->shininess, m->rim};
        Bytes(f, sizeof f);
        // Blend mode in the low byte, the two flags in bits 8 and 9, so that they cannot cancel
        // each other out.
        Word(static_cast<uint64_t>(m->blend) | (uint64_t{m->doubleSided} << 8) | (uint64_t{m->unlit} << 9));
    }
};

// Condenses what decides the picture into one number. Meshes, materials and textures enter by
// pointer plus revision or fields instead of by their full data, while instances, quads, lights
// and UI geometry are hashed in full. New plan data that affects pixels must be added here too.
uint64_t PlanSignature(const FramePlan& plan) {
    Hasher h;
    h.Bytes(&plan.target, sizeof plan.target);
    for (const CameraPass& p : plan.passes) {
        h.Bytes(&p.view, sizeof p.view);
        h.Bytes(&p.projection, sizeof p.projection);
        h.Bytes(&p.viewport, sizeof p.viewport);
        h.Word(static_cast<uint64_t>(p.clear));
        h.Bytes(&p.background, sizeof p.background);
        h.Bytes(&p.skyTop, sizeof p.skyTop);
        h.Bytes(&p.skyBottom, sizeof p.skyBottom);
        h.Word((uint64_t{p.firstStep} << 40) ^ (uint64_t{p.stepCount} << 20) ^ p.opaqueSteps);
    }
    for (const DrawStep& s : plan.steps) h.Word((uint64_t{s.kind} << 32) | s.index);
    for (const MeshBatch& b : plan.meshBatches) {
        h.Pointer(b.mesh);
        // Vertex data is not hashed, so an edited mesh is noticed through its revision, which
        // MarkChanged is there to raise.
        if (b.mesh) h.Word(b.mesh->revision());
        h.MaterialOf(b.material);
        h.Word((uint64_t(uint32_t(b.submesh)) << 32) ^ (uint64_t{b.firstInstance} << 16) ^ b.instanceCount);
    }
    h.Vector(plan.instances);
    for (const QuadBatch& b : plan.quadBatches) {
        h.MaterialOf(b.material);
        h.TextureOf(b.texture);
        h.Word((uint64_t{b.firstQuad} << 32) | b.quadCount);
    }
    h.Vector(plan.quadVertices);
    h.Vector(plan.lights);
    h.Bytes(&plan.ambientSky, sizeof plan.ambientSky);
    h.Bytes(&plan.ambientGround, sizeof plan.ambientGround);
    // The lists are reused between frames at the same addresses, so their contents are hashed and
    // not their pointers.
    for (const UiDrawList* list : plan.ui) {
        h.Vector(list->vertices);
        h.Vector(list->indices);
        for (const UiDrawCommand& c : list->commands) {
            h.TextureOf(c.texture);
            h.Bytes(&c.clip, sizeof c.clip);
            h.Word((uint64_t{c.firstIndex} << 32) | c.indexCount);
        }
    }
    return h.h;
}

// Fingerprint of how a batch looks apart from where its instances are. Damage compares it with the
// value stored at the last draw, because an edited mesh or material keeps its address and would
// otherwise pass as unchanged.
uint64_t LookOf(const MeshBatch& b) {
    Hasher h;
    h.Pointer(b.mesh);
    if (b.mesh) {
        h.Word(b.mesh->revision());
        h.Word(b.mesh->indices.size());
        h.Bytes(&b.mesh->bounds(), sizeof(Bounds));
    }
    h.MaterialOf(b.material);
    return h.h;
}

// The same for quads: material fields and texture revision, without the vertices, which Damage
// compares one quad at a time.
uint64_t LookOf(const QuadBatch& b) {
    Hasher h;
    h.MaterialOf(b.material);
    h.TextureOf(b.texture);
    return h.h;
}

template <typename T>
bool SameBytes(const T& a, const T& b) {
    // Compares bits, not values: 0.0 and -0.0 count as different, which costs at most a needless
    // redraw, and a NaN equals itself when its bits match.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
template <typename T>
bool SameVector(const std::vector<T>& a, const std::vector<T>& b) {
    // The empty case is settled before memcmp, since data() of an empty vector may be null.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// A camera pass that differs in any of these fields can change its whole viewport, so Damage
// answers with a full redraw instead of rectangles.
bool SamePass(const CameraPass& a, const CameraPass& b) {
    return SameBytes(a.view, b.view) && SameBytes(a.projection, b.projection) &&
           SameBytes(a.position, b.position) && a.viewport == b.viewport && a.clear == b.clear &&
           SameBytes(a.background, b.background) && SameBytes(a.skyTop, b.skyTop) &&
           SameBytes(a.skyBottom, b.skyBottom) && a.firstStep == b.firstStep && a.stepCount == b.stepCount &&
           a.opaqueSteps == b.opaqueSteps;
}

// The screen rectangles holding what changed, one per cluster of changes; `whole` once they
// cannot be bounded.
struct DamageArea {
    // Upper limit on the rectangles handed to the backend; Close joins some when there would be
    // more.
    static constexpr size_t kMostRects = 6;
    // An inverted range marks the empty state: the first point added sets both corners, and lo.x >
    // hi.x means that nothing was added.
    glm::vec2 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
    bool whole = false;
    // Borrowed from the caller. Both this and target must be set before Close is called.
    std::vector<glm::ivec4>* rects = nullptr;
    glm::ivec2 target{0};

    void Add(glm::vec2 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The screen bounds of a world box seen through viewProj into viewport.
    void AddBox(const Bounds& local, const glm::mat4& model, const glm::mat4& viewProj,
                const glm::ivec4& vp) {
        // The three low bits of i choose the corner's signs: i = 5 is binary 101 and gives +x, -y,
        // +z. The box is projected by its corners because a rotated or perspective view does not
        // keep its faces aligned with the screen.
        for (int i = 0; i < 8 && !whole; ++i) {
            glm::vec3 c =
                local.center + local.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            AddPoint(glm::vec3(model * glm::vec4(c, 1.0f)), viewProj, vp);
        }
    }
    void AddPoint(const glm::vec3& world, const glm::mat4& viewProj, const glm::ivec4& vp) {
        if (whole) return;
        glm::vec4 p = viewProj * glm::vec4(world, 1.0f);
        // Written as a negated comparison so that a NaN also ends up here, as well as points at or
        // behind the eye, where the division below would blow up or mirror the point.
        if (!(p.w > 1e-4f)) {
            whole = true;  // reaches behind the camera: no bounded rectangle
            return;
        }
        glm::vec2 ndc = glm::vec2(p) / p.w;
        // Maps -1..1 onto the viewport: with x = 100 and a width of 800, an ndc x of 0 gives 100 +
        // 0.5 * 800 = 500.
        Add(glm::vec2(vp.x, vp.y) + (ndc * 0.5f + 0.5f) * glm::vec2(vp.z, vp.w));
    }
    // Rectangles are x, y, width, height. One covering x from 0 to 10 is near another that starts
    // at x = 26, as 26 <= 0 + 10 + 16, provided that the y ranges are also close.
    static bool Near(const glm::ivec4& a, const glm::ivec4& b) {
        constexpr int kGap = 16;  // closer than this, one rectangle is cheaper than two
        return a.x <= b.x + b.z + kGap && b.x <= a.x + a.z + kGap && a.y <= b.y + b.w + kGap &&
               b.y <= a.y + a.w + kGap;
    }
    static glm::ivec4 Union(const glm::ivec4& a, const glm::ivec4& b) {
        glm::ivec2 l = glm::min(glm::ivec2(a.x, a.y), glm::ivec2(b.x, b.y));
        glm::ivec2 h = glm::max(glm::ivec2(a.x + a.z, a.y + a.w), glm::ivec2(b.x + b.z, b.y + b.w));
        return {l.x, l.y, h.x - l.x, h.y - l.y};
    }
    // Closes the changes gathered since the last call into a rectangle.
    void Close() {
        // Once the area is unbounded, or when nothing was added, there is no rectangle to make;
        // the corners are still reset for the next change.
        if (whole || lo.x > hi.x) {
            lo = glm::vec2(std::numeric_limits<float>::max());
            hi = -lo;
            return;
        }
        // Whole pixels, with a margin for edges that smoothing spreads.
        glm::ivec2 l = glm::max(glm::ivec2(glm::floor(lo)) - 2, glm::ivec2(0));
        // Clipped to the target. For example x from 10.3 to 20.2 becomes 8 to 23, a width of 15.
        glm::ivec2 h = glm::min(glm::ivec2(glm::ceil(hi)) + 2, target);
        lo = glm::vec2(std::numeric_limits<float>::max());
        hi = -lo;
        // The change lies wholly outside the target, so no pixel needs redrawing.
        if (h.x <= l.x || h.y <= l.y) return;
        glm::ivec4 r{l.x, l.y, h.x - l.x, h.y - l.y};
        // Starts over after each merge, because the grown rectangle may now be near one that was
        // passed over before. On leaving the loop, r is near none of those kept.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < rects->size(); ++i)
                if (Near((*rects)[i], r)) {
                    r = Union(r, (*rects)[i]);
                    (*rects)[i] = rects->back();
                    // The last rectangle has taken the freed slot; order in the list does not
                    // matter.
                    rects->pop_back();
                    merged = true;
                    break;
                }
        }
        rects->push_back(r);
        // Too many: join the two whose joint rectangle covers the least that neither did.
        while (rects->size() > kMostRects) {
            // 64-bit, so that the product of two large sides cannot overflow an int.
            auto area = [](const glm::ivec4& x) { return int64_t(x.z) * x.w; };
            size_t bi = 0, bj = 1;
            int64_t best = std::numeric_limits<int64_t>::max();
            for (size_t i = 0; i < rects->size(); ++i)
                for (size_t j = i + 1; j < rects->size(); ++j) {
                    // The pixels a join would redraw for nothing. Two 10 by 10 rectangles side by
                    // side with a gap of 30 have a union of 50 by 10, so the cost is 500 - 200 =
                    // 300.
                    int64_t extra =
                        area(Union((*rects)[i], (*rects)[j])) - area((*rects)[i]) - area((*rects)[j]);
                    if (extra < best) {
                        best = extra;
                        bi = i;
                        bj = j;
                    }
                }
            (*rects)[bi] = Union((*rects)[bi], (*rects)[bj]);
            (*rects)[bj] = rects->back();
            // bi is always less than bj, so moving the last rectangle into slot bj cannot
            // overwrite the union just stored in bi.
            rects->pop_back();
        }
    }
};
}  // namespace

// What the target holds: a copy of the last plan drawn, with its looks.
struct RenderSystem::DrawnFrame {
    // False until the first Keep; until then Damage asks for a full draw.
    bool valid = false;
    FramePlan plan;
    std::vector<UiDrawList> ui;
    // One entry per batch, at the same index as in the plan's batch lists, taken when the frame
    // was drawn.
    std::vector<uint64_t> meshLooks, quadLooks;
    // Flat across the UI layers, one entry per command in drawing order, so Damage walks it with a
    // single running counter.
    std::vector<uint32_t> uiTextureRevisions;

    // Copies the plan instead of pointing at it, because BuildPlan clears and refills the same
    // plan and UI lists on the next frame. assign reuses the capacity already there, so a steady
    // scene settles into copying without allocating.
    void Keep(const FramePlan& now) {
        plan.target = now.target;
        plan.passes.assign(now.passes.begin(), now.passes.end());
        plan.steps.assign(now.steps.begin(), now.steps.end());
        plan.meshBatches.assign(now.meshBatches.begin(), now.meshBatches.end());
        plan.instances.assign(now.instances.begin(), now.instances.end());
        plan.quadBatches.assign(now.quadBatches.begin(), now.quadBatches.end());
        plan.quadVertices.assign(now.quadVertices.begin(), now.quadVertices.end());
        plan.lights.assign(now.lights.begin(), now.lights.end());
        plan.ambientSky = now.ambientSky;
        plan.ambientGround = now.ambientGround;
        meshLooks.clear();
        // Looks are worked out now, while materials and meshes still are as they were drawn; later
        // the old values could not be recovered from the pointers.
        for (const MeshBatch& b : now.meshBatches) meshLooks.push_back(LookOf(b));
        quadLooks.clear();
        for (const QuadBatch& b : now.quadBatches) quadLooks.push_back(LookOf(b));
        // Never shrinks, so the buffers of layers that come and go are kept. Entries past the
        // current layer count are stale, and plan.ui.size() tells how many count.
        if (ui.size() < now.ui.size()) ui.resize(now.ui.size());
        uiTextureRevisions.clear();
        for (size_t i = 0; i < now.ui.size(); ++i) {
            ui[i].vertices.assign(now.ui[i]->vertices.begin(), now.ui[i]->vertices.end());
            ui[i].indices.assign(now.ui[i]->indices.begin(), now.ui[i]->indices.end());
            ui[i].commands.assign(now.ui[i]->commands.begin(), now.ui[i]->commands.end());
            for (const UiDrawCommand& c : ui[i].commands)
                uiTextureRevisions.push_back(c.texture ? c.texture->revision() : 0);
        }
        plan.ui.resize(now.ui.size());  // only the count is compared
        valid = true;
    }

    // The parts of the target `now` changes, or false when that is all of it (or unknown).
    bool Damage(const FramePlan& now, std::vector<glm::ivec4>& out) const {
        out.clear();
        // These settings affect the picture as a whole, or shift the indices by which the two
        // plans are compared below. With equal counts, entry i of one plan can be held against
        // entry i of the other.
        if (!valid || now.target != plan.target || now.passes.size() != plan.passes.size() ||
            now.steps.size() != plan.steps.size() || !SameVector(now.lights, plan.lights) ||
            !SameBytes(now.ambientSky, plan.ambientSky) ||
            !SameBytes(now.ambientGround, plan.ambientGround) ||
            now.meshBatches.size() != plan.meshBatches.size() ||
            now.instances.size() != plan.instances.size() ||
            now.quadBatches.size() != plan.quadBatches.size() ||
            now.quadVertices.size() != plan.quadVertices.size() || now.ui.size() != plan.ui.size())
            return false;
        for (size_t i = 0; i < now.passes.size(); ++i) {
            const CameraPass& p = now.passes[i];
            if (!SamePass(p, plan.passes[i])) return false;
            // Opaque batches are drawn nearest first, so an object moving in depth may reorder
            // them; depth-tested opaque pixels do not depend on that order, and the batches
            // themselves are compared below. What blends must keep its order.
            const uint32_t blended = p.firstStep + p.opaqueSteps, end = p.firstStep + p.stepCount;
            // Guards the reads of both step lists, which were found above to be equally long.
            if (end > now.steps.size()) return false;
            for (uint32_t k = blended; k < end; ++k)
                if (now.steps[k].kind != plan.steps[k].kind || now.steps[k].index != plan.steps[k].index)
                    return false;
        }
        // Only the layout is compared here. Once batches agree on their instance ranges, instance
        // k is the same slot in both plans, and a moved object shows up as a differing matrix.
        for (size_t i = 0; i < now.meshBatches.size(); ++i) {
            const MeshBatch &a = now.meshBatches[i], &b = plan.meshBatches[i];
            if (a.mesh != b.mesh || a.submesh != b.submesh || a.material != b.material ||
                a.firstInstance != b.firstInstance || a.instanceCount != b.instanceCount)
                return false;
        }
        for (size_t i = 0; i < now.quadBatches.size(); ++i) {
            const QuadBatch &a = now.quadBatches[i], &b = plan.quadBatches[i];
            if (a.material != b.material || a.texture != b.texture || a.firstQuad != b.firstQuad ||
                a.quadCount != b.quadCount)
                return false;
        }
        // From here on the structure matches, and what remains is to collect where the contents
        // differ.
        DamageArea area;
        area.rects = &out;
        area.target = now.target;
        for (const CameraPass& pass : now.passes) {
            const glm::mat4 viewProj = pass.projection * pass.view;
            // Stops as soon as the area is unbounded, as further rectangles could not save the
            // full draw.
            for (uint32_t s = pass.firstStep; s < pass.firstStep + pass.stepCount && !area.whole; ++s) {
                const DrawStep& step = now.steps[s];
                if (step.kind == DrawStep::Mesh) {
                    const MeshBatch& b = now.meshBatches[step.index];
                    // A changed material or mesh alters the batch everywhere, so then its
                    // instances are damaged even where their matrices are equal.
                    bool look = LookOf(b) != meshLooks[step.index];
                    for (uint32_t k = b.firstInstance; k < b.firstInstance + b.instanceCount; ++k) {
                        if (!look && SameBytes(now.instances[k], plan.instances[k])) continue;
                        // Both places need redrawing: the new one to show the object and the old
                        // one to uncover what was behind it. Closing after each instance keeps two
                        // far-apart movers from sharing one huge rectangle.
                        area.AddBox(b.mesh->bounds(), now.instances[k].model, viewProj, pass.viewport);
                        area.AddBox(b.mesh->bounds(), plan.instances[k].model, viewProj, pass.viewport);
                        area.Close();
                    }
                } else {
                    const QuadBatch& b = now.quadBatches[step.index];
                    bool look = LookOf(b) != quadLooks[step.index];
                    for (uint32_t q = b.firstQuad; q < b.firstQuad + b.quadCount; ++q) {
                        // Four vertices per quad, so quad 3 starts at vertex 12. The equal vertex
                        // counts checked above make the same offset valid in the old plan.
                        const QuadVertex* v = &now.quadVertices[size_t(q) * 4];
                        const QuadVertex* w = &plan.quadVertices[size_t(q) * 4];
                        if (!look && std::memcmp(v, w, 4 * sizeof(QuadVertex)) == 0) continue;
                        for (int c = 0; c < 4; ++c) {
                            area.AddPoint(v[c].position, viewProj, pass.viewport);
                            area.AddPoint(w[c].position, viewProj, pass.viewport);
                        }
                        area.Close();
                    }
                }
            }
        }
        size_t command = 0;
        // UI vertices are taken as target pixels and added without projection, so this part cannot
        // make the area unbounded.
        for (size_t l = 0; l < now.ui.size() && !area.whole; ++l) {
            const UiDrawList &a = *now.ui[l], &b = ui[l];
            // Triangles are compared by position in the index list, which makes sense only while
            // the indices themselves are the same.
            if (a.commands.size() != b.commands.size() || !SameVector(a.indices, b.indices) ||
                a.vertices.size() != b.vertices.size())
                return false;
            for (size_t c = 0; c < a.commands.size(); ++c, ++command) {
                const UiDrawCommand &ca = a.commands[c], &cb = b.commands[c];
                if (ca.texture != cb.texture || ca.clip != cb.clip || ca.firstIndex != cb.firstIndex ||
                    ca.indexCount != cb.indexCount)
                    return false;
                // Checks the range once per command, so that the index reads in the triangle loop
                // stay within the list.
                if (ca.firstIndex + ca.indexCount > a.indices.size()) return false;
                // A texture that was redrawn in place, such as one with new contents under the
                // same pointer, damages each triangle of the command.
                bool look = (ca.texture ? ca.texture->revision() : 0) != uiTextureRevisions[command];
                // Steps over whole triangles; one or two left-over indices at the end are ignored.
                for (uint32_t i = ca.firstIndex; i + 2 < ca.firstIndex + ca.indexCount; i += 3) {
                    const uint32_t t[3] = {a.indices[i], a.indices[i + 1], a.indices[i + 2]};
                    if (t[0] >= a.vertices.size() || t[1] >= a.vertices.size() || t[2] >= a.vertices.size())
                        return false;
                    bool same = !look;
                    for (int k = 0; k < 3 && same; ++k) same = SameBytes(a.vertices[t[k]], b.vertices[t[k]]);
                    if (same) continue;
                    for (int k = 0; k < 3; ++k) {
                        // Old and new corners go into the same rectangle, as for meshes.
                        area.Add(a.vertices[t[k]].position);
                        area.Add(b.vertices[t[k]].position);
                    }
                    area.Close();
                }
            }
        }
        // Some change reached behind a camera, so its screen extent is unknown.
        if (area.whole) return false;
        // Past a quarter of the target, one full draw costs less than the parts and the copy.
        int64_t pixels = 0;
        for (const glm::ivec4& r : out) pixels += int64_t(r.z) * r.w;
        // Multiplied out to avoid a division. For 1920 by 1080 the limit is 518400 pixels.
        // Overlapping rectangles are counted twice, which leans towards the full draw.
        return 4 * pixels <= int64_t(now.target.x) * now.target.y;
    }
};

namespace {

// A screen rectangle grown point by point; `whole` once a point lies behind the camera.
struct ScreenBox {
    // Starts inverted, like DamageArea, so that Rect can tell an empty box from a filled one.
    glm::vec2 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
    bool whole = false;

    void Add(glm::vec2 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    void AddPoint(const glm::vec3& world, const glm::mat4& viewProj, const glm::ivec4& vp) {
        glm::vec4 p = viewProj * glm::vec4(world, 1.0f);
        // The negation also catches a NaN, which would otherwise poison the rectangle.
        if (!(p.w > 1e-4f)) {
            whole = true;
            return;
        }
        Add(glm::vec2(vp.x, vp.y) + (glm::vec2(p) / p.w * 0.5f + 0.5f) * glm::vec2(vp.z, vp.w));
    }
    // Whole pixels within `limit`, with a margin for rounding between here and the GPU; empty when
    // nothing was added.
    glm::ivec4 Rect(const glm::ivec4& limit) const {
        // With a point behind the camera the draw may cover anything in its viewport, so the whole
        // limit is the answer that cannot cut pixels off.
        if (whole) return limit;
        if (lo.x > hi.x) return {0, 0, 0, 0};
        glm::ivec2 l = glm::max(glm::ivec2(glm::floor(lo)) - 2, glm::ivec2(limit.x, limit.y));
        glm::ivec2 h =
            glm::min(glm::ivec2(glm::ceil(hi)) + 2, glm::ivec2(limit.x + limit.z, limit.y + limit.w));
        // A draw wholly outside the limit would give a negative size; clamping makes it an empty
        // rectangle.
        return {l.x, l.y, std::max(0, h.x - l.x), std::max(0, h.y - l.y)};
    }
};

// Fills the plan's stepBounds and uiBounds: where on screen each draw can put pixels.
void BoundDraws(FramePlan& plan) {
    // Same length and order as plan.steps, so a step and its bounds share an index. Steps that
    // belong to no pass would keep an empty rectangle.
    plan.stepBounds.assign(plan.steps.size(), glm::ivec4(0));
    for (const CameraPass& pass : plan.passes) {
        const glm::mat4 viewProj = pass.projection * pass.view;
        for (uint32_t s = pass.firstStep; s < pass.firstStep + pass.stepCount; ++s) {
            const DrawStep& step = plan.steps[s];
            ScreenBox box;
            if (step.kind == DrawStep::Mesh) {
                const MeshBatch& b = plan.meshBatches[step.index];
                // The bounds of the whole mesh are used even when the batch draws one submesh:
                // perhaps larger than needed, but never too small as long as the bounds fit the
                // vertices.
                const Bounds& local = b.mesh->bounds();
                for (uint32_t k = b.firstInstance; k < b.firstInstance + b.instanceCount && !box.whole; ++k)
                    for (int i = 0; i < 8 && !box.whole; ++i) {
                        glm::vec3 c = local.center + local.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1,
                                                                               i & 4 ? 1 : -1);
                        box.AddPoint(glm::vec3(plan.instances[k].model * glm::vec4(c, 1.0f)), viewProj,
                                     pass.viewport);
                    }
            } else {
                const QuadBatch& b = plan.quadBatches[step.index];
                // Runs over the vertices of the batch: firstQuad 2 with quadCount 3 covers
                // vertices 8 to 19.
                for (size_t v = size_t(b.firstQuad) * 4;
                     v < size_t(b.firstQuad + b.quadCount) * 4 && !box.whole; ++v)
                    box.AddPoint(plan.quadVertices[v].position, viewProj, pass.viewport);
            }
            plan.stepBounds[s] = box.Rect(pass.viewport);
        }
    }
    plan.uiBounds.clear();
    const glm::ivec4 target(0, 0, plan.target.x, plan.target.y);
    for (const UiDrawList* list : plan.ui)
        for (const UiDrawCommand& c : list->commands) {
            ScreenBox box;
            // Indices beyond either list are skipped, so a malformed command gets smaller bounds
            // instead of a read past the end.
            for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount && i < list->indices.size(); ++i)
                if (list->indices[i] < list->vertices.size())
                    box.Add(list->vertices[list->indices[i]].position);
            // Pushed for commands without indices too, as an empty rectangle, so that entries stay
            // in step with the commands counted across the lists.
            plan.uiBounds.push_back(box.Rect(target));
        }
}

}  // namespace

// Draws the plan just built, or holds it back. With `everything` set, the comparison is skipped
// and the whole target is drawn. _drewLastFrame tells the caller which of the two happened.
void RenderSystem::Submit(bool everything) {
    if (!_drawn) _drawn = std::make_unique<DrawnFrame>();
    // Damage returns false when the change is too large or unknown, and may have left some
    // rectangles behind by then, which is why the list is cleared next.
    _plan.redrawAll = everything || !_drawn->Damage(_plan, _plan.damage);
    if (_plan.redrawAll) _plan.damage.clear();
    // Between drawn frames of a quiet screen, the changes wait for the next one; the frame kept
    // is still the last drawn, so that one's damage covers everything since.
    if (!_plan.redrawAll && quiet() && _framesSinceDraw + 1 < _quietStride) {
        ++_framesSinceDraw;
        _drewLastFrame = false;
        return;
    }
    // The bounds let the backend match draws against the damage; a full draw has no use for them,
    // so the work is saved.
    if (!_plan.redrawAll) BoundDraws(_plan);
    _backend->Draw(_plan);
    // Must come after the hold-back above: keeping a frame that was not drawn would lose its
    // changes from the next comparison.
    _drawn->Keep(_plan);
    // Counts successive draws that stayed small. A single full redraw sets it back, so a scene cut
    // or camera move leaves the quiet rate at once.
    _smallRun = _plan.redrawAll ? 0 : _smallRun + 1;
    _framesSinceDraw = 0;
    _drewLastFrame = true;
}

bool RenderSystem::quiet() const {
    // A stride of 1 or less turns the quiet rate off. Otherwise both the picture and the input
    // must have been calm for kQuietAfter counts, so a user who starts to interact gets the full
    // rate back immediately.
    return _quietStride > 1 && _smallRun >= kQuietAfter && _framesSinceInput >= kQuietAfter;
}

void RenderSystem::NoteInput() {
    const InputSystem* in = InputSystem::current();
    // Without an input system nothing can be pressed, so the frame counts as idle.
    if (!in) {
        ++_framesSinceInput;
        return;
    }
    // Releases count as activity as well as held keys, since the response to a click or key often
    // appears on the frame it is let go.
    bool active = !in->touches().empty() || !in->keysHeld.empty() || !in->keysUp.empty() ||
                  in->mousePosition != _lastMouse || in->scrollDelta != glm::vec2(0.0f);
    for (size_t b = 0; b < in->mouseHeld.size(); ++b) active = active || in->mouseHeld[b] || in->mouseUp[b];
    _lastMouse = in->mousePosition;
    _framesSinceInput = active ? 0 : _framesSinceInput + 1;
}

// Registers with the Runtime when there is one; without it the system still works for callers who
// drive it directly.
RenderSystem::RenderSystem(Window* window) {
    if (window) _backend = CreateGlBackend(*window);
    // Covers both a missing window and a backend that could not be created, which is why the rest
    // of the class uses _backend without a null check.
    if (!_backend) _backend = std::make_unique<NullBackend>();
    // Headless, nothing uploads pixels: textures decode only if something reads them.
    Texture::SetDecodeAhead(window != nullptr);
    if (Runtime* rt = Runtime::TryGet()) {
        rt->AddSystem(this);
        _registered = true;
    }
    g_current = this;
}

// Undoes just what the constructor did. The Runtime is looked up again because it may have gone
// since, and g_current is left alone if a newer system has replaced this one.
RenderSystem::~RenderSystem() {
    if (_registered)
        if (Runtime* rt = Runtime::TryGet()) rt->RemoveSystem(this);
    if (g_current == this) g_current = nullptr;
}

RenderSystem* RenderSystem::current() {
    return g_current;
}

// Null and already added layers are ignored, so a layer is never drawn twice. The pointer is
// borrowed: a layer has to be removed before it is destroyed, as BuildPlan calls it each time.
void RenderSystem::AddUiLayer(UiLayer* layer) {
    if (layer && std::find(_uiLayers.begin(), _uiLayers.end(), layer) == _uiLayers.end())
        _uiLayers.push_back(layer);
}

// Removing a layer that was never added does nothing.
void RenderSystem::RemoveUiLayer(UiLayer* layer) {
    _uiLayers.erase(std::remove(_uiLayers.begin(), _uiLayers.end(), layer), _uiLayers.end());
}

// The per-frame entry point. It leaves early, in rising order of cost, when there is no GPU, when
// a load is about to replace the frame, when the plan is identical, and when Submit holds the
// frame back.
void RenderSystem::Render() {
    // Headless, nothing would look at the plan: leave it to callers who ask for one.
    if (!_backend->hasGpu()) {
        _drewLastFrame = false;
        return;
    }
    NoteInput();
    // A load already about to show at the last frame's draw shows at this frame's end, so this
    // frame is never seen: drawing it would only keep the renderer busy and hold up the uploads of
    // the new scene's first frame behind it.
    Runtime* rt = Runtime::TryGet();
    const bool loadShowing = rt && rt->scenes().loadAboutToShow();
    const Scene* active = rt ? rt->scenes().GetActiveScene() : nullptr;
    // Needs two Render calls in a row with the load about to show and the same active scene. On
    // the first of them the frame is still drawn, and once the active scene changes drawing
    // resumes.
    const bool replaced = loadShowing && _loadWasShowing && active == _activeAtLastRender;
    // Updated before the early return, so that the next call compares with this one whether or not
    // it drew.
    _loadWasShowing = loadShowing;
    _activeAtLastRender = active;
    if (replaced) {
        _drewLastFrame = false;
        return;
    }
    BuildPlan();
    const uint64_t signature = PlanSignature(_plan);
    // A frame that would draw exactly the last one's pixels is not drawn again.
    if (!_redrawRequested && _haveSignature && signature == _lastSignature) {
        // Skipped frames count towards the quiet stride too, so a change after a long still
        // stretch is drawn at once and does not wait out the stride.
        ++_framesSinceDraw;
        _drewLastFrame = false;
        return;
    }
    Submit(_redrawRequested);
    if (!_drewLastFrame) return;  // held back to the quiet rate
    // Stored after a real draw and not before. Were it set for a held-back frame, the next
    // identical plan would match it and the pending change would never reach the screen.
    _lastSignature = signature;
    _haveSignature = true;
    _redrawRequested = false;
}

// Builds and submits a full frame regardless of signatures, quiet rate or pending loads. Without a
// GPU the backend draws nothing, but the plan and statistics are still filled in.
void RenderSystem::RenderFrame() {
    BuildPlan();
    Submit(true);
    // Records what was drawn so that the next Render can skip an identical frame.
    _lastSignature = PlanSignature(_plan);
    _haveSignature = true;
}

// Rebuilds the plan and statistics from the live objects. Order matters: the target size comes
// first because viewports and UI layout depend on it, and the statistics are summed last from the
// finished batches.
void RenderSystem::BuildPlan() {
    _plan.Clear();
    _stats = {};
    // At least 1 by 1, as for a minimised window a zero size would lead to empty viewports and
    // divisions by zero.
    _plan.target = glm::max(_backend->targetSize(), glm::ivec2(1));
    // The backend's size is authoritative when there is a GPU, so Screen is brought into line
    // before cameras and UI layers are asked for anything.
    if (_backend->hasGpu() && (Screen::width() != _plan.target.x || Screen::height() != _plan.target.y))
        Screen::SetSize(_plan.target.x, _plan.target.y);

    // The brightest few lights; the rest would cost every pixel for little.
    auto& lights = _lights;
    // Sorts a copy held in a member: the registry's own order must not change, since its members
    // remember their slots, and the member keeps its capacity between frames.
    lights.assign(Light::all().begin(), Light::all().end());
    // Intensity times the strongest channel: intensity 2 with colour (0.5, 0.25, 0.1) ranks as
    // 1.0.
    auto power = [](const Light* l) { return l->intensity * std::max({l->color.r, l->color.g, l->color.b}); };
    // A stable sort keeps equally bright lights in a fixed order. If they swapped places the plan
    // would differ, and an unchanged scene would be redrawn.
    StableSortSmall(lights.begin(), lights.end(),
                    [&](const Light* a, const Light* b) { return power(a) > power(b); });
    for (const Light* l : lights) {
        if (static_cast<int>(_plan.lights.size()) >= Light::kMaxLights) break;
        _plan.lights.push_back({glm::normalize(l->direction()), glm::vec3(l->color) * l->intensity});
    }
    _plan.ambientSky = glm::vec3(RenderSettings::ambientSkyColor) * RenderSettings::ambientIntensity;
    _plan.ambientGround = glm::vec3(RenderSettings::ambientGroundColor) * RenderSettings::ambientIntensity;

    auto& cameras = _cameras;
    cameras.assign(Camera::allCameras().begin(), Camera::allCameras().end());
    // Lower depth is drawn first, so a camera with a higher depth lands on top. Cameras of equal
    // depth keep their registry order.
    StableSortSmall(cameras.begin(), cameras.end(),
                    [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras) BuildCamera(*c);

    auto& layers = _layers;
    layers.assign(_uiLayers.begin(), _uiLayers.end());
    // Ascending order, so layers with a higher order() cover the others.
    StableSortSmall(layers.begin(), layers.end(),
                    [](const UiLayer* a, const UiLayer* b) { return a->order() < b->order(); });
    while (_uiLists.size() < layers.size()) _uiLists.push_back(std::make_unique<UiDrawList>());
    for (size_t i = 0; i < layers.size(); ++i) {
        // The lists are held by pointer, so the addresses stored in _plan.ui stay valid when
        // _uiLists grows. They are refilled by the next BuildPlan, so a plan must not be used
        // beyond that.
        UiDrawList& list = *_uiLists[i];
        list.Clear();
        layers[i]->BuildDrawList(list, _plan.target);
        _plan.ui.push_back(&list);
        for (const UiDrawCommand& cmd : list.commands) {
            // Empty commands remain in the list but cost no draw call, so they are left out of the
            // statistics.
            if (cmd.indexCount == 0) continue;
            ++_stats.uiCommands;
            _stats.triangles += cmd.indexCount / 3;
        }
    }

    _stats.cameras = static_cast<int>(_plan.passes.size());
    _stats.meshBatches = static_cast<int>(_plan.meshBatches.size());
    _stats.quadBatches = static_cast<int>(_plan.quadBatches.size());
    for (const MeshBatch& b : _plan.meshBatches) {
        _stats.instances += static_cast<int>(b.instanceCount);
        // The submesh is looked up through subMesh(), as a mesh without explicit submeshes has one
        // that spans its indices. 36 indices drawn with 10 instances count as 120 triangles.
        _stats.triangles += static_cast<int64_t>(b.mesh->subMesh(b.submesh).indexCount / 3) * b.instanceCount;
    }
    for (const QuadBatch& b : _plan.quadBatches) _stats.quads += static_cast<int>(b.quadCount);
    // Two triangles per quad.
    _stats.triangles += 2 * static_cast<int64_t>(_stats.quads);
    for (const CameraPass& p : _plan.passes)
        if (p.clear == CameraClearFlags::Skybox) ++_stats.skyDraws;
    // Each skybox clear counts as a draw of its own beside the batches.
    _stats.drawCalls = _stats.meshBatches + _stats.quadBatches + _stats.uiCommands + _stats.skyDraws;
}

// Appends one camera's pass to the plan. Visible items are gathered into an opaque and a
// transparent list, sorted by different rules, then written as steps: opaque ones first, so that
// blended ones mix with a finished background.
void RenderSystem::BuildCamera(Camera& camera) {
    CameraPass pass;
    pass.view = camera.worldToCameraMatrix();
    pass.projection = camera.projectionMatrix();
    pass.position = camera.transform().position();
    glm::vec2 t(_plan.target);
    // camera.rect is in fractions of the target. Adding 0.5 before truncating rounds: 0.5 of 1281
    // is 640.5 and becomes 641. The size stays at least 1 so that the viewport is never empty.
    pass.viewport = {static_cast<int>(camera.rect.x * t.x + 0.5f),
                     static_cast<int>(camera.rect.y * t.y + 0.5f),
                     std::max(1, static_cast<int>(camera.rect.z * t.x + 0.5f)),
                     std::max(1, static_cast<int>(camera.rect.w * t.y + 0.5f))};
    pass.clear = camera.clearFlags;
    pass.background = camera.backgroundColor;
    pass.skyTop = camera.skyTopColor;
    pass.skyBottom = camera.skyBottomColor;
    // Steps, batches and instances of the cameras share the same arrays, and the pass remembers
    // where its own steps begin.
    pass.firstStep = static_cast<uint32_t>(_plan.steps.size());

    const Frustum frustum(pass.projection * pass.view);
    const glm::vec3 camPos = pass.position, camFwd = camera.transform().forward();
    const bool ortho = camera.orthographic;
    auto distanceTo = [&](const glm::vec3& p) {
        // An orthographic view has no eye point for depth to spread from, so distance is measured
        // along the view direction; in perspective the straight distance keeps the order stable
        // while the camera turns.
        return ortho ? glm::dot(p - camPos, camFwd) : glm::length(p - camPos);
    };
    const uint32_t mask = camera.cullingMask;

    _opaque.clear();
    _transparent.clear();
    uint32_t seq = 0;
    for (Renderer* r : Renderer::all()) {
        if (!OnLayer(*r, mask)) continue;
        if (r->kind() == Renderer::Kind::Mesh) {
            auto* mr = static_cast<MeshRenderer*>(r);
            Mesh* mesh = mr->mesh();
            if (!mesh || mesh->indices.empty()) continue;
            // The items below store the address of this pose, so the renderer must not be
            // destroyed or its pose replaced before the camera is finished.
            const Renderer::Pose& pose = mr->pose(mesh->bounds(), mesh->revision());
            if (!frustum.Visible(pose.bounds)) continue;
            const auto& mats = mr->sharedMaterials();
            // Submeshes beyond the material list are not drawn: 3 submeshes with 2 materials give
            // 2 items. A null slot within the list is skipped in the loop.
            int count = std::min(mesh->subMeshCount(), static_cast<int>(mats.size()));
            for (int s = 0; s < count; ++s) {
                const Material* m = mats[static_cast<size_t>(s)].get();
                if (!m) continue;
                // The material decides the list, so one mesh can have submeshes in both.
                if (!m->isTransparent())
                    _opaque.push_back({m->id(), m, mesh, s, &pose});
                else
                    _transparent.push_back({r->sortingOrder, distanceTo(pose.bounds.center), seq++,
                                            TransparentItem::MeshItem, m, mesh, s, &pose, nullptr, nullptr});
            }
        } else if (r->kind() == Renderer::Kind::Sprite) {
            auto* sr = static_cast<SpriteRenderer*>(r);
            if (!sr->sprite() || !sr->sprite()->texture || !sr->sharedMaterial()) continue;
            // Called for its side effect as well as its result: it refreshes the cached pose that
            // is read when the sprite's quad is written.
            Bounds b = sr->worldBounds();
            if (!frustum.Visible(b)) continue;
            // Sprites go into the transparent list whatever their material, as they are drawn as
            // quads and ordered by sortingOrder.
            _transparent.push_back({r->sortingOrder, distanceTo(b.center), seq++, TransparentItem::SpriteItem,
                                    sr->sharedMaterial().get(), nullptr, 0, nullptr, sr, nullptr});
        }
    }
    for (ParticleSystem* ps : ParticleSystem::all()) {
        // Particle systems are not tested against the frustum, since they have no bounds here and
        // particles may be far from their emitter.
        if (ps->particleCount() == 0 || !OnLayer(*ps, mask)) continue;
        const Material* m = ps->material ? ps->material.get() : ParticleSystem::DefaultMaterial().get();
        // The system sorts as one item by its origin, so its particles cannot interleave with
        // another object.
        _transparent.push_back({ps->sortingOrder, distanceTo(ps->transform().position()), seq++,
                                TransparentItem::ParticleItem, m, nullptr, 0, nullptr, nullptr, ps});
    }

    // Opaque: grouped so each mesh and material pair is one instanced call.
    std::sort(_opaque.begin(), _opaque.end(), [](const OpaqueItem& a, const OpaqueItem& b) {
        // This order serves grouping alone; the drawing order is settled separately below by
        // distance.
        if (a.materialId != b.materialId) return a.materialId < b.materialId;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.submesh < b.submesh;
    });
    auto pushInstance = [&](const Renderer::Pose& p) {
        _plan.instances.push_back({p.world, p.normal[0], p.normal[1], p.normal[2]});
    };
    // Scratch of (distance, index) pairs, used here for batches and again further down for
    // particles. The steps must therefore be written before the particle loop clears it.
    auto& nearest = _depthOrder;
    nearest.clear();
    for (size_t i = 0; i < _opaque.size();) {
        const OpaqueItem& first = _opaque[i];
        // Instances of a batch lie next to each other in the plan, so the start and a count are
        // enough to find them.
        MeshBatch batch{first.mesh, first.submesh, first.material,
                        static_cast<uint32_t>(_plan.instances.size()), 0};
        float near = std::numeric_limits<float>::max();
        for (; i < _opaque.size() && _opaque[i].material == first.material && _opaque[i].mesh == first.mesh &&
               _opaque[i].submesh == first.submesh;
             ++i) {
            const Bounds& b = _opaque[i].pose->bounds;
            // An estimate of the nearest point: centre distance less the radius of the sphere
            // around the box. A centre at 10 with half extents (0, 3, 4) gives 10 - 5 = 5. It is
            // negative when the camera is inside the sphere, which still sorts correctly.
            near = std::min(near, distanceTo(b.center) - glm::length(b.extents));
            pushInstance(*_opaque[i].pose);
            ++batch.instanceCount;
        }
        nearest.push_back({near, static_cast<uint32_t>(_plan.meshBatches.size())});
        _plan.meshBatches.push_back(batch);
    }
    // Nearest first: what lies behind fails the depth test before it is shaded, and shading is
    // most of a software renderer's frame.
    std::stable_sort(nearest.begin(), nearest.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Just the steps follow the distance; the batches keep their material order. That is why
    // Damage can compare batches by index after an object has moved nearer or farther.
    for (const auto& [d, batch] : nearest) _plan.steps.push_back({DrawStep::Mesh, batch});

    // Marks where the order-sensitive steps begin; Damage compares the steps after this point one
    // by one.
    pass.opaqueSteps = static_cast<uint32_t>(_plan.steps.size()) - pass.firstStep;

    // Transparent: back to front within each sorting order; neighbours with the same material merge.
    std::sort(_transparent.begin(), _transparent.end(),
              [](const TransparentItem& a, const TransparentItem& b) {
                  // sortingOrder outweighs distance, so a higher order is drawn later and on top
                  // even when it is farther away.
                  if (a.order != b.order) return a.order < b.order;
                  if (a.distance != b.distance) return a.distance > b.distance;
                  return a.seq < b.seq;
              });
    const glm::mat4 camToWorld = glm::inverse(pass.view);
    // The first two columns of the camera's world matrix are its right and up axes, from which the
    // particle quads are built to face the viewer.
    const glm::vec3 right(camToWorld[0]), up(camToWorld[1]);
    // Returns the batch to add quads to, reusing the last step's when material and texture match.
    // Looking no further back keeps the blending order intact. The reference holds until the next
    // batch is pushed, so it must not be kept across calls.
    auto quadBatchFor = [&](const Material* m, const Texture* tex) -> QuadBatch& {
        // The size check stops a camera from extending the last batch of the camera before it,
        // which belongs to another pass.
        if (_plan.steps.size() > pass.firstStep && _plan.steps.back().kind == DrawStep::Quads) {
            QuadBatch& last = _plan.quadBatches[_plan.steps.back().index];
            if (last.material == m && last.texture == tex) return last;
        }
        _plan.steps.push_back({DrawStep::Quads, static_cast<uint32_t>(_plan.quadBatches.size())});
        // Quads are counted in fours of vertices: with 12 vertices already present the new batch
        // starts at quad 3.
        _plan.quadBatches.push_back({m, tex, static_cast<uint32_t>(_plan.quadVertices.size() / 4), 0});
        return _plan.quadBatches.back();
    };
    auto& depthOrder = _depthOrder;
    for (const TransparentItem& it : _transparent) {
        if (it.kind == TransparentItem::MeshItem) {
            bool merged = false;
            if (_plan.steps.size() > pass.firstStep && _plan.steps.back().kind == DrawStep::Mesh) {
                MeshBatch& last = _plan.meshBatches[_plan.steps.back().index];
                // Merging is right only for the same look and when the batch's instances end the
                // shared array; otherwise the new instance would not adjoin its range.
                if (last.material == it.material && last.mesh == it.mesh && last.submesh == it.submesh &&
                    last.firstInstance + last.instanceCount == _plan.instances.size()) {
                    pushInstance(*it.pose);
                    ++last.instanceCount;
                    merged = true;
                }
            }
            if (!merged) {
                _plan.steps.push_back({DrawStep::Mesh, static_cast<uint32_t>(_plan.meshBatches.size())});
                _plan.meshBatches.push_back(
                    {it.mesh, it.submesh, it.material, static_cast<uint32_t>(_plan.instances.size()), 1});
                pushInstance(*it.pose);
            }
        } else if (it.kind == TransparentItem::SpriteItem) {
            SpriteRenderer& sr = *it.sprite;
            glm::vec3 c[4];
            // Checked before a batch is requested, so a sprite without corners leaves no empty
            // batch behind.
            if (!sr.LocalCorners(c)) continue;
            const Sprite& sp = *sr.sprite();
            QuadBatch& qb = quadBatchFor(it.material, sp.texture.get());
            glm::vec4 uv = sp.uv();
            // Flipping exchanges texture coordinates and leaves the corners in place: a u range of
            // 0 to 0.5 becomes 0.5 to 0.
            if (sr.flipX) std::swap(uv.x, uv.z);
            if (sr.flipY) std::swap(uv.y, uv.w);
            const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
            const glm::mat4& w = sr.cachedPose().world;  // refreshed by worldBounds() while gathering
            // The tint is baked into the vertices, so sprites of different colours can share a
            // batch.
            uint32_t col = PackColor(sr.color * it.material->color);
            for (int k = 0; k < 4; ++k)
                _plan.quadVertices.push_back({glm::vec3(w * glm::vec4(c[k], 1.0f)), uvs[k], col});
            ++qb.quadCount;
        } else {
            ParticleSystem& ps = *it.particles;
            const auto& parts = ps.particles();
            const bool local = ps.simulationSpace == ParticleSpace::Local;
            const glm::mat4& w = ps.transform().localToWorldMatrix();
            // Particles have their own back-to-front order within the system, rebuilt per camera
            // because the depth depends on the view.
            depthOrder.clear();
            for (uint32_t k = 0; k < parts.size(); ++k) {
                glm::vec3 p = local ? glm::vec3(w * glm::vec4(parts[k].position, 1.0f)) : parts[k].position;
                depthOrder.push_back({glm::dot(p - camPos, camFwd), k});
            }
            std::sort(depthOrder.begin(), depthOrder.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
            QuadBatch& qb = quadBatchFor(it.material, it.material->mainTexture.get());
            for (const auto& [d, k] : depthOrder) {
                const ParticleSystem::Particle& p = parts[k];
                // Between 0 at birth and 1 at death. Simulate drops particles that reach their
                // lifetime, and lifetimes are at least 0.001, so this neither divides by zero nor
                // exceeds 1. Age 0.5 of 2 gives 0.25, and a size range of (1, 0) then scales by
                // 0.75.
                float life = p.age / p.lifetime;
                float size = p.size * (ps.sizeOverLifetimeEnabled
                                           ? glm::mix(ps.sizeOverLifetime.x, ps.sizeOverLifetime.y, life)
                                           : 1.0f);
                glm::vec4 color = p.color * it.material->color;
                if (ps.colorOverLifetimeEnabled)
                    color *= glm::mix(ps.colorOverLifetimeStart, ps.colorOverLifetimeEnd, life);
                glm::vec3 centre = local ? glm::vec3(w * glm::vec4(p.position, 1.0f)) : p.position;
                // Half the size goes into the sine and cosine, because the corners are offsets
                // from the centre.
                float a = glm::radians(p.rotation), ca = std::cos(a) * size * 0.5f,
                      sa = std::sin(a) * size * 0.5f;
                // The rotated half axes of the quad. With size 2 and no rotation rx is right and
                // ry is up, so the corners lie one unit to either side and the quad is 2 wide.
                glm::vec3 rx = right * ca + up * sa, ry = up * ca - right * sa;
                uint32_t col = PackColor(color);
                // Same corner order as the sprites' texture coordinates above, so both kinds of
                // quad can share one index pattern.
                _plan.quadVertices.push_back({centre - rx - ry, {0, 0}, col});
                _plan.quadVertices.push_back({centre + rx - ry, {1, 0}, col});
                _plan.quadVertices.push_back({centre + rx + ry, {1, 1}, col});
                _plan.quadVertices.push_back({centre - rx + ry, {0, 1}, col});
                ++qb.quadCount;
            }
        }
    }

    // Set last, when the transparent steps are in as well; the pass is copied into the plan after
    // that.
    pass.stepCount = static_cast<uint32_t>(_plan.steps.size()) - pass.firstStep;
    _plan.passes.push_back(pass);
}

// Draws a fresh full frame and reads it back, so the pixels show the scene as it is now. Returns
// false without a GPU.
bool RenderSystem::CapturePixels(std::vector<uint8_t>& rgba, glm::ivec2& size) {
    if (!_backend->hasGpu()) return false;
    RenderFrame();
    return _backend->ReadPixels(rgba, size);
}

// Reads what the backend holds without drawing, so changes held back or not yet rendered are
// missing from it.
bool RenderSystem::ReadShownPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) {
    return _backend->hasGpu() && _backend->ReadPixels(rgba, size);
}

// Captures a new frame and writes it as an RGBA PNG. Failure to capture or to write is logged and
// reported as false.
bool RenderSystem::SaveScreenshot(const std::string& pngPath) {
    std::vector<uint8_t> px;
    glm::ivec2 size{0};
    if (!CapturePixels(px, size) || size.x <= 0 || size.y <= 0) {
        Log::Error("Screenshot " + pngPath +
                   " not written: no GPU frame to read (headless or no GL context)");
        return false;
    }
    // The target's rows come bottom-up; a PNG is top-down. The alpha left by blending is not
    // the picture's, so the file is opaque.
    std::vector<uint8_t> flipped(px.size());
    // Bytes per row: four channels, with no padding between rows.
    size_t row = static_cast<size_t>(size.x) * 4;
    // Target row y comes from source row height - 1 - y: with 3 rows, row 0 is copied from row 2
    // and row 1 stays where it is.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(&px[static_cast<size_t>(size.y - 1 - y) * row], row,
                    &flipped[static_cast<size_t>(y) * row]);
    // Alpha is the fourth byte of each pixel, so the loop touches bytes 3, 7, 11 and so on.
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    // stbi_write_png returns 0 on failure, for example when the path cannot be opened.
    if (!stbi_write_png(pngPath.c_str(), size.x, size.y, 4, flipped.data(), static_cast<int>(row))) {
        Log::Error("Screenshot " + pngPath + " could not be written");
        return false;
    }
    Log::Info("Screenshot written to " + pngPath);
    return true;
}

}  // namespace engine
