/*
 * Checks how RenderSystem groups a scene into draw calls, in which order it draws them and what it
 * counts. The renderer is made without a window, so no GPU is involved: RenderFrame still builds
 * the plan, and the tests read it back through stats() and lastFrame(). The fixture's camera
 * stands at z = -10 looking along +z, so an object at z is z + 10 away until a test moves the
 * camera.
 */
#include "RenderFixture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

using engine::BlendMode;
using engine::CameraClearFlags;
using engine::Material;
using engine::Mesh;
using engine::RenderSystem;

namespace {
std::shared_ptr<Material> Transparent(const char* name) {
    auto m = std::make_shared<Material>(name);
    m->blend = BlendMode::Transparent;
    return m;
}
}  // namespace

// Adds a camera and a windowless renderer to the base fixture. The renderer is made after the base
// set-up and released before the base tear-down, so it does not outlive what the base provides.
class BatchingTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        camera = MakeCamera({0, 0, -10}, {0, 0, 0});
        camera->clearFlags = CameraClearFlags::SolidColor;  // no sky call, so counts are only the batches
        renderer = std::make_unique<RenderSystem>();
    }
    void TearDown() override {
        renderer.reset();
        RenderFixture::TearDown();
    }
    // Materials of the batches drawn, in drawing order.
    std::vector<const Material*> DrawOrder() const {
        std::vector<const Material*> out;
        const auto& plan = renderer->lastFrame();
        // The steps hold the drawing order, while the batches sit in two separate arrays; the kind
        // picks the array and the index the entry in it. A Mesh step with index 2 stands for
        // meshBatches[2].
        for (const auto& s : plan.steps)
            out.push_back(s.kind == engine::DrawStep::Mesh ? plan.meshBatches[s.index].material
                                                           : plan.quadBatches[s.index].material);
        return out;
    }
    engine::Camera* camera = nullptr;
    std::unique_ptr<RenderSystem> renderer;
};

TEST_F(BatchingTest, ABaleOfNotesSharingMeshAndMaterialIsOneDrawCall) {
    auto note = Mesh::Box({0.6f, 0.05f, 1.3f});
    auto mat = std::make_shared<Material>("Money");
    auto* bale = engine::GameObject::Create("Bale");
    for (int s = 0; s < 40; ++s)
        for (int n = 0; n < 4; ++n) {
            auto* r = MakeMesh(note, mat, {n * 0.6f - 1.0f, s * 0.1f - 2.0f, 0});
            r->transform().SetParent(&bale->transform());
        }
    runtime->Step(1.0f / 60.0f);
    // The headless Step above builds no plan, so the counts below come from this call alone: 40
    // layers of 4 notes are 160 instances.
    renderer->RenderFrame();
    const auto& st = renderer->stats();
    EXPECT_EQ(st.drawCalls, 1);
    EXPECT_EQ(st.meshBatches, 1);
    EXPECT_EQ(st.instances, 160);
    EXPECT_EQ(st.triangles, 160 * static_cast<int64_t>(note->triangleCount()));

    // Edges with their own material add exactly one more call; a copied material splits one off.
    auto edgeMat = std::make_shared<Material>("Edge");
    for (int s = 0; s < 40; ++s) MakeMesh(note, edgeMat, {2, s * 0.1f - 2.0f, 0});
    engine::Transform* first = bale->transform().GetChild(0);
    // Asking for material() gives this renderer a copy of its own, so the colour change does not
    // reach the other notes. That leaves 159 notes, 1 recoloured note and 40 edges: three batches
    // and 200 instances.
    first->gameObject().GetComponent<engine::MeshRenderer>()->material()->SetColor("_Color", {1, 0, 0, 1});
    renderer->RenderFrame();
    EXPECT_EQ(renderer->stats().meshBatches, 3);
    EXPECT_EQ(renderer->stats().instances, 200);
}

TEST_F(BatchingTest, HiddenThingsCostNothing) {
    auto mat = std::make_shared<Material>("M");
    auto* behind = MakeMesh(Mesh::Box(), mat, {0, 0, -20});  // behind the camera
    auto* off = MakeMesh(Mesh::Box(), mat, {0, 0, 0});
    auto* inactive = MakeMesh(Mesh::Box(), mat, {0, 0, 0});
    auto* layered = MakeMesh(Mesh::Box(), mat, {0, 0, 0});
    MakeMesh(Mesh::Box(), mat, {0, 0, 0});
    off->SetEnabled(false);
    inactive->gameObject().SetActive(false);
    layered->gameObject().SetLayer(5);
    // Clears bit 5 and leaves the other layers visible, so of the five boxes only the last one
    // made is drawn.
    camera->cullingMask = ~(1u << 5);
    (void)behind;
    renderer->RenderFrame();
    EXPECT_EQ(renderer->stats().instances, 1);
    // The mask is opened again below, so the missing material is now the only thing that keeps
    // this box out of the count.
    layered->SetSharedMaterials({});  // no material: nothing to draw
    camera->cullingMask = ~0u;
    renderer->RenderFrame();
    EXPECT_EQ(renderer->stats().instances, 1);
}

TEST_F(BatchingTest, TransparentThingsDrawBackToFrontAfterOpaque) {
    auto opaque = std::make_shared<Material>("Opaque");
    auto nearM = Transparent("Near"), midM = Transparent("Mid"), farM = Transparent("Far");
    auto quad = Mesh::Quad();
    // The objects are made out of depth order, so creation order cannot pass for sorting. Their
    // distances are 12 for Mid, 8 for Near, 15 for Opaque and 16 for Far; Opaque still goes first
    // although two transparent quads are nearer.
    MakeMesh(quad, midM, {0, 0, 2});
    MakeMesh(quad, nearM, {0, 0, -2});
    MakeMesh(Mesh::Box(), opaque, {0, 0, 5});
    MakeMesh(quad, farM, {0, 0, 6});
    renderer->RenderFrame();
    std::vector<const Material*> expected{opaque.get(), farM.get(), midM.get(), nearM.get()};
    EXPECT_EQ(DrawOrder(), expected);

    // Moving the camera round to the other side reverses the transparent order.
    camera->transform().SetPosition({0, 0, 20});
    camera->transform().LookAt({0, 0, 0});
    renderer->RenderFrame();
    // From z = 20 the distances are 22 for Near, 18 for Mid and 14 for Far, so Near is now the
    // farthest and is drawn first among the transparent ones.
    expected = {opaque.get(), nearM.get(), midM.get(), farM.get()};
    EXPECT_EQ(DrawOrder(), expected);
}

// Opaque batches go nearest first, so what they hide is rejected by depth before it is shaded;
// a batch is as near as its nearest instance.
TEST_F(BatchingTest, OpaqueBatchesDrawNearestFirst) {
    auto nearM = std::make_shared<Material>("Near"), midM = std::make_shared<Material>("Mid"),
         farM = std::make_shared<Material>("Far");
    auto box = Mesh::Box();
    MakeMesh(box, farM, {0, 0, 6});
    MakeMesh(box, midM, {0, 0, 2});
    MakeMesh(box, nearM, {0, 0, 4});
    // This box decides the place of its batch: it is 7 away and its partner 14, against 12 for Mid
    // and 16 for Far. Sorting by the partner would put Mid first.
    MakeMesh(box, nearM, {0, 0, -3});
    renderer->RenderFrame();
    std::vector<const Material*> expected{nearM.get(), midM.get(), farM.get()};
    EXPECT_EQ(DrawOrder(), expected);
    EXPECT_EQ(renderer->stats().meshBatches, 3) << "the two near boxes stay one batch";

    camera->transform().SetPosition({0, 0, 20});
    camera->transform().LookAt({0, 0, 0});
    renderer->RenderFrame();
    // Seen from z = 20, Far is 14 away, the nearer of the two Near boxes 16 and Mid 18.
    expected = {farM.get(), nearM.get(), midM.get()};
    EXPECT_EQ(DrawOrder(), expected);
}

TEST_F(BatchingTest, SortingOrderBeatsDistanceAndNeighboursMerge) {
    auto tex = engine::Texture::White();
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = tex;
    sprite->rect = {0, 0, 1, 1};
    sprite->pixelsPerUnit = 1.0f;
    auto farOverlay = Transparent("FarOverlay");
    auto* overlay = MakeMesh(Mesh::Quad(), farOverlay, {0, 0, 8});
    overlay->sortingOrder = 2;  // drawn last even though it is farthest
    for (int i = 0; i < 30; ++i) {
        auto* go = engine::GameObject::Create("Watermark");
        // Each sprite gets a slightly different depth, from 1 to 1.29, so they merge as neighbours
        // in the sorted order and not because their depths are equal.
        go->transform().SetPosition({i * 0.1f - 1.5f, 0, 1 + 0.01f * i});
        go->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
    }
    renderer->RenderFrame();
    const auto& st = renderer->stats();
    EXPECT_EQ(st.quadBatches, 1) << "thirty sprites on one texture are one call";
    EXPECT_EQ(st.quads, 30);
    auto order = DrawOrder();
    // One step for the merged sprites and one for the overlay. By distance alone the overlay, 18
    // away against about 11 for the sprites, would have come first.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order.back(), farOverlay.get());
}

TEST_F(BatchingTest, ParticlesAndUiLayersAreCountedAndOrdered) {
    auto* go = engine::GameObject::Create("Sparks");
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    // Switches off continuous emission, so the 300 particles come from Emit alone.
    ps->rateOverTime = 0.0f;
    ps->Emit(300);
    struct Layer : engine::UiLayer {
        int ord;
        int* log;
        int id;
        Layer(int o, int* l, int i) : ord(o), log(l), id(i) {}
        int order() const override { return ord; }
        // Each call appends the layer's id as a decimal digit, so the log records both order and
        // repeats: bottom then top gives 1, then 12. The reverse would give 21, and a layer built
        // twice would add a third digit.
        void BuildDrawList(engine::UiDrawList& out, glm::ivec2 size) override {
            *log = *log * 10 + id;
            glm::vec2 c[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i = 0; i < 200; ++i) out.AddQuad(c, uv, glm::vec4(1), nullptr, {0, 0, -1, -1});
            EXPECT_EQ(size, glm::ivec2(540, 960));
        }
    };
    int log = 0;
    Layer top(10, &log, 2), bottom(-1, &log, 1);
    renderer->AddUiLayer(&top);
    renderer->AddUiLayer(&bottom);
    renderer->AddUiLayer(&top);  // twice is once
    renderer->RenderFrame();
    EXPECT_EQ(log, 12) << "lower order first";
    const auto& st = renderer->stats();
    // Only the particles count as quads; the 400 quads of the two layers show up as two UI
    // commands. Together with the one particle batch that makes three draw calls.
    EXPECT_EQ(st.quads, 300);
    EXPECT_EQ(st.quadBatches, 1);
    EXPECT_EQ(st.uiCommands, 2);
    EXPECT_EQ(st.drawCalls, 3);
    // The layers are locals registered by pointer, and the renderer lives on until TearDown, so
    // they must be removed before the test returns.
    renderer->RemoveUiLayer(&top);
    renderer->RemoveUiLayer(&bottom);
    renderer->RenderFrame();
    EXPECT_EQ(renderer->stats().uiCommands, 0);
}

TEST_F(BatchingTest, HeadlessFramesBuildNoPlanButAnAskedFrameDoes) {
    auto mat = std::make_shared<Material>("M");
    MakeMesh(Mesh::Box(), mat, {0, 0, 0});
    runtime->Step(1.0f / 60.0f);
    EXPECT_EQ(renderer->stats().instances, 0)
        << "nothing sees a headless plan, so the frame hook builds none";
    EXPECT_FALSE(renderer->drewLastFrame());
    // A direct call builds the plan even without a GPU, but there are still no pixels, so the
    // screenshot below has to report failure.
    renderer->RenderFrame();
    EXPECT_EQ(renderer->stats().instances, 1);
    EXPECT_FALSE(renderer->hasGpu());
    EXPECT_FALSE(renderer->SaveScreenshot(::testing::TempDir() + "/headless.png"));
}
