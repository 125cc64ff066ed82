/*
 * Draws a FramePlan with OpenGL: camera passes of instanced meshes, sky and world quads, then the
 * UI over them. CreateGlBackend sets up a GlBackend, whose Draw picks a target, uploads the
 * frame's instances, quads and UI lists once, then runs DrawPass and DrawUi over the whole target
 * or over the damaged rectangles. Meshes and textures carry their own GPU handle and revision, so
 * BindMesh and TextureFor upload them when first drawn or changed. The rectangle being redrawn
 * sits in _redraw, which Scissor intersects with what a draw asks for. The window's context must
 * be current for GL calls, so Init, Draw, WarmUp, ReadPixels and Shutdown make it current first.
 */
#include "engine/render/GlBackend.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

// Places one vertex of one instance. The columns iM0 to iM3 and iN0 to iN2 advance per instance,
// and their locations 3 to 9 must agree with PointInstances. uUvST holds the texture scale in xy
// and the offset in zw: a uv of 0.5 with scale 2 and offset 0.25 becomes 1.25.
const char* kLitVs = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec3 iN0;
layout(location = 8) in vec3 iN1;
layout(location = 9) in vec3 iN2;
uniform mat4 uViewProj;
uniform vec4 uUvST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(iN0, iN1, iN2) * aNormal;
    vUv = aUv * uUvST.xy + uUvST.zw;
    gl_Position = uViewProj * w;
}
)";

// Lights a surface from a ground-to-sky ambient blend plus up to four directional lights. A normal
// pointing up (N.y = 1) takes the sky colour, one pointing down the ground colour, a level one
// half of both. Wrapped diffuse maps ndl 1 to 1, 0 to about 0.29 and -0.4 to 0, while step() cuts
// the highlight off below 0. Light directions are not normalised here, so they must arrive with
// unit length. The array size of 4 must match the limit in DrawPass.
const char* kLitFs = R"(in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec4 uSurface;  // specular, shininess, rim, unlit
uniform int uHasTex;
uniform vec3 uCamPos;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
out vec4 fragColor;
void main() {
    // Sampling is a large part of a software rasteriser's cost; most surfaces are plain colour.
    vec4 albedo = uHasTex != 0 ? texture(uTex, vUv) * uColor : uColor;
    if (uSurface.w > 0.5) {
        fragColor = vec4(albedo.rgb + uEmission, albedo.a);
        return;
    }
    vec3 N = normalize(vNormal);
    if (!gl_FrontFacing) N = -N;
    vec3 V = normalize(uCamPos - vWorld);
    vec3 light = mix(uAmbGround, uAmbSky, N.y * 0.5 + 0.5);
    vec3 specular = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 L = -uLightDir[i];
        float ndl = dot(N, L);
        // Wrapped diffuse keeps the shadow side soft instead of black.
        light += uLightColor[i] * max((ndl + 0.4) / 1.4, 0.0);
        vec3 H = normalize(L + V);
        specular += uLightColor[i] * pow(max(dot(N, H), 0.0), uSurface.y) * uSurface.x * step(0.0, ndl);
    }
    float rim = pow(1.0 - max(dot(N, V), 0.0), 3.0) * uSurface.z;
    vec3 c = albedo.rgb * light + specular + rim * uAmbSky + uEmission;
    fragColor = vec4(c, albedo.a);
}
)";

// Takes positions that are already in world space, so there is no model matrix and one uniform
// serves a whole pass.
const char* kQuadVs = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Shared by the quad and UI programs, so both vertex shaders must output vUv and vColor under
// these names.
const char* kTexColorFs = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Makes one triangle from the vertex number alone: (-1,-1), (3,-1), (-1,3), which covers the whole
// viewport without a vertex buffer. vY runs from 0 at the bottom edge to 1 at the top. Depth comes
// out as exactly 1, so it passes against a cleared depth buffer only with GL_LEQUAL, not GL_LESS.
const char* kSkyVs = R"(out float vY;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vY = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

const char* kSkyFs = R"(in float vY;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() { fragColor = mix(uBottom, uTop, smoothstep(0.0, 1.0, vY)); }
)";

// Copies the kept frame to the window pixel for pixel; a shader copy converts between the two
// buffers' layouts far faster than a software blit does.
const char* kCopyVs = R"(void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// texelFetch takes the window pixel's own coordinates, so the kept texture must have the window's
// size and the viewport must start at 0,0; nothing is filtered or scaled.
const char* kCopyFs = R"(uniform sampler2D uFrame;
out vec4 fragColor;
void main() { fragColor = texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0); }
)";

// Maps pixels to clip space with the origin at the bottom left: in a target 800 wide, x = 0 gives
// -1, 400 gives 0 and 800 gives 1. There is no y flip, so UI vertices use the same upward y as the
// scissor rectangles.
const char* kUiVs = R"(layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uTarget;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uTarget * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Returns the shader, or 0 after logging the driver's message.
GLuint Compile(GLenum type, const char* src, const char* name) {
    GLuint s = glCreateShader(type);
    // GLSL wants #version before any other statement, so the header goes in as the first of two
    // strings that GL joins. The null length array tells GL that both end with a zero byte.
    const char* parts[] = {MINTLINE_GLSL_HEADER, src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        Log::Error(std::string("Shader ") + name + " failed to compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program the caller owns, or returns 0 after logging why. Both shaders are compiled
// before either result is tested, so one run reports the errors of both.
GLuint Link(const char* vs, const char* fs, const char* name) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, name), f = Compile(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader attached to a program is only marked for deletion, so it lives as long as the
    // program needs it and goes away with it.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
        Log::Error(std::string("Shader ") + name + " failed to link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Halves an RGBA8 image whose sides are each even or 1, as this GL's own mipmap pass does
// (each pair averaged with rounding, across then down), so the levels match it bit for bit.
void HalveImage(const uint8_t* src, int w, int h, std::vector<uint8_t>& dst) {
    // A side of 1 stays 1 and its step becomes 0, so the "pair" is the same pixel twice and
    // averages to itself. That lets a 4x1 image shrink to 2x1 without reading past its single row.
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    dst.resize(static_cast<size_t>(nw) * nh * 4);
    const size_t rowStep = h > 1 ? static_cast<size_t>(w) * 4 : 0, colStep = w > 1 ? 4 : 0;
    for (int y = 0; y < nh; ++y) {
        const uint8_t* row = src + static_cast<size_t>(2 * y) * rowStep;
        uint8_t* out = dst.data() + static_cast<size_t>(y) * nw * 4;
        for (int x = 0; x < nw; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * 2 * colStep;
            for (int c = 0; c < 4; ++c) {
                // Rounds up at both stages, which is not the same as one average of four. With 10
                // and 11 above 12 and 14, top is 11, bottom is 13 and the result 12; the plain
                // mean is 11.75.
                const int top = (p[c] + p[colStep + c] + 1) >> 1;
                const int bottom = (p[rowStep + c] + p[rowStep + colStep + c] + 1) >> 1;
                out[x * 4 + c] = static_cast<uint8_t>((top + bottom + 1) >> 1);
            }
        }
    }
}

// Fills the mipmap chain of the bound texture, whose level 0 is `pixels`. A software GL makes
// each level with a draw and a full flush (several ms a texture, far more on first use), so the
// levels that halve exactly are made here; only an odd-sided tail is left to GL.
void UploadMipmaps(const std::vector<uint8_t>& pixels, int w, int h) {
    // Two buffers take turns: HalveImage writes `a` while reading the level before it, which after
    // the swap lives in `b`. Reading and resizing the same vector would destroy the source.
    std::vector<uint8_t> a, b;
    const uint8_t* src = pixels.data();
    int level = 0;
    auto halves = [](int n) { return n == 1 || n % 2 == 0; };
    // Runs while both sides halve exactly. 8x4 goes to 4x2, 2x1 and 1x1, all made here; 12x12 goes
    // to 6x6 and 3x3 and stops, as 3 is odd.
    while ((w > 1 || h > 1) && halves(w) && halves(h)) {
        HalveImage(src, w, h, a);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, a.data());
        a.swap(b);
        src = b.data();
    }
    if (w > 1 || h > 1) {
        // GL builds levels from the base level, so the base is moved to the last one made here and
        // then put back to 0. Left there, sampling would ignore the larger levels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, level);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    }
}

// One attribute as glVertexAttribPointer takes it. `normalized` turns integers into the range 0 to
// 1, and `offset` counts bytes from the start of a vertex.
struct VertexAttribute {
    GLint size;
    GLenum type;
    GLboolean normalized;
    size_t offset;
};

// Binds a new vertex array over new vertex and index buffers, reading `attributes` at locations
// 0, 1, ... from vertices `stride` bytes apart. It stays bound.
void MakeVertexArray(GLuint& vao, GLuint& vbo, GLuint& ebo, GLsizei stride,
                     std::initializer_list<VertexAttribute> attributes) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    // The vertex array must be bound before the index buffer, because the index buffer binding is
    // stored in it. The vertex buffer binding is not; each glVertexAttribPointer below records
    // whichever one is bound at that moment.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    GLuint location = 0;
    for (const VertexAttribute& a : attributes) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location++, a.size, a.type, a.normalized, stride,
                              reinterpret_cast<void*>(a.offset));
    }
}

// The three vertex layouts the draw path reads, each over new buffers; it stays bound.
void MakeMeshArray(GLuint& vao, GLuint& vbo, GLuint& ebo) {
    // Fills locations 0 to 2. The instance attributes at 3 to 9 are left to the caller, since they
    // read from another buffer.
    MakeVertexArray(vao, vbo, ebo, sizeof(MeshVertex),
                    {{3, GL_FLOAT, GL_FALSE, offsetof(MeshVertex, position)},
                     {3, GL_FLOAT, GL_FALSE, offsetof(MeshVertex, normal)},
                     {2, GL_FLOAT, GL_FALSE, offsetof(MeshVertex, uv)}});
}
void MakeQuadArray(GLuint& vao, GLuint& vbo, GLuint& ebo) {
    // The packed colour is read as four normalised bytes in memory order, so on a little-endian
    // machine 0xff0000ff arrives as (1, 0, 0, 1), opaque red.
    MakeVertexArray(vao, vbo, ebo, sizeof(QuadVertex),
                    {{3, GL_FLOAT, GL_FALSE, offsetof(QuadVertex, position)},
                     {2, GL_FLOAT, GL_FALSE, offsetof(QuadVertex, uv)},
                     {4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(QuadVertex, color)}});
}
void MakeUiArray(GLuint& vao, GLuint& vbo, GLuint& ebo) {
    // Unlike world quads, UI vertices have two position components and a colour of four floats.
    MakeVertexArray(vao, vbo, ebo, sizeof(UiVertex),
                    {{2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, position)},
                     {2, GL_FLOAT, GL_FALSE, offsetof(UiVertex, uv)},
                     {4, GL_FLOAT, GL_FALSE, offsetof(UiVertex, color)}});
}

// Points the instance attributes (locations 3-9: a matrix, then the normal matrix's columns) at
// the bound buffer's instances from byte `base` on.
void PointInstances(size_t base) {
    // Moving the pointers stands in for a base-instance draw, which GL 3.3 and ES 3.0 do not have.
    // With packed glm types an instance takes 64 + 36 = 100 bytes, so a batch starting at instance
    // 10 passes a base of 1000. The pointers are stored in the bound vertex array, so that must be
    // the mesh's own.
    const GLsizei stride = sizeof(InstanceData);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + i * sizeof(glm::vec4)));
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(
            7 + i, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(InstanceData, normal0) + i * sizeof(glm::vec3)));
}

// Whether two rectangles (x, y, width, height) share a pixel.
bool Overlaps(const glm::ivec4& a, const glm::ivec4& b) {
    // The right and top edges are exclusive: (0,0,10,10) and (10,0,5,5) only touch, which gives
    // false. A rectangle without area overlaps nothing, even when it lies inside the other.
    return a.z > 0 && a.w > 0 && b.z > 0 && b.w > 0 && a.x < b.x + b.z && b.x < a.x + a.z &&
           a.y < b.y + b.w && b.y < a.y + a.w;
}

// The GL renderer behind RenderBackend. It owns the GL objects it creates and frees them in
// Shutdown, which runs when the window closes or when the backend is destroyed, whichever comes
// first. After that _window is null and the public calls do nothing or return their no-GPU
// answers.
class GlBackend final : public RenderBackend {
public:
    explicit GlBackend(Window& window) : _window(&window), _contextId(GpuResources::OpenContext()) {
        // Held as a member so that the destructor can take the same delegate off the window again.
        // It captures `this`, so it must not stay subscribed beyond the backend's life.
        _onClosing = Delegate<>([this] { Shutdown(); });
        window.closing += _onClosing;
    }
    ~GlBackend() override {
        // Null when the window closed first; then Shutdown has run already and the window must not
        // be touched.
        if (_window) {
            _window->closing -= _onClosing;
            Shutdown();
        }
    }

    // Creates the buffers that do not depend on the scene. It links no program; that waits until
    // Draw or WarmUp asks for one.
    bool Init();
    /// Links the UI's program, once, when a frame first draws UI: the first program a process
    /// links also starts the driver's shader compiler, which the first screen's wait then hides.
    /// False when it does not link.
    bool LinkUiProgram();
    /// Links the programs for cameras' passes and the kept frame's copy, once; false when one
    /// does not link. The first frame (the UI of the first screen) does without them, so they
    /// are linked as the next frame begins, or as soon as something needs them.
    bool LinkScenePrograms();
    bool hasGpu() const override { return _window != nullptr; }
    // Holds both sides at 1 or more, so a window without drawable area, or none at all, still
    // gives a size that can be allocated and divided by.
    glm::ivec2 targetSize() const override {
        return _window ? glm::max(_window->drawableSize(), glm::ivec2(1)) : glm::ivec2(1);
    }
    void Draw(const FramePlan& plan) override;
    void WarmUp() override;
    // Draw tests this before it calls WarmSome, which relies on at least one step being left.
    bool warmingUp() const override { return _warmNext < _warmSteps.size(); }
    bool ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) override;

private:
    // The buffers behind a mesh's vertex array. They are kept here because the mesh stores just
    // the vertex array's name, which is not enough to delete them.
    struct MeshGpu {
        GLuint vbo = 0, ebo = 0;
    };
    // Filled by position in LinkScenePrograms, so a change to the order of these fields must be
    // made there too.
    struct LitUniforms {
        GLint viewProj, uvST, tex, hasTex, color, emission, surface, camPos, lightCount, lightDir, lightColor,
            ambSky, ambGround;
    };

    void Shutdown();
    void ReleasePending();
    GLuint TextureFor(const Texture* t);
    bool BindMesh(const Mesh& m);
    void DrawPass(const FramePlan& plan, const CameraPass& pass);
    void DrawSky(const CameraPass& pass);
    void DrawMeshBatch(const MeshBatch& b);
    void DrawQuadBatch(const QuadBatch& b);
    void DrawUi(const FramePlan& plan);
    void UploadUi(const FramePlan& plan);
    void ApplyBlend(BlendMode mode);
    /// Scissors to `r` within the part of the target this frame redraws.
    void Scissor(glm::ivec4 r);
    /// The kept frame the plan is drawn into (then copied to the window); false without one.
    bool BindKeptTarget(glm::ivec2 size);
    void ReleaseKeptTarget();
    /// Draws warm-up steps for a few milliseconds into the pixel at `at`, which the frame clears.
    void WarmSome(glm::ivec2 at);
    void EndWarmUp();

    // Not owned. Null after Shutdown, which is how the other methods tell that GL is gone.
    Window* _window;
    Delegate<> _onClosing;
    // Marks which handles belong to this context. A mesh or texture whose gpuContext differs gets
    // a new GL object here instead of a foreign name being bound.
    uint32_t _contextId;
    GLuint _lit = 0, _quad = 0, _sky = 0, _ui = 0, _copy = 0;
    enum class Linked { NotYet, Yes, Failed };
    // A failed link is remembered as well, so it is logged once and not tried again on later
    // frames.
    Linked _uiLink = Linked::NotYet, _sceneLink = Linked::NotYet;
    // Frames drawn so far; Draw uses it only to tell the first from the rest.
    int _draws = 0;
    LitUniforms _u{};
    GLint _quadViewProj = -1, _quadTex = -1, _skyTop = -1, _skyBottom = -1, _uiTarget = -1, _uiTex = -1;
    GLuint _instanceVbo = 0;
    GLuint _quadVao = 0, _quadVbo = 0, _quadEbo = 0;
    size_t _quadIndexCapacity = 0;  // in quads
    struct UiBuffers {
        GLuint vao = 0, vbo = 0, ebo = 0;
    };
    std::vector<UiBuffers> _uiBuffers;  // one set per UI list, filled once a frame
    GLuint _emptyVao = 0;
    // Lets ReleasePending and Shutdown find the buffers from the handle a mesh holds.
    std::unordered_map<GLuint, MeshGpu> _meshes;  // by VAO
    // The texture names made by TextureFor, kept so that Shutdown can delete them while the
    // Texture objects live on.
    std::vector<GLuint> _textures;
    // Bound in place of a missing or empty texture, so such draws show their plain colour.
    std::shared_ptr<Texture> _white = Texture::White();
    // The last frame stays here, so a frame where little changed redraws only that part.
    GLuint _keptFbo = 0, _keptColor = 0, _keptDepth = 0;
    glm::ivec2 _keptSize{0};
    // False after the target is created or a frame bypasses it; the next frame drawn into it must
    // then be a whole one.
    bool _keptHoldsFrame = false;
    // Set once GL rejects the frame buffer, so the attempt is not repeated on later frames.
    bool _keptUnavailable = false;
    // The window's back buffer holds the last frame drawn, unless it swapped since (_backSwaps).
    bool _backHoldsFrame = false;
    uint64_t _backSwaps = 0;
    // Consecutive partly changed frames needed before the last frame is reused. Frames 1 to 29 of
    // a run are drawn whole to the window, frame 30 is drawn whole into the reusable target, and
    // partial redraws can start with frame 31.
    static constexpr int kPartialRunForKept = 30;
    int _partialRun = 0;
    // Must be set before Scissor, DrawPass or DrawUi runs, as they all read it.
    glm::ivec4 _redraw{0};  // this frame's part of the target
    bool _culling = false;  // skip draws whose bounds miss _redraw

    // A software GL compiles a shader variant per program and pipeline state (blend, depth, cull,
    // sampler and texture kind) on first use; warm-up makes each of this backend's once.
    struct WarmStep {
        // `texture` is an index and not a pointer; the Sky step ignores it and the Lit, Quad and
        // Ui steps bind that texture.
        enum Program : uint8_t { Lit, Quad, Ui, Sky } program;
        BlendMode blend;
        bool cull;
        uint8_t texture;  // in _warmTextures
    };
    std::vector<WarmStep> _warmSteps;
    size_t _warmNext = 0;
    int _warmFrames = 0;
    std::vector<std::shared_ptr<Texture>> _warmTextures;
    GLuint _warmLitVao = 0, _warmLitVbo = 0, _warmLitEbo = 0, _warmInstances = 0;
    GLuint _warmQuadVao = 0, _warmQuadVbo = 0, _warmQuadEbo = 0;
    GLuint _warmUiVao = 0, _warmUiVbo = 0, _warmUiEbo = 0;
};

bool GlBackend::Init() {
    _window->MakeCurrent();
    glGenBuffers(1, &_instanceVbo);
    glGenVertexArrays(1, &_emptyVao);

    // The index buffer stays empty here; Draw fills it once it knows how many quads a frame has.
    MakeQuadArray(_quadVao, _quadVbo, _quadEbo);

    glBindVertexArray(0);
    // GL keeps an error flag until it is read, so this one check covers the calls above.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        Log::Error("GL set-up failed with error " + std::to_string(err));
        return false;
    }
    return true;
}

bool GlBackend::LinkUiProgram() {
    if (_uiLink != Linked::NotYet) return _uiLink == Linked::Yes;
    _ui = Link(kUiVs, kTexColorFs, "ui");
    if (!_ui) {
        Log::Error("OpenGL UI shaders unavailable; nothing is drawn");
        _uiLink = Linked::Failed;
        return false;
    }
    _uiLink = Linked::Yes;
    _uiTarget = glGetUniformLocation(_ui, "uTarget");
    _uiTex = glGetUniformLocation(_ui, "uTex");
    return true;
}

bool GlBackend::LinkScenePrograms() {
    if (_sceneLink != Linked::NotYet) return _sceneLink == Linked::Yes;
    // All four are tried even if one fails. Programs that did link stay in their members after a
    // failure, and Shutdown deletes them.
    _lit = Link(kLitVs, kLitFs, "lit");
    _quad = Link(kQuadVs, kTexColorFs, "quad");
    _sky = Link(kSkyVs, kSkyFs, "sky");
    _copy = Link(kCopyVs, kCopyFs, "copy");
    // The copy program is left out of this test on purpose: without it scenes still draw, and
    // BindKeptTarget refuses the kept frame instead.
    if (!_lit || !_quad || !_sky) {
        Log::Error("OpenGL scene shaders unavailable; only the UI is drawn");
        _sceneLink = Linked::Failed;
        return false;
    }
    _sceneLink = Linked::Yes;
    // The name of a uniform array gives the location of its first element, from which DrawPass
    // uploads several entries in one call.
    _u = {glGetUniformLocation(_lit, "uViewProj"),   glGetUniformLocation(_lit, "uUvST"),
          glGetUniformLocation(_lit, "uTex"),        glGetUniformLocation(_lit, "uHasTex"),
          glGetUniformLocation(_lit, "uColor"),      glGetUniformLocation(_lit, "uEmission"),
          glGetUniformLocation(_lit, "uSurface"),    glGetUniformLocation(_lit, "uCamPos"),
          glGetUniformLocation(_lit, "uLightCount"), glGetUniformLocation(_lit, "uLightDir"),
          glGetUniformLocation(_lit, "uLightColor"), glGetUniformLocation(_lit, "uAmbSky"),
          glGetUniformLocation(_lit, "uAmbGround")};
    _quadViewProj = glGetUniformLocation(_quad, "uViewProj");
    _quadTex = glGetUniformLocation(_quad, "uTex");
    _skyTop = glGetUniformLocation(_sky, "uTop");
    _skyBottom = glGetUniformLocation(_sky, "uBottom");
    return true;
}

// Frees the GL objects and detaches from the window. A second call returns at once, so the closing
// event and the destructor may both lead here.
void GlBackend::Shutdown() {
    if (!_window) return;
    _window->MakeCurrent();
    for (auto& [vao, m] : _meshes) {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    _meshes.clear();
    if (!_textures.empty()) glDeleteTextures(static_cast<GLsizei>(_textures.size()), _textures.data());
    _textures.clear();
    GLuint buffers[] = {_instanceVbo, _quadVbo, _quadEbo};
    glDeleteBuffers(3, buffers);
    GLuint vaos[] = {_quadVao, _emptyVao};
    glDeleteVertexArrays(2, vaos);
    for (const UiBuffers& b : _uiBuffers) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ebo);
    }
    _uiBuffers.clear();
    // Programs that were not linked, or failed to, are still 0.
    for (GLuint p : {_lit, _quad, _sky, _ui, _copy})
        if (p) glDeleteProgram(p);
    // Also correct when no warm-up ran: the names are then 0, which GL's delete calls ignore.
    EndWarmUp();
    ReleaseKeptTarget();
    GpuResources::CloseContext(_contextId);
    _window = nullptr;  // from here on the null path: nothing drawn
}

// Deletes GL objects whose owners have given them up. It runs at the start of Draw, when the
// context is current. A texture's handle is a texture name, while a mesh's is its vertex array,
// looked up in _meshes to reach the two buffers.
void GlBackend::ReleasePending() {
    for (const GpuResources::Pending& p : GpuResources::Take()) {
        // A name means something only in the context that made it; the same number here could be
        // an object still in use.
        if (p.context != _contextId) continue;
        if (p.kind == GpuResources::Kind::Texture) {
            GLuint t = p.handle;
            glDeleteTextures(1, &t);
            std::erase(_textures, t);
        } else if (auto it = _meshes.find(p.handle); it != _meshes.end()) {
            // Copied first because `it` and its key are gone after the erase.
            GLuint vao = it->first;
            glDeleteVertexArrays(1, &vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            _meshes.erase(it);
        }
    }
}

// Binds the texture to the active unit, creating and uploading it as needed, and returns its GL
// name. Callers use it mainly for the binding, so unit 0 must be active, as the samplers are set
// to 0. A null or empty texture is replaced by the white one.
GLuint GlBackend::TextureFor(const Texture* t) {
    if (!t || t->width() <= 0 || t->height() <= 0) t = _white.get();
    if (t->gpuContext != _contextId || t->gpuHandle == 0) {
        GLuint h = 0;
        glGenTextures(1, &h);
        t->gpuHandle = h;
        t->gpuContext = _contextId;
        // Counts as nothing uploaded yet, whatever revision another context had reached.
        t->gpuRevision = 0;
        _textures.push_back(h);
    }
    glBindTexture(GL_TEXTURE_2D, t->gpuHandle);
    if (t->gpuRevision != t->revision()) {
        const uint32_t held = t->gpuRevision;
        t->gpuRevision = t->revision();
        // Rows are tightly packed, so GL must not assume padding between them.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A font atlas gains a few glyphs at a time: only their rows go up, not the whole page.
        int y0 = 0, y1 = 0;
        const bool mips = t->mipmaps && t->linearFilter;
        // The changed rows are taken even for a mipmapped texture, which then goes up whole, since
        // new rows in level 0 alone would leave the smaller levels out of date. y1 is exclusive:
        // rows 10 to 14 come as y0 = 10, y1 = 14 and send four.
        if (t->TakeChangedRows(held, y0, y1) && !mips) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, t->width(), y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                            t->pixels().data() + static_cast<size_t>(y0) * t->width() * 4);
            return t->gpuHandle;
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->pixels().data());
        if (mips) UploadMipmaps(t->pixels(), t->width(), t->height());
        // Filter and wrap are set along with a full upload, so a change to those fields alone
        // reaches GL with the next one.
        GLint mag = t->linearFilter ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_LINEAR : mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // GL holds its own copy now; one read from a file can be read again if ever needed.
        t->ReleasePixelsAfterUpload();
    }
    return t->gpuHandle;
}

// Leaves the mesh's vertex array bound with its data up to date. A handle that is unknown in
// _meshes counts as stale and gets a new vertex array and a fresh upload.
bool GlBackend::BindMesh(const Mesh& m) {
    if (m.gpuContext != _contextId || m.gpuHandle == 0 || !_meshes.count(m.gpuHandle)) {
        GLuint vao = 0;
        MeshGpu g;
        MakeMeshArray(vao, g.vbo, g.ebo);
        // The instance's matrices; their pointers move with each batch.
        for (GLuint a = 3; a <= 9; ++a) {
            // These arrays are enabled here without a pointer; PointInstances must run before the
            // draw. A divisor of 1 makes them step once per instance and not per vertex.
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        _meshes[vao] = g;
        m.gpuHandle = vao;
        m.gpuContext = _contextId;
        m.gpuRevision = 0;
    } else {
        glBindVertexArray(m.gpuHandle);
    }
    if (m.gpuRevision != m.revision()) {
        m.gpuRevision = m.revision();
        const MeshGpu& g = _meshes[m.gpuHandle];
        // Bound by name because an already bound vertex array does not bring its vertex buffer
        // back to GL_ARRAY_BUFFER.
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                     m.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), GL_STATIC_DRAW);
    }
    return true;
}

// Fills one buffer set per UI list, before any rectangle is drawn, so that redrawing several
// rectangles uploads nothing twice. Sets are added as the number of lists grows and kept until
// Shutdown.
void GlBackend::UploadUi(const FramePlan& plan) {
    while (_uiBuffers.size() < plan.ui.size()) {
        UiBuffers b;
        MakeUiArray(b.vao, b.vbo, b.ebo);
        _uiBuffers.push_back(b);
    }
    for (size_t i = 0; i < plan.ui.size(); ++i) {
        const UiDrawList& list = *plan.ui[i];
        // DrawUi skips lists by the same test, so a buffer set left with older data is not drawn
        // from.
        if (list.commands.empty() || list.indices.empty()) continue;
        glBindVertexArray(_uiBuffers[i].vao);
        glBindBuffer(GL_ARRAY_BUFFER, _uiBuffers[i].vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                     list.vertices.data(), GL_STREAM_DRAW);
        // Goes into this list's own index buffer, which came with the vertex array bound above.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
    }
    glBindVertexArray(0);
}

// Sets blending and depth writing together: opaque draws write depth, blended ones test against it
// without hiding what is drawn after them.
void GlBackend::ApplyBlend(BlendMode mode) {
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // Additive leaves the target's alpha as it is. Transparent adds up coverage: alpha 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1, so an opaque target stays opaque.
    if (mode == BlendMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlBackend::ReleaseKeptTarget() {
    if (_keptFbo) glDeleteFramebuffers(1, &_keptFbo);
    if (_keptColor) glDeleteTextures(1, &_keptColor);
    if (_keptDepth) glDeleteRenderbuffers(1, &_keptDepth);
    // Back to 0, so that BindKeptTarget builds a new target and a second release does nothing.
    _keptFbo = _keptColor = _keptDepth = 0;
    _keptSize = {0, 0};
    _keptHoldsFrame = false;
}

bool GlBackend::BindKeptTarget(glm::ivec2 size) {
    // A multisampled window would need a multisampled copy; those frames are drawn whole.
    if (_keptUnavailable || !LinkScenePrograms() || !_copy || _window->msaaSamples() > 0) return false;
    // After a resize the old picture is useless, so the target is rebuilt and holds no frame until
    // one has been drawn whole.
    if (_keptFbo && _keptSize != size) ReleaseKeptTarget();
    if (!_keptFbo) {
        glGenFramebuffers(1, &_keptFbo);
        glGenTextures(1, &_keptColor);
        glGenRenderbuffers(1, &_keptDepth);
        glBindTexture(GL_TEXTURE_2D, _keptColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // The texture has one level, and this tells GL not to expect more.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, _keptDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, _keptFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _keptColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _keptDepth);
        // On failure the window's frame buffer is bound again before the attachments are deleted.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Warning("No kept frame buffer on this GL: every frame is drawn whole");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            ReleaseKeptTarget();
            _keptUnavailable = true;
            return false;
        }
        _keptSize = size;
        _keptHoldsFrame = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _keptFbo);
    return true;
}

void GlBackend::Scissor(glm::ivec4 r) {
    // Works on corners. With _redraw (100,50,200,100) and r (0,0,150,80), lo is (100,50) and hi is
    // (150,80), giving 50 by 30 pixels.
    glm::ivec2 lo = glm::max(glm::ivec2(r.x, r.y), glm::ivec2(_redraw.x, _redraw.y));
    glm::ivec2 hi =
        glm::min(glm::ivec2(r.x + r.z, r.y + r.w), glm::ivec2(_redraw.x + _redraw.z, _redraw.y + _redraw.w));
    glEnable(GL_SCISSOR_TEST);
    // Rectangles that miss each other would give a negative size, which GL rejects while keeping
    // the old scissor. A size of 0 cuts everything off instead.
    glScissor(lo.x, lo.y, std::max(0, hi.x - lo.x), std::max(0, hi.y - lo.y));
}

// Draws one frame. The order matters: choose the target, decide whether its old contents can be
// reused, run warm-up, upload, draw per rectangle, and copy to the window if the kept target was
// used.
void GlBackend::Draw(const FramePlan& plan) {
    if (!_window) return;
    _window->MakeCurrent();
    ReleasePending();
    if (_draws++ > 0) LinkScenePrograms();
    // The kept frame costs a copy per frame, so it is used only once a run of frames has changed
    // in small parts (a still screen with a small animation); busy frames draw straight.
    _partialRun = plan.redrawAll ? 0 : _partialRun + 1;
    const bool still = _partialRun >= kPartialRunForKept;
    // A window that shows parts of its back buffer keeps the frame there, with no copy at all;
    // a swap since the last draw has given that frame away.
    const bool inBack = still && _window->canPresentParts() && _window->msaaSamples() == 0;
    // BindKeptTarget also binds the target, so it is called only when its result will be used.
    const bool kept = still && !inBack && BindKeptTarget(plan.target);
    if (!kept) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _keptHoldsFrame = false;
    }
    // Must be worked out before _backHoldsFrame and _backSwaps are overwritten for this frame
    // below.
    const bool backHolds = inBack && _backHoldsFrame && _backSwaps == _window->swapCount();
    // Only the changed parts, when the target holds the frame they changed from.
    const bool partial = ((kept && _keptHoldsFrame) || backHolds) && !plan.redrawAll;
    const glm::ivec4 full(0, 0, plan.target.x, plan.target.y);
    if (warmingUp()) {
        // Into a pixel this frame clears and redraws anyway, so no warm-up draw is ever seen.
        for (const glm::ivec4& r : partial ? plan.damage : std::vector<glm::ivec4>{full})
            if (r.z > 0 && r.w > 0) {
                WarmSome({r.x, r.y});
                break;
            }
    }
    // Recorded for the next call: after this frame the back buffer holds a reusable picture only
    // if this path drew it.
    _backHoldsFrame = inBack;
    _backSwaps = _window->swapCount();
    if (inBack)
        _window->PresentOnlyParts(partial ? plan.damage : std::vector<glm::ivec4>{full});
    else
        _window->PresentOnlyParts({});
    glViewport(0, 0, plan.target.x, plan.target.y);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Uploaded once for all passes and rectangles; batches select their part through
    // firstInstance.
    if (!plan.instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.instances.size() * sizeof(InstanceData)),
                     plan.instances.data(), GL_STREAM_DRAW);
    }
    if (!plan.quadVertices.empty()) {
        size_t quads = plan.quadVertices.size() / 4;
        glBindVertexArray(_quadVao);
        // Quad indices follow a fixed pattern, so they are rebuilt only when a frame has more
        // quads than before. Doubling keeps that rare: with room for 100, a frame of 120 makes
        // room for 200. Quad 2 becomes 8, 9, 10, 8, 10, 11.
        if (quads > _quadIndexCapacity) {
            _quadIndexCapacity = std::max(quads, _quadIndexCapacity * 2);
            std::vector<uint32_t> idx;
            idx.reserve(_quadIndexCapacity * 6);
            for (uint32_t q = 0; q < _quadIndexCapacity; ++q)
                for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadEbo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                         idx.data(), GL_STATIC_DRAW);
        }
        glBindBuffer(GL_ARRAY_BUFFER, _quadVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.quadVertices.size() * sizeof(QuadVertex)),
                     plan.quadVertices.data(), GL_STREAM_DRAW);
    }
    UploadUi(plan);
    glActiveTexture(GL_TEXTURE0);
    // With an empty damage list a partial frame runs no part at all, and the target keeps its
    // picture.
    const size_t parts = partial ? plan.damage.size() : 1;
    // Bounds are indexed like the steps, so they are trusted for skipping only when there is one
    // for each step.
    _culling = partial && plan.stepBounds.size() == plan.steps.size();
    for (size_t i = 0; i < parts; ++i) {
        _redraw = partial ? plan.damage[i] : full;
        if (_redraw.z <= 0 || _redraw.w <= 0) continue;
        glViewport(0, 0, plan.target.x, plan.target.y);
        // glClear ignores the viewport but obeys the scissor, so this is what protects the pixels
        // outside the rectangle.
        Scissor(_redraw);
        // The UI of the previous rectangle leaves depth writes off, and glClear would then leave
        // the old depth in place.
        glDepthMask(GL_TRUE);
        // Nothing may show through where no camera draws.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const CameraPass& pass : plan.passes) DrawPass(plan, pass);
        DrawUi(plan);
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    if (kept) {
        _keptHoldsFrame = true;
        // ReadPixels and the window's swap both work on the window's own frame buffer, so it must
        // be bound again and hold the finished picture.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, plan.target.x, plan.target.y);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(_copy);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _keptColor);
        // The copy shader reads no attributes, but a core profile refuses to draw without a vertex
        // array bound.
        glBindVertexArray(_emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

// Draws one camera into its viewport: clear, then the opaque steps, the sky and the remaining
// steps. If the scene programs did not link, the pass is skipped and the UI can still appear.
void GlBackend::DrawPass(const FramePlan& plan, const CameraPass& pass) {
    if (!LinkScenePrograms()) return;
    glViewport(pass.viewport.x, pass.viewport.y, pass.viewport.z, pass.viewport.w);
    // Confines the clear below to this camera's rectangle, so cameras sharing the screen do not
    // wipe each other.
    Scissor(pass.viewport);
    glDepthMask(GL_TRUE);
    switch (pass.clear) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);  // the sky itself goes in after the opaque meshes
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    // The clear is over and the viewport clips the triangles from here on, so the scissor only has
    // to hold back the redrawn part.
    Scissor(_redraw);
    glEnable(GL_DEPTH_TEST);
    // The sky lies at the same depth as a cleared buffer and needs the "equal" case to show.
    glDepthFunc(GL_LEQUAL);
    // The world is left-handed, so outward faces arrive clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    glm::mat4 viewProj = pass.projection * pass.view;
    // Uniforms belong to their program and survive switching, so both programs get their per-pass
    // values here and the loop below only has to change programs.
    glUseProgram(_lit);
    glUniformMatrix4fv(_u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3fv(_u.camPos, 1, &pass.position[0]);
    // The shader has room for four lights; further ones in the plan are ignored, in plan order.
    int lights = static_cast<int>(std::min<size_t>(plan.lights.size(), 4));
    glUniform1i(_u.lightCount, lights);
    glm::vec3 dirs[4], colors[4];
    for (int i = 0; i < lights; ++i) {
        dirs[i] = plan.lights[static_cast<size_t>(i)].direction;
        colors[i] = plan.lights[static_cast<size_t>(i)].color;
    }
    if (lights > 0) {
        glUniform3fv(_u.lightDir, lights, &dirs[0][0]);
        glUniform3fv(_u.lightColor, lights, &colors[0][0]);
    }
    glUniform3fv(_u.ambSky, 1, &plan.ambientSky[0]);
    glUniform3fv(_u.ambGround, 1, &plan.ambientGround[0]);
    glUniform1i(_u.tex, 0);
    glUseProgram(_quad);
    glUniformMatrix4fv(_quadViewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1i(_quadTex, 0);

    // 0 matches neither program, so the first step drawn selects its own.
    GLuint program = 0;
    for (uint32_t s = pass.firstStep; s < pass.firstStep + pass.stepCount; ++s) {
        // The sky fills only what the opaque world left empty, so each sky pixel is shaded once.
        if (s == pass.firstStep + pass.opaqueSteps && pass.clear == CameraClearFlags::Skybox) {
            DrawSky(pass);
            program = _sky;
        }
        if (_culling && !Overlaps(plan.stepBounds[s], _redraw)) continue;
        const DrawStep& step = plan.steps[s];
        GLuint want = step.kind == DrawStep::Mesh ? _lit : _quad;
        if (want != program) {
            glUseProgram(want);
            program = want;
        }
        if (step.kind == DrawStep::Mesh)
            DrawMeshBatch(plan.meshBatches[step.index]);
        else
            DrawQuadBatch(plan.quadBatches[step.index]);
    }
    // With no step after the opaque ones the loop does not reach the sky's position, so it is
    // drawn here. A pass without any steps gets its sky this way too.
    if (pass.opaqueSteps >= pass.stepCount && pass.clear == CameraClearFlags::Skybox) DrawSky(pass);
    glDepthMask(GL_TRUE);
}

// Fills the pixels that still have the cleared depth. Depth writes are off, and ApplyBlend sets
// them again for the next step.
void GlBackend::DrawSky(const CameraPass& pass) {
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(_sky);
    glUniform4fv(_skyTop, 1, &pass.skyTop[0]);
    glUniform4fv(_skyBottom, 1, &pass.skyBottom[0]);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Draws one batch with the lit program, which DrawPass must have selected along with the pass
// uniforms.
void GlBackend::DrawMeshBatch(const MeshBatch& b) {
    const Material& m = *b.material;
    SubMesh sub = b.mesh->subMesh(b.submesh);
    if (sub.indexCount == 0 || b.instanceCount == 0) return;
    ApplyBlend(m.blend);
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    const Texture* tex = m.mainTexture.get();
    // A plain white texture would not change the colour, so it is treated as none and the shader
    // skips the sampling.
    bool textured = tex && tex->width() > 0 && tex != _white.get();
    glUniform1i(_u.hasTex, textured ? 1 : 0);
    if (textured) TextureFor(tex);
    glUniform4fv(_u.color, 1, &m.color[0]);
    glUniform3fv(_u.emission, 1, &m.emissionColor[0]);
    // GLSL leaves pow(0, y) undefined for y of 0 or less, so the shininess is held at 1 or more.
    glUniform4f(_u.surface, m.specular, std::max(1.0f, m.shininess), m.rim, m.unlit ? 1.0f : 0.0f);
    glUniform4f(_u.uvST, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
    BindMesh(*b.mesh);
    // BindMesh may have left the mesh's vertex buffer bound, and the instance pointers take
    // whichever buffer is bound now.
    glBindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    PointInstances(static_cast<size_t>(b.firstInstance) * sizeof(InstanceData));
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<size_t>(sub.firstIndex) * sizeof(uint32_t)),
                            static_cast<GLsizei>(b.instanceCount));
}

void GlBackend::DrawQuadBatch(const QuadBatch& b) {
    if (b.quadCount == 0) return;
    // Quads are blended even with an opaque material, so they respect their texture's alpha and do
    // not write depth.
    ApplyBlend(b.material->blend == BlendMode::Opaque ? BlendMode::Transparent : b.material->blend);
    glDisable(GL_CULL_FACE);
    TextureFor(b.texture);
    glBindVertexArray(_quadVao);
    // Six indices of four bytes per quad: a batch starting at quad 2 begins at byte 48.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<size_t>(b.firstQuad) * 6 * sizeof(uint32_t)));
}

// Draws the lists in order over the finished cameras, so later commands cover earlier ones. It
// relies on UploadUi having filled the buffers for this same plan.
void GlBackend::DrawUi(const FramePlan& plan) {
    const bool anything = std::any_of(plan.ui.begin(), plan.ui.end(), [](const UiDrawList* list) {
        return !list->commands.empty() && !list->indices.empty();
    });
    if (!anything || !LinkUiProgram()) return;
    glViewport(0, 0, plan.target.x, plan.target.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    ApplyBlend(BlendMode::Transparent);
    glUseProgram(_ui);
    glUniform2f(_uiTarget, static_cast<float>(plan.target.x), static_cast<float>(plan.target.y));
    glUniform1i(_uiTex, 0);
    // Skipping needs a bound for each command of all lists, including those of lists that are not
    // drawn; with fewer, everything is drawn.
    const bool culling = _culling && plan.uiBounds.size() >= [&] {
        size_t n = 0;
        for (const UiDrawList* list : plan.ui) n += list->commands.size();
        return n;
    }();
    size_t bound = 0;  // index of the command's bounds in plan.uiBounds
    for (size_t l = 0; l < plan.ui.size(); ++l) {
        const UiDrawList* list = plan.ui[l];
        if (list->commands.empty() || list->indices.empty()) {
            // Bounds are numbered across all lists, so the commands of a skipped list must still
            // be counted or later ones would use the wrong bounds.
            bound += list->commands.size();
            continue;
        }
        glBindVertexArray(_uiBuffers[l].vao);
        for (const UiDrawCommand& cmd : list->commands) {
            const size_t b = bound++;
            // Drops commands that would read past the index buffer. The sum is made in size_t,
            // where two large 32-bit values cannot wrap around to a small one.
            if (cmd.indexCount == 0 ||
                static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > list->indices.size())
                continue;
            if (culling && !Overlaps(plan.uiBounds[b], _redraw)) continue;
            // A negative clip width means no clipping. A width of 0 is a real, empty clip and
            // hides the command.
            Scissor(cmd.clip.z < 0 ? _redraw
                                   : glm::ivec4(cmd.clip.x, cmd.clip.y, std::max(0, cmd.clip.z),
                                                std::max(0, cmd.clip.w)));
            TextureFor(cmd.texture);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(cmd.firstIndex) * sizeof(uint32_t)));
        }
    }
    Scissor(_redraw);
}

// Builds the list of states and the small buffers to draw them with; the drawing itself happens in
// WarmSome during the following frames. A call while an earlier list is unfinished changes
// nothing.
void GlBackend::WarmUp() {
    if (!_window || warmingUp()) return;
    _window->MakeCurrent();
    if (!LinkUiProgram() || !LinkScenePrograms()) return;
    // Texture kinds differ by size (a power of two or not, one level or many) and sampler state.
    _warmTextures.clear();
    // Three sizes, with and without mipmaps and repeat, make 12 textures. Side 6 halves once to 3
    // and so also takes the path where GL makes the last levels.
    for (int side : {1, 4, 6})
        for (bool mipmaps : {true, false})
            for (bool repeat : {false, true}) {
                auto t = Texture::FromPixels(
                    side, side, std::vector<uint8_t>(static_cast<size_t>(side) * side * 4, 255), "WarmUp");
                t->mipmaps = mipmaps;
                t->repeat = repeat;
                _warmTextures.push_back(std::move(t));
            }
    _warmSteps.clear();
    _warmNext = 0;
    _warmFrames = 0;
    // The common states first, should the wait end before every step has run.
    for (uint8_t t = 0; t < _warmTextures.size(); ++t) {
        for (bool cull : {true, false}) _warmSteps.push_back({WarmStep::Lit, BlendMode::Opaque, cull, t});
        _warmSteps.push_back({WarmStep::Ui, BlendMode::Transparent, false, t});
        _warmSteps.push_back({WarmStep::Quad, BlendMode::Transparent, false, t});
    }
    _warmSteps.push_back({WarmStep::Sky, BlendMode::Opaque, false, 0});
    for (uint8_t t = 0; t < _warmTextures.size(); ++t) {
        for (bool cull : {true, false}) {
            _warmSteps.push_back({WarmStep::Lit, BlendMode::Transparent, cull, t});
            _warmSteps.push_back({WarmStep::Lit, BlendMode::Additive, cull, t});
        }
        _warmSteps.push_back({WarmStep::Quad, BlendMode::Additive, false, t});
    }

    // One triangle over the whole target for each vertex layout the draw path uses.
    const uint32_t tri[] = {0, 1, 2};
    const glm::vec3 corners[] = {{-1, -1, 0.5f}, {3, -1, 0.5f}, {-1, 3, 0.5f}};
    MeshVertex mesh[3];
    QuadVertex quad[3];
    UiVertex ui[3];
    for (int i = 0; i < 3; ++i) {
        mesh[i] = {corners[i], {0, 0, -1}, {0, 0}};
        quad[i] = {corners[i], {0, 0}, 0xffffffffu};
        // UI positions are mapped from -1..1 to 0..1, so the corners become (0,0), (2,0) and
        // (0,2). With uTarget set to 1 by 1, the UI shader turns them back into the same triangle.
        ui[i] = {glm::vec2(corners[i]) * 0.5f + 0.5f, {0, 0}, glm::vec4(1.0f)};
    }
    MakeMeshArray(_warmLitVao, _warmLitVbo, _warmLitEbo);
    // The Make functions leave their buffers bound, so these uploads must directly follow them.
    glBufferData(GL_ARRAY_BUFFER, sizeof(mesh), mesh, GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
    const InstanceData instance{glm::mat4(1.0f), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    glGenBuffers(1, &_warmInstances);
    glBindBuffer(GL_ARRAY_BUFFER, _warmInstances);
    glBufferData(GL_ARRAY_BUFFER, sizeof(instance), &instance, GL_STATIC_DRAW);
    // Attributes 0 to 2 keep reading the mesh buffer, because their pointers were recorded before
    // the instance buffer was bound.
    for (GLuint a = 3; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    PointInstances(0);
    MakeQuadArray(_warmQuadVao, _warmQuadVbo, _warmQuadEbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
    MakeUiArray(_warmUiVao, _warmUiVbo, _warmUiEbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(ui), ui, GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
    glBindVertexArray(0);
}

// Runs queued steps until the time is up or the list ends. Draw calls it after binding the frame's
// target, so the states are met with the real frame buffer. It must have at least one step left.
void GlBackend::WarmSome(glm::ivec2 at) {
    using Clock = std::chrono::steady_clock;
    // A few milliseconds a frame, so that no frame of the wait is long.
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(4);
    const glm::ivec2 target = targetSize();
    const glm::mat4 identity(1.0f);
    glViewport(0, 0, target.x, target.y);
    glEnable(GL_SCISSOR_TEST);
    // The triangles are larger than the target, but the scissor lets through one pixel, so filling
    // costs almost nothing.
    glScissor(at.x, at.y, 1, 1);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);
    // The time is checked after a step, so even a slow one makes progress each frame. `continue`
    // below jumps to that check and not past it.
    do {
        const WarmStep& step = _warmSteps[_warmNext++];
        if (step.program == WarmStep::Sky) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_FALSE);
            glUseProgram(_sky);
            glBindVertexArray(_emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            continue;
        }
        TextureFor(_warmTextures[step.texture].get());
        ApplyBlend(step.blend);
        if (step.cull)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        if (step.program == WarmStep::Ui) {
            glDisable(GL_DEPTH_TEST);
            glUseProgram(_ui);
            glUniform2f(_uiTarget, 1.0f, 1.0f);
            glUniform1i(_uiTex, 0);
            glBindVertexArray(_warmUiVao);
        } else {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            if (step.program == WarmStep::Lit) {
                glUseProgram(_lit);
                // The identity matrix leaves the corners where they are, already in clip space.
                glUniformMatrix4fv(_u.viewProj, 1, GL_FALSE, &identity[0][0]);
                glUniform1i(_u.tex, 0);
                glUniform1i(_u.hasTex, 1);
                glBindVertexArray(_warmLitVao);
            } else {
                glUseProgram(_quad);
                glUniformMatrix4fv(_quadViewProj, 1, GL_FALSE, &identity[0][0]);
                glUniform1i(_quadTex, 0);
                glBindVertexArray(_warmQuadVao);
            }
        }
        if (step.program == WarmStep::Lit)
            glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
        else
            glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    } while (warmingUp() && Clock::now() < until);
    glBindVertexArray(0);
    // Blended steps turn depth writes off; the frame's own clears need them on.
    glDepthMask(GL_TRUE);
    ++_warmFrames;
    if (!warmingUp()) {
        Log::Debug("Pipeline warm-up drew " + std::to_string(_warmSteps.size()) + " states over " +
                   std::to_string(_warmFrames) + " frames");
        EndWarmUp();
    }
}

// Drops the warm-up's buffers, textures and steps. With the list empty, warmingUp() turns false
// and WarmUp may be called again.
void GlBackend::EndWarmUp() {
    GLuint vaos[] = {_warmLitVao, _warmQuadVao, _warmUiVao};
    GLuint buffers[] = {_warmLitVbo,  _warmLitEbo, _warmInstances, _warmQuadVbo,
                        _warmQuadEbo, _warmUiVbo,  _warmUiEbo};
    glDeleteVertexArrays(3, vaos);
    glDeleteBuffers(7, buffers);
    _warmLitVao = _warmQuadVao = _warmUiVao = 0;
    _warmLitVbo = _warmLitEbo = _warmInstances = _warmQuadVbo = _warmQuadEbo = _warmUiVbo = _warmUiEbo = 0;
    // Freed by the next frame's release of pending GPU objects.
    _warmTextures.clear();
    _warmSteps.clear();
    _warmNext = 0;
}

// Reads the frame left in the back buffer, so it belongs after Draw and before the swap. `size`
// and a buffer of matching length are set even if the read then fails.
bool GlBackend::ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size) {
    if (!_window) return false;
    _window->MakeCurrent();
    size = targetSize();
    rgba.assign(static_cast<size_t>(size.x) * size.y * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // An error raised by earlier GL calls and not yet read shows up here too and makes this return
    // false.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        Log::Error("Reading the frame back failed with GL error " + std::to_string(err));
        return false;
    }
    return true;
}

}  // namespace

// Returns null if set-up fails; the half-built backend is then destroyed, which frees what it made
// and unsubscribes it from the window. The window must outlive the backend or raise `closing`
// before it goes.
std::unique_ptr<RenderBackend> CreateGlBackend(Window& window) {
    auto backend = std::make_unique<GlBackend>(window);
    if (!backend->Init()) {
        Log::Error("OpenGL renderer unavailable; drawing nothing");
        return nullptr;
    }
    return backend;
}

}  // namespace engine
