/*
 * Checks generated mesh geometry, material property storage and the per-renderer material copy.
 * The mesh tests read vertices and indices directly and compare them with the bounds, which are
 * expected to follow vertex edits once MarkChanged() is called. The material tests move values
 * between named properties, plain fields and copies, so that a write through one shows where it
 * should and nowhere else. The renderer test works on the RenderFixture scene, since it needs two
 * renderers that share one material.
 */
#include <functional>

#include "RenderFixture.h"
#include "engine/render/Texture.h"

using engine::Material;
using engine::Mesh;

namespace {
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MeshTest, GeneratorsHaveTheBoundsTheyWereAskedFor) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Mesh>()> make;
        glm::vec3 size;
    };
    const Case cases[] = {
        {"box",
         [] {
             return Mesh::Box({2, 1, 0.5f});
         },
         {2, 1, 0.5f}},
        {"rounded box",
         [] {
             return Mesh::RoundedBox({3, 1, 2}, 0.3f, 4);
         },
         {3, 1, 2}},
        {"rounded box, radius too large",
         [] {
             // A radius of 5 cannot fit in a unit cube, so the generator has to limit it: the
             // bounds must stay {1, 1, 1} rather than grow with the radius.
             return Mesh::RoundedBox({1, 1, 1}, 5.0f, 3);
         },
         {1, 1, 1}},
        {"cylinder", [] { return Mesh::Cylinder(0.5f, 2.0f, 32); }, {1, 2, 1}},
        {"cone", [] { return Mesh::Cone(0.25f, 1.0f, 16); }, {0.5f, 1, 0.5f}},
        {"sphere", [] { return Mesh::Sphere(1.5f, 24, 16); }, {3, 3, 3}},
        {"plane", [] { return Mesh::Plane(4, 6, 3); }, {4, 0, 6}},
        {"quad", [] { return Mesh::Quad(2, 3); }, {2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.make();
        // An empty mesh would pass the next two checks without testing anything, as 0 % 3 is 0 and
        // the loop has no turns.
        ASSERT_FALSE(m->indices.empty());
        EXPECT_EQ(m->indices.size() % 3, 0u);
        for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size());
        ExpectNear(m->bounds().center, {0, 0, 0}, 1e-3f);
        ExpectNear(m->bounds().size(), c.size, 2e-3f);
    }
}

TEST(MeshTest, ClosedShapesFaceOutwards) {
    // Every triangle's winding normal points away from the centre, or culling would eat it.
    for (auto m : {Mesh::Box(glm::vec3(1)), Mesh::RoundedBox({2, 1, 1}, 0.3f), Mesh::Cylinder(), Mesh::Cone(),
                   Mesh::Sphere()}) {
        SCOPED_TRACE(m->name());
        for (size_t t = 0; t < m->indices.size(); t += 3) {
            const auto& a = m->vertices[m->indices[t]].position;
            const auto& b = m->vertices[m->indices[t + 1]].position;
            const auto& c = m->vertices[m->indices[t + 2]].position;
            // The shapes are convex and surround the origin, so the mean of the three corners
            // doubles as an outward direction and a positive dot product means outward winding.
            glm::vec3 n = glm::cross(b - a, c - a);
            // Triangles collapsed to a line or a point have no usable normal.
            if (glm::length(n) < 1e-9f) continue;
            ASSERT_GT(glm::dot(n, (a + b + c) / 3.0f), 0.0f) << "triangle " << t / 3;
        }
    }
}

TEST(MeshTest, MarkChangedRecomputesBoundsAndRevision) {
    auto m = Mesh::Quad(1, 1);
    uint32_t rev = m->revision();
    for (auto& v : m->vertices) v.position *= 4.0f;
    m->MarkChanged();
    EXPECT_NE(m->revision(), rev);
    ExpectNear(m->bounds().size(), {4, 4, 0});
    // The rotation applies first: a quarter turn about Y swings the 4-wide x extent onto z,
    // turning {4, 4, 0} into {0, 4, 4}, and the translation then moves only the centre.
    engine::Bounds moved =
        m->bounds().Transformed(glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)) *
                                glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0)));
    ExpectNear(moved.center, {1, 2, 3});
    ExpectNear(moved.size(), {0, 4, 4});
}

TEST(MaterialTest, NamedColoursMapToTheBuiltInsAndKeepOthers) {
    Material m;
    m.SetColor("_Color", {1, 0, 0, 1});
    m.SetColor("_EmissionColor", {0.5f, 0, 0, 1});
    m.SetColor("_RimColor", {0, 1, 0, 1});
    EXPECT_EQ(m.color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m.emissionColor, glm::vec4(0.5f, 0, 0, 1));
    EXPECT_EQ(m.GetColor("_Color"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(m.GetColor("_EmissionColor"), glm::vec4(0.5f, 0, 0, 1));
    EXPECT_EQ(m.GetColor("_RimColor"), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(m.GetColor("_Missing"), glm::vec4(0.0f));
    EXPECT_TRUE(m.HasProperty("_RimColor"));
    EXPECT_FALSE(m.HasProperty("_Missing"));
    // A direct write to the field must show through GetColor(), so a separately stored "_Color"
    // value would fail here.
    m.color = {0, 0, 1, 1};
    EXPECT_EQ(m.GetColor("_Color"), glm::vec4(0, 0, 1, 1));
}

TEST(MaterialTest, CopiesAreIndependentWithTheirOwnIdentity) {
    auto a = std::make_shared<Material>("Paint");
    a->SetColor("_Tint", {1, 1, 0, 1});
    a->mainTexture = engine::Texture::White();
    auto b = std::make_shared<Material>(*a);
    auto c = a->Clone();
    for (auto& copy : {b, c}) {
        EXPECT_NE(copy->id(), a->id());
        EXPECT_EQ(copy->GetColor("_Tint"), glm::vec4(1, 1, 0, 1));
        EXPECT_EQ(copy->mainTexture, a->mainTexture);
    }
    // Changing the copy's named colour and its field must both leave the source alone, which rules
    // out a shared property table.
    b->SetColor("_Tint", {0, 0, 0, 1});
    b->color = {0, 1, 0, 1};
    EXPECT_EQ(a->GetColor("_Tint"), glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(a->color, glm::vec4(1));
    uint32_t id = b->id();
    *b = *a;  // assignment copies values, not identity
    EXPECT_EQ(b->id(), id);
    EXPECT_EQ(b->GetColor("_Tint"), glm::vec4(1, 1, 0, 1));
}

using RendererMaterialTest = RenderFixture;

TEST_F(RendererMaterialTest, MaterialCopiesOnFirstUseAndLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<Material>("Shared");
    auto* r1 = MakeMesh(Mesh::Box(), shared, {0, 0, 0});
    auto* r2 = MakeMesh(Mesh::Box(), shared, {1, 0, 0});
    EXPECT_EQ(r1->sharedMaterial(), shared);
    // material() hands out r1's private copy, while sharedMaterial() on r2 goes on returning the
    // common one.
    const auto& own = r1->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(r1->material(), own) << "the copy is made once";
    own->SetColor("_Color", {1, 0, 0, 1});
    EXPECT_EQ(shared->color, glm::vec4(1));
    EXPECT_EQ(r2->sharedMaterial(), shared);
    r1->SetSharedMaterial(shared);
    EXPECT_NE(r1->material(), shared) << "a new shared material is copied again on use";
}
