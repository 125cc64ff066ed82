#include <stb/stb_image.h>

#include <cstdlib>
#include <functional>
#include <limits>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <SDL.h>

#include "RenderFixture.h"
#include "X11Screen.h"
#include "content/showcase/RenderShowcase.h"
#include "engine/input/InputSystem.h"
#include "engine/render/GlApi.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

using engine::BlendMode;
using engine::CameraClearFlags;
using engine::Material;
using engine::Mesh;

// Real GL through SDL's offscreen driver; skipped where no context can be made.
class GlRenderTest : public RenderFixture {
protected:
    // `onX11` opens a shown window on the X display instead of the offscreen one.
    void OpenWindow(int w, int h, bool onX11 = false) {
#if defined(__SANITIZE_ADDRESS__)
        // Mesa's driver keeps allocations until it is unloaded at exit, where the leak checker
        // can no longer tell them from ours; what GL allocates is not checked for leaks.
        __lsan_disable();
#endif
        engine::WindowOptions o;
        o.width = w;
        o.height = h;
        o.hidden = !onX11;
        if (onX11) {
            if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        }
        window = engine::Window::Open(o);
        if (onX11) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (!window) GTEST_SKIP() << "no GL context (set SDL_VIDEODRIVER=offscreen)";
        renderer = std::make_unique<engine::RenderSystem>(window.get());
        if (!renderer->hasGpu()) GTEST_SKIP() << "GL backend unavailable";
    }
    void SetUp() override {
        RenderFixture::SetUp();
        OpenWindow(96, 128);
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
        RenderFixture::TearDown();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    glm::u8vec4 Pixel(int x, int y) {
        if (pixels.empty()) {
            EXPECT_TRUE(renderer->CapturePixels(pixels, size));
        }
        size_t i = (static_cast<size_t>(y) * size.x + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    static std::shared_ptr<Material> Unlit(glm::vec4 c, BlendMode blend = BlendMode::Opaque) {
        auto m = std::make_shared<Material>("Unlit");
        m->color = c;
        m->unlit = true;
        m->blend = blend;
        return m;
    }
    engine::Camera* SolidCamera(glm::vec4 bg) {
        auto* cam = MakeCamera({0, 0, -10}, {0, 0, 0}, 30.0f);
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = bg;
        return cam;
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::RenderSystem> renderer;
    std::vector<uint8_t> pixels;
    glm::ivec2 size{0};
};

// Colour of a pixel within `tol` of (r, g, b) on every channel.
::testing::AssertionResult RgbNear(glm::u8vec4 p, int r, int g, int b, int tol) {
    if (std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << int(p.r) << ", " << int(p.g) << ", " << int(p.b)
                                         << ") is not (" << r << ", " << g << ", " << b << ")";
}

TEST_F(GlRenderTest, InstancedMeshesDrawWhereTheCameraSeesThem) {
    SolidCamera({0, 0, 1, 1});
    auto red = Unlit({1, 0, 0, 1}), green = Unlit({0, 1, 0, 1});
    auto box = Mesh::Box(glm::vec3(0.8f));
    // Green first in material order, so the red batch starts past instance 0.
    MakeMesh(box, green, {0, 1.6f, 0});
    for (float x : {-1.5f, 0.0f, 1.5f}) MakeMesh(box, red, {x, 0, 0});
    renderer->RenderFrame();
    EXPECT_EQ(renderer->stats().meshBatches, 2);
    glm::ivec2 s = renderer->targetSize();
    engine::Camera* cam = engine::Camera::main();
    for (float x : {-1.5f, 0.0f, 1.5f}) {
        glm::vec3 sp = cam->WorldToScreenPoint({x, 0, 0});
        EXPECT_TRUE(RgbNear(Pixel(static_cast<int>(sp.x), static_cast<int>(sp.y)), 255, 0, 0, 2));
    }
    glm::vec3 top = cam->WorldToScreenPoint({0, 1.6f, 0});
    EXPECT_TRUE(RgbNear(Pixel(static_cast<int>(top.x), static_cast<int>(top.y)), 0, 255, 0, 2));
    EXPECT_TRUE(RgbNear(Pixel(1, 1), 0, 0, 255, 2));
    EXPECT_TRUE(RgbNear(Pixel(s.x - 2, s.y - 2), 0, 0, 255, 2));
}

TEST_F(GlRenderTest, LitFacesTowardsTheLightAreBrighterAndBlendingMixes) {
    SolidCamera({0, 0, 0, 1});
    auto* sun = engine::GameObject::Create("Sun");
    sun->AddComponent<engine::Light>()->intensity = 1.0f;
    sun->transform().SetEulerAngles({0, 90, 0});  // travelling along +x: lights faces that look to -x
    auto grey = std::make_shared<Material>("Grey");
    grey->color = {0.5f, 0.5f, 0.5f, 1};
    grey->specular = 0.0f;
    grey->rim = 0.0f;
    auto* ball = MakeMesh(Mesh::Sphere(1.0f, 32, 16), grey, {0, 0, 0});
    engine::Camera* cam = engine::Camera::main();
    glm::vec3 lit = cam->WorldToScreenPoint({-0.7f, 0, -0.7f}),
              dark = cam->WorldToScreenPoint({0.7f, 0, -0.7f});
    glm::u8vec4 a = Pixel(static_cast<int>(lit.x), static_cast<int>(lit.y));
    glm::u8vec4 b = Pixel(static_cast<int>(dark.x), static_cast<int>(dark.y));
    EXPECT_GT(a.r, b.r + 40);
    EXPECT_GT(b.r, 10) << "the ambient term keeps the far side from going black";

    // A half-transparent white quad in front of the ball's lit side averages with it.
    ball->gameObject().SetActive(false);
    auto cam2 = engine::Camera::main();
    cam2->backgroundColor = {0, 0, 1, 1};
    auto* q = MakeMesh(Mesh::Quad(20, 20), Unlit({1, 1, 1, 0.5f}, BlendMode::Transparent), {0, 0, 0});
    (void)q;
    pixels.clear();
    EXPECT_TRUE(RgbNear(Pixel(size.x / 2, size.y / 2), 128, 128, 255, 3));
}

TEST_F(GlRenderTest, UiDrawsOverTheWorldInsideItsClipRect) {
    SolidCamera({0, 0, 0, 1});
    MakeMesh(Mesh::Box(glm::vec3(50)), Unlit({0, 1, 0, 1}), {0, 0, 20});
    struct Panel : engine::UiLayer {
        void BuildDrawList(engine::UiDrawList& out, glm::ivec2 s) override {
            glm::vec2 c[4] = {{0, 0}, {float(s.x), 0}, {float(s.x), float(s.y)}, {0, float(s.y)}};
            glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Clipped to the lower-left quarter.
            out.AddQuad(c, uv, {1, 0, 0, 1}, nullptr, {0, 0, s.x / 2, s.y / 2});
        }
    } panel;
    renderer->AddUiLayer(&panel);
    EXPECT_TRUE(RgbNear(Pixel(5, 5), 255, 0, 0, 2));
    EXPECT_TRUE(RgbNear(Pixel(size.x - 5, size.y - 5), 0, 255, 0, 2));
    EXPECT_TRUE(RgbNear(Pixel(size.x - 5, 5), 0, 255, 0, 2));
    renderer->RemoveUiLayer(&panel);
}

TEST_F(GlRenderTest, RowsChangedAfterAnUploadShowWhereTheyWereChanged) {
    // Four rows, bottom-up, on a quad over the whole window; texels are nearest, so each row is a band.
    std::vector<uint8_t> red(16, 0);
    for (int i = 0; i < 4; ++i) red[i * 4] = red[i * 4 + 3] = 255;
    auto texture = engine::Texture::FromPixels(1, 4, red, "rows");
    texture->linearFilter = false;
    texture->mipmaps = false;
    struct Panel : engine::UiLayer {
        const engine::Texture* texture = nullptr;
        void BuildDrawList(engine::UiDrawList& out, glm::ivec2 s) override {
            glm::vec2 c[4] = {{0, 0}, {float(s.x), 0}, {float(s.x), float(s.y)}, {0, float(s.y)}};
            glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            out.AddQuad(c, uv, {1, 1, 1, 1}, texture, {0, 0, s.x, s.y});
        }
    } panel;
    panel.texture = texture.get();
    renderer->AddUiLayer(&panel);
    auto setRow = [&](int row, glm::u8vec3 c) {
        texture->ModifyRows(row, row + 1, [&](uint8_t* rgba) {
            rgba[row * 4] = c.r, rgba[row * 4 + 1] = c.g, rgba[row * 4 + 2] = c.b;
        });
    };
    auto band = [&](int row) {
        renderer->RequestRedraw();
        return Pixel(size.x / 2, size.y * (2 * row + 1) / 8);
    };
    EXPECT_TRUE(RgbNear(band(2), 255, 0, 0, 2));  // the whole texture's first upload
    setRow(2, {0, 0, 255});
    setRow(3, {0, 0, 255});
    pixels.clear();
    EXPECT_TRUE(RgbNear(band(0), 255, 0, 0, 2));
    EXPECT_TRUE(RgbNear(band(1), 255, 0, 0, 2));
    EXPECT_TRUE(RgbNear(band(2), 0, 0, 255, 2));
    EXPECT_TRUE(RgbNear(band(3), 0, 0, 255, 2));
    // A later change of a lower row keeps what the earlier ones put up.
    setRow(0, {0, 255, 0});
    pixels.clear();
    EXPECT_TRUE(RgbNear(band(0), 0, 255, 0, 2));
    EXPECT_TRUE(RgbNear(band(1), 255, 0, 0, 2));
    EXPECT_TRUE(RgbNear(band(3), 0, 0, 255, 2));
    // A change of the whole texture goes up whole.
    texture->ModifyPixels([](uint8_t* rgba) { rgba[4 * 1 + 2] = 255; });
    pixels.clear();
    EXPECT_TRUE(RgbNear(band(1), 255, 0, 255, 2));
    EXPECT_TRUE(RgbNear(band(0), 0, 255, 0, 2));
    renderer->RemoveUiLayer(&panel);
}

TEST_F(GlRenderTest, ScreenshotIsAPngTheRightWayUp) {
    engine::Camera* cam = SolidCamera({0, 0, 1, 1});
    cam->rect = {0, 0.5f, 1, 0.5f};  // the top half blue; below, nothing drawn (black)
    std::string path = ::testing::TempDir() + "/mintline_shot.png";
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(0);
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    glm::ivec2 s = renderer->targetSize();
    EXPECT_EQ(w, s.x);
    EXPECT_EQ(h, s.y);
    EXPECT_EQ(data[2], 255) << "first PNG row is the top of the screen";
    EXPECT_EQ(data[3], 255);
    size_t last = (static_cast<size_t>(h - 1) * w) * 4;
    EXPECT_EQ(data[last + 2], 0);
    stbi_image_free(data);
    EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-dir/x.png"));
}

TEST_F(GlRenderTest, ShowcaseRendersInAFewCalls) {
    renderer.reset();
    window.reset();
    OpenWindow(540, 960);
    Game::Content::BuildRenderShowcase(*runtime->scenes().GetActiveScene());
    runtime->StepFrames(20);
    const char* out = std::getenv("MINTLINE_SHOWCASE_PNG");
    std::string path = out ? out : ::testing::TempDir() + "/mintline_showcase.png";
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    const auto& st = renderer->stats();
    EXPECT_LT(st.drawCalls, 40);
    EXPECT_GT(st.instances, 40);
    EXPECT_GT(st.quads, 50);
    // The sky shows at the top, the floor at the centre.
    Pixel(0, 0);
    glm::u8vec4 sky = Pixel(size.x / 2, size.y - 3), centre = Pixel(size.x / 2, size.y / 2);
    EXPECT_GT(sky.b, 200);
    EXPECT_NE(sky, centre);
}

TEST_F(GlRenderTest, AFrameThatWouldShowTheSamePictureIsNotDrawnAgain) {
    SolidCamera({0, 0, 1, 1});
    auto red = Unlit({1, 0, 0, 1});
    auto* box = MakeMesh(Mesh::Box(glm::vec3(0.8f)), red, {0, 0, 0});
    renderer->Render();
    EXPECT_TRUE(renderer->drewLastFrame()) << "the first frame always draws";
    renderer->Render();
    EXPECT_FALSE(renderer->drewLastFrame()) << "nothing changed";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a material colour",
         [&] {
             red->color = {0.5f, 0, 0, 1};
         }},
        {"a moved object",
         [&] {
             box->transform().SetPosition({0.3f, 0, 0});
         }},
        {"an asked redraw", [&] { renderer->RequestRedraw(); }},
    };
    for (const Change& c : changes) {
        c.apply();
        renderer->Render();
        EXPECT_TRUE(renderer->drewLastFrame()) << c.what;
        renderer->Render();
        EXPECT_FALSE(renderer->drewLastFrame()) << c.what << ", then still";
    }
}

// A translucent UI rectangle that tests move and fade.
struct Panel : engine::UiLayer {
    glm::vec4 color{1, 1, 1, 0.5f};
    float x = 20;
    void BuildDrawList(engine::UiDrawList& out, glm::ivec2) override {
        glm::vec2 c[4] = {{x, 20}, {x + 60, 20}, {x + 60, 50}, {x, 50}};
        glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        out.AddQuad(c, uv, color, nullptr, {0, 0, -1, -1});
    }
};

// Counts the differing bytes between what the window shows and a whole redraw of the same state.
size_t DifferenceFromWholeRedraw(engine::RenderSystem& renderer) {
    std::vector<uint8_t> shown, whole;
    glm::ivec2 s1, s2;
    if (!renderer.ReadShownPixels(shown, s1) || !renderer.CapturePixels(whole, s2) || s1 != s2)
        return std::numeric_limits<size_t>::max();
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != whole[i];
    return differing;
}

// A frame redrawn only around what changed must leave exactly the pixels a whole redraw makes;
// with `onScreen`, what the X window shows once it is presented must too.
void CheckPartialRedraws(engine::RenderSystem& renderer, engine::Window& window, bool onScreen) {
    auto* cam = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    cam->gameObject().SetTag("MainCamera");
    cam->fieldOfView = 40.0f;
    cam->transform().SetPosition({0, 1, -8});
    cam->transform().LookAt({0, 0, 0});
    cam->clearFlags = CameraClearFlags::Skybox;
    auto* sun = engine::GameObject::Create("Sun")->AddComponent<engine::Light>();
    sun->transform().LookAt({1, -2, 1});
    auto lit = std::make_shared<Material>("Lit");
    lit->color = {0.9f, 0.6f, 0.2f, 1};
    auto glow = std::make_shared<Material>("Glow");
    glow->color = {0.3f, 0.3f, 0.9f, 1};
    auto mesh = [](const std::shared_ptr<Mesh>& m, const std::shared_ptr<Material>& mat, glm::vec3 pos) {
        auto* go = engine::GameObject::Create("Mesh");
        go->transform().SetPosition(pos);
        go->AddComponent<engine::MeshFilter>()->SetMesh(m);
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
        return go;
    };
    mesh(Mesh::Box({6, 0.2f, 6}), lit, {0, -1, 0});
    auto* left = mesh(Mesh::Box(glm::vec3(0.6f)), lit, {-1.5f, 0, 0});
    mesh(Mesh::Box(glm::vec3(0.6f)), glow, {1.5f, 0.5f, 0});
    Panel panel;
    renderer.AddUiLayer(&panel);
    renderer.Render();
    window.Present();

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a box moved",
         [&] {
             left->transform().SetPosition({-1.3f, 0.1f, 0});
         }},
        {"a material glows",
         [&] {
             glow->emissionColor = {0.4f, 0.2f, 0, 1};
         }},
        {"a panel fades", [&] { panel.color.a = 0.8f; }},
        {"a panel moves", [&] { panel.x = 30; }},
        // Two rectangles far apart: each part draws only what reaches it, the floor in both.
        {"a box and the panel far apart",
         [&] {
             left->transform().SetPosition({-1.5f, 0.2f, 0});
             panel.x = 22;
         }},
    };
    for (const Change& c : changes) {
        // A small animation running for a while: the renderer draws only what changes. The
        // whole redraw read after each change starts that over.
        for (int i = 0; i < 40; ++i) {
            panel.x = 20.0f + float(i % 2);
            renderer.Render();
            window.Present();
        }
        c.apply();
        renderer.Render();
        ASSERT_TRUE(renderer.drewLastFrame()) << c.what;
        EXPECT_FALSE(renderer.lastFrame().redrawAll) << c.what << ": only a part changed";
        window.Present();
        std::vector<uint8_t> screen;
        const glm::ivec2 size = window.drawableSize();
        if (onScreen) {
            ASSERT_TRUE(ReadX11WindowPixels(window.sdlWindow(), size.x, size.y, screen)) << c.what;
        }
        EXPECT_EQ(DifferenceFromWholeRedraw(renderer), 0u) << c.what;
        if (onScreen) {
            std::vector<uint8_t> whole;
            glm::ivec2 s;
            ASSERT_TRUE(renderer.ReadShownPixels(whole, s));
            ASSERT_EQ(whole.size(), screen.size());
            size_t differing = 0;
            for (size_t i = 0; i < whole.size(); ++i) differing += i % 4 != 3 && whole[i] != screen[i];
            EXPECT_EQ(differing, 0u) << c.what << ": the screen differs from a whole redraw";
        }
    }
    if (onScreen) {
        // A part reaching past the window (one that shrank since the frame was drawn) is cut to
        // it; uncut, the X server refuses the copy and that error ends the program.
        const glm::ivec2 size = window.drawableSize();
        window.PresentOnlyParts({{-8, -8, size.x + 16, size.y + 16}});
        window.Present();
        std::vector<uint8_t> screen;
        EXPECT_TRUE(ReadX11WindowPixels(window.sdlWindow(), size.x, size.y, screen));
    }
    renderer.RemoveUiLayer(&panel);
}

TEST_F(GlRenderTest, AFrameRedrawnAroundItsChangesMatchesAWholeRedraw) {
    renderer.reset();
    window.reset();
    OpenWindow(240, 320);
    if (IsSkipped()) return;
    CheckPartialRedraws(*renderer, *window, false);
}

// On X11 a still screen is drawn straight into the back buffer and only its changed parts are
// copied to the window; nothing else on screen may go stale.
TEST_F(GlRenderTest, AWindowShowingOnlyTheChangedPartsShowsWhatAWholeRedrawWould) {
    renderer.reset();
    window.reset();
    // The test script runs this on an Xvfb display of its own, where it must not skip.
    const bool mustRun = std::getenv("MINTLINE_NEED_DISPLAY") != nullptr;
    OpenWindow(240, 320, true);
    if (IsSkipped()) {
        if (mustRun) ADD_FAILURE() << "no X11 window on the test's own display";
        return;
    }
    if (!window->canPresentParts()) {
        if (mustRun) FAIL() << "Xvfb's GL should copy parts of the back buffer";
        GTEST_SKIP() << "this GL cannot copy parts of the back buffer";
    }
    CheckPartialRedraws(*renderer, *window, true);
}

// A screen whose only change is a small animation is drawn on every third changed frame once it
// has been quiet for a while; input or a large change draws at once, and a drawn frame always
// shows the whole present state.
TEST_F(GlRenderTest, AQuietScreenDrawsAtTheQuietRateUntilInputOrALargeChange) {
    engine::InputSystem input;
    auto* cam = SolidCamera({0.1f, 0.2f, 0.3f, 1});
    auto* box = MakeMesh(Mesh::Box(glm::vec3(0.8f)), Unlit({1, 0, 0, 1}), {0, 0, 0});
    Panel panel;
    renderer->AddUiLayer(&panel);
    renderer->SetQuietStride(3);
    int step = 0;
    auto animate = [&] {
        panel.color.a = 0.3f + 0.01f * float(++step % 40);
        renderer->Render();
        return renderer->drewLastFrame();
    };
    // The first frame draws whole, then half a second of small changes at the full rate.
    for (int i = 0; i < 31; ++i) EXPECT_TRUE(animate()) << "frame " << i << " comes before the quiet rate";
    ASSERT_TRUE(renderer->quiet());
    std::string drawn;
    for (int i = 0; i < 9; ++i) drawn += animate() ? 'D' : '.';
    EXPECT_EQ(drawn, "..D..D..D");
    EXPECT_EQ(DifferenceFromWholeRedraw(*renderer), 0u) << "the frame after two held back";

    box->transform().SetPosition({0.1f, 0, 0});
    cam->backgroundColor = {0.2f, 0.2f, 0.3f, 1};  // the whole screen changes
    renderer->Render();
    EXPECT_TRUE(renderer->drewLastFrame()) << "a large change";
    EXPECT_FALSE(renderer->quiet());

    for (int i = 0; i < 30; ++i) EXPECT_TRUE(animate()) << "frame " << i << " after the large change";
    ASSERT_TRUE(renderer->quiet());
    EXPECT_FALSE(animate());
    engine::InputEvent press;
    press.kind = engine::InputEvent::Kind::MouseDown;
    press.position = {10, 10};
    input.Inject(press);
    input.BeginFrame();
    EXPECT_TRUE(animate()) << "a press";
    EXPECT_TRUE(animate()) << "the button is still held";
    renderer->RemoveUiLayer(&panel);
}

// The backend makes the mipmap levels itself where they halve exactly; every level must still
// equal the chain GL would have made, or minified sprites would change by a shade.
TEST_F(GlRenderTest, MipmapLevelsMatchTheChainGlMakes) {
    SolidCamera({0, 0, 0, 1});
    uint32_t seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<uint8_t>(seed >> 24);
    };
    struct Case {
        int w, h;
    };
    // Even all the way, an odd tail (224 -> 7 -> 3), odd at once, and one texel wide.
    const Case cases[] = {{64, 32}, {64, 28}, {5, 12}, {1, 16}, {16, 1}};
    std::vector<std::shared_ptr<engine::Texture>> textures;
    for (const Case& c : cases) {
        std::vector<uint8_t> px(static_cast<size_t>(c.w) * c.h * 4);
        for (uint8_t& v : px) v = noise();
        auto tex = engine::Texture::FromPixels(c.w, c.h, px, "noise");
        auto m = Unlit({1, 1, 1, 1});
        m->mainTexture = tex;
        MakeMesh(Mesh::Box(glm::vec3(0.5f)), m, {0, 0, 0});
        textures.push_back(tex);
    }
    renderer->RenderFrame();
    window->MakeCurrent();
    for (size_t i = 0; i < textures.size(); ++i) {
        const Case& c = cases[i];
        ASSERT_NE(textures[i]->gpuHandle, 0u);
        GLuint ref = 0;
        glGenTextures(1, &ref);
        glBindTexture(GL_TEXTURE_2D, ref);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, c.w, c.h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     textures[i]->pixels().data());
        glGenerateMipmap(GL_TEXTURE_2D);
        int w = c.w, h = c.h;
        for (int level = 1; w > 1 || h > 1; ++level) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            std::vector<uint8_t> want(static_cast<size_t>(w) * h * 4), got(want.size(), 0);
            glBindTexture(GL_TEXTURE_2D, ref);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, want.data());
            glBindTexture(GL_TEXTURE_2D, textures[i]->gpuHandle);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, got.data());
            EXPECT_EQ(got, want) << c.w << "x" << c.h << " level " << level;
        }
        glDeleteTextures(1, &ref);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

// Warm-up draws go where the frame's own clear covers them, in whole and partial frames alike,
// and stop once every state has been drawn; without a GPU there is nothing to warm.
TEST_F(GlRenderTest, WarmingUpShowsNothingAndEnds) {
    {
        engine::RenderSystem headless;
        headless.WarmUpPipelines();
        EXPECT_FALSE(headless.warmingUp());
    }
    SolidCamera({0, 0, 1, 1});
    MakeMesh(Mesh::Box(glm::vec3(0.8f)), Unlit({1, 0, 0, 1}), {0, 0, 0});
    MakeMesh(Mesh::Quad(2, 2), Unlit({0, 1, 0, 0.5f}, BlendMode::Transparent), {0.5f, 0, -1});
    Panel panel;
    renderer->AddUiLayer(&panel);
    renderer->WarmUpPipelines();
    EXPECT_TRUE(renderer->warmingUp());
    int frames = 0;
    for (; renderer->warmingUp() && frames < 3000; ++frames) {
        panel.x = 20.0f + float(frames % 2);
        renderer->Render();
        ASSERT_EQ(DifferenceFromWholeRedraw(*renderer), 0u) << "frame " << frames;
    }
    EXPECT_FALSE(renderer->warmingUp()) << "after " << frames << " frames";
    renderer->RemoveUiLayer(&panel);
}
