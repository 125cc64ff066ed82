/*
 * Builds a complete demo scene in code, with its textures painted on the CPU and its meshes
 * generated. Painter and the distance functions produce the note, shadow and watermark textures;
 * Lit, Part and Shadow turn meshes and materials into placed objects. BuildRenderShowcase calls
 * these from top to bottom: ambient light, camera and lights first, then the floor, the machines,
 * the bale and the small accents. The helpers find their target through g_scene, which is set on
 * entry and cleared on exit, so they work only inside that call. Positions are hand-tuned against
 * the floor inset, whose top lies at y = 0.05.
 */
#include "content/showcase/RenderShowcase.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace Game::Content {
namespace {

using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Texture;
using glm::vec3;
using glm::vec4;

// Not owned. Make reads it for each new object, so it has to be set before the first Make or Part
// call.
engine::Scene* g_scene = nullptr;  // the scene being built

GameObject* Make(const char* name) {
    return GameObject::Create(name, g_scene);
}

// Takes 0xRRGGBB with alpha separate: 0xFF8A3D becomes about (1.0, 0.54, 0.24). The channels are
// only divided by 255, with no colour space conversion.
vec4 Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

std::shared_ptr<Material> Lit(const char* name, vec4 color, float specular = 0.3f) {
    auto m = std::make_shared<Material>(name);
    m->color = color;
    m->specular = specular;
    return m;
}

// A CPU canvas of four bytes per pixel, row by row, that starts fully transparent. Shapes are laid
// down in call order, so later ones cover earlier ones.
struct Painter {
    int w, h;
    std::vector<uint8_t> px;
    Painter(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 0) {}
    void Blend(int x, int y, vec4 c) {
        // Pixels outside the canvas are skipped, so shapes may hang over the edge.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &px[static_cast<size_t>(y * w + x) * 4];
        float a = c.a, inv = 1.0f - a, da = p[3] / 255.0f;
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<uint8_t>(std::clamp(c[k] * 255.0f * a + p[k] * inv, 0.0f, 255.0f));
        p[3] = static_cast<uint8_t>(std::clamp((a + da * inv) * 255.0f, 0.0f, 255.0f));
    }
    // Fills by a signed distance (negative inside), with a one-pixel soft edge.
    template <typename Sdf>
    void Fill(Sdf sdf, vec4 c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Samples the pixel's centre, so shape coordinates are in pixels with whole
                // numbers on pixel borders.
                float d = sdf(x + 0.5f, y + 0.5f);
                // A distance of -0.5 or less covers the pixel fully, 0 covers half and 0.5 or more
                // covers nothing.
                float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cover > 0.0f) Blend(x, y, {c.r, c.g, c.b, c.a * cover});
            }
    }
    // Moves the pixels out, so this must be the last call on a painter.
    std::shared_ptr<Texture> Done(const char* name) { return Texture::FromPixels(w, h, std::move(px), name); }
};

// Signed distance to a rounded rectangle around (cx, cy). The half extents hw and hh include the
// corner radius r. With hw 120, hh 56 and r 10, a point 120 to the right of the centre gives qx =
// 10 and qy = -46, so 10 + 0 - 10 = 0, exactly on the edge; the centre itself gives -56.
float RoundRect(float x, float y, float cx, float cy, float hw, float hh, float r) {
    float qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
float Circle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

// A banknote: mint paper, a darker frame, a medallion and value corners.
std::shared_ptr<Texture> NoteTexture() {
    Painter p(256, 128);
    // A constant distance of -1 covers every pixel, which makes the whole note opaque before the
    // details go on.
    p.Fill([](float, float) { return -1.0f; }, Hex(0xBFEBC6));
    // The negated distance fills the outside of the rectangle, leaving a dark frame 8 pixels wide
    // on each side (128 - 120 and 64 - 56).
    p.Fill([](float x, float y) { return -RoundRect(x, y, 128, 64, 120, 56, 10); }, Hex(0x3E9E63));
    // Taking the absolute distance and subtracting 1.5 turns the filled shape into a 3-pixel line
    // along its outline. The rings below use the same trick.
    p.Fill([](float x, float y) { return std::abs(RoundRect(x, y, 128, 64, 112, 48, 8)) - 1.5f; },
           Hex(0x58B87A));
    p.Fill([](float x, float y) { return Circle(x, y, 128, 64, 34); }, Hex(0x7ACB93));
    // The ring runs from radius 27.5 to 32.5 and so stays inside the disc of 34 drawn before it.
    p.Fill([](float x, float y) { return std::abs(Circle(x, y, 128, 64, 30)) - 2.5f; }, Hex(0x2F7F4D));
    p.Fill([](float x, float y) { return Circle(x, y, 128, 64, 14); }, Hex(0x2F7F4D));
    // Both value spots sit 90 pixels from the middle at x = 128, so the note is symmetrical.
    for (float cx : {38.0f, 218.0f}) {
        p.Fill([cx](float x, float y) { return Circle(x, y, cx, 64, 16); }, Hex(0x9AD8AB));
        p.Fill([cx](float x, float y) { return RoundRect(x, y, cx, 64, 4, 10, 2); }, Hex(0x2F7F4D));
    }
    for (float yy : {28.0f, 100.0f})
        p.Fill([yy](float x, float y) { return RoundRect(x, y, 128, yy, 60, 2.5f, 2); }, Hex(0x58B87A));
    return p.Done("NoteTexture");
}

// A soft dark ellipse laid under machines so they sit on the floor.
std::shared_ptr<Texture> BlobShadowTexture() {
    Painter p(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Distance from the centre in units of half the texture: 0 in the middle, 1 at the
            // middle of each side, above 1 in the corners, which therefore stay clear.
            float d = std::hypot((x + 0.5f) / 32.0f - 1.0f, (y + 0.5f) / 32.0f - 1.0f);
            // The factor 2.2 keeps the core solid out to about d = 0.55; the cubic in the next
            // step then eases the falloff. At d = 0.8 the ramp is 0.44 and the final alpha about
            // 0.41.
            float a = std::clamp((1.0f - d) * 2.2f, 0.0f, 1.0f);
            p.Blend(x, y, {0.0f, 0.0f, 0.0f, a * a * (3.0f - 2.0f * a)});
        }
    return p.Done("BlobShadow");
}

// The watermark stamped on notes: a ring with a star.
std::shared_ptr<Texture> WatermarkTexture() {
    Painter p(128, 128);
    p.Fill([](float x, float y) { return std::abs(Circle(x, y, 64, 64, 50)) - 5.0f; }, vec4(1, 1, 1, 0.95f));
    p.Fill(
        [](float x, float y) {
            float dx = x - 64, dy = y - 64;
            float a = std::atan2(dy, dx), r = std::hypot(dx, dy);
            // The outline radius swings between 8 and 36 five times per turn, giving five rounded
            // points. Subtracting about half pi puts one point on the +y axis. The longest point
            // still clears the ring, which starts at radius 45.
            float star = 22.0f + 14.0f * std::cos(5.0f * (a - 1.5708f));
            // Not a true distance, but its sign is right, and that is enough for Fill to shape the
            // star.
            return r - star;
        },
        vec4(1, 1, 1, 0.95f));
    return p.Done("Watermark");
}

// Creates one mesh object. With a parent, pos and euler are relative to it; without one they are
// world values. Mesh and material are shared and not copied, so changing a material later changes
// every part that uses it.
GameObject* Part(const char* name, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat,
                 vec3 pos, engine::Transform* parent = nullptr, vec3 euler = vec3(0.0f)) {
    GameObject* go = Make(name);
    if (parent) go->transform().SetParent(parent, false);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalEulerAngles(euler);
    go->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
    return go;
}

// Lays a flat quad of w by d. Callers pass y = 0, and the lift of 0.056 puts it just above the
// inset's top at 0.05, so the two surfaces do not flicker. The unit plane is built once and
// reused; size comes from the scale. Shadows have no parent, so they do not follow a machine that
// moves.
void Shadow(const std::shared_ptr<Material>& mat, vec3 pos, float w, float d) {
    static auto plane = Mesh::Plane(1.0f, 1.0f);
    GameObject* go = Part("Shadow", plane, mat, pos + vec3(0, 0.056f, 0));
    go->transform().SetLocalScale({w, 1.0f, d});
}

}  // namespace

void BuildRenderShowcase(engine::Scene& scene) {
    g_scene = &scene;
    engine::RenderSettings::ambientSkyColor = Hex(0xCFE3FF);
    engine::RenderSettings::ambientGroundColor = Hex(0x8C7F8F);
    engine::RenderSettings::ambientIntensity = 0.5f;

    // Camera: a high three-quarter view that fits the row of machines in a portrait screen.
    GameObject* camGo = Make("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->fieldOfView = 42.0f;
    cam->clearFlags = engine::CameraClearFlags::Skybox;
    cam->skyTopColor = Hex(0x62B8FF);
    cam->skyBottomColor = Hex(0xFFD6E7);
    camGo->transform().SetPosition({0.0f, 13.2f, -9.6f});
    // Needs the position set first, since the view direction is worked out from it.
    camGo->transform().LookAt({0.0f, -0.2f, 1.9f});

    GameObject* sun = Make("Sun");
    auto* key = sun->AddComponent<engine::Light>();
    key->color = Hex(0xFFF1DE);
    key->intensity = 0.62f;
    sun->transform().SetEulerAngles({52.0f, 35.0f, 0.0f});
    GameObject* fillGo = Make("Fill Light");
    auto* fill = fillGo->AddComponent<engine::Light>();
    fill->color = Hex(0xBFD8FF);
    fill->intensity = 0.22f;
    // Shines from nearly the opposite heading to the sun (35 and -140 are 175 degrees apart) at
    // about a third of its strength, so the sides facing away from the sun do not go flat.
    fillGo->transform().SetEulerAngles({30.0f, -140.0f, 0.0f});

    auto rounded = [](vec3 size, float r) { return Mesh::RoundedBox(size, r, 4); };
    auto shadowMat = std::make_shared<Material>("BlobShadow");
    shadowMat->mainTexture = BlobShadowTexture();
    shadowMat->color = vec4(0.05f, 0.25f, 0.3f, 0.4f);
    shadowMat->blend = engine::BlendMode::Transparent;
    shadowMat->unlit = true;

    // Floor: a soft platform with a lighter inset.
    Part("Floor", rounded({7.0f, 0.8f, 10.4f}, 0.4f), Lit("Floor", Hex(0x5CCFB4), 0.05f), {0, -0.4f, 1.3f});
    Part("Floor Inset", rounded({6.2f, 0.1f, 9.6f}, 0.3f), Lit("Inset", Hex(0x8EE6CF), 0.05f),
         {0, 0.0f, 1.3f});

    // Colour machine: a coral cabinet carrying three glass tubes of paint.
    auto coral = Lit("Coral", Hex(0xFF6B6B));
    auto trim = Lit("Trim", Hex(0xFFF4E0), 0.2f);
    auto dark = Lit("Dark", Hex(0x3D3B5C), 0.5f);
    GameObject* colorMachine =
        Part("Color Machine", rounded({3.4f, 1.1f, 1.5f}, 0.3f), coral, {0.0f, 0.6f, 4.6f});
    // Relative to the cabinet's centre at y = 0.6, so the trim sits at world height 0.15, around
    // the foot.
    Part("Color Trim", rounded({3.6f, 0.18f, 1.7f}, 0.09f), trim, {0, -0.45f, 0}, &colorMachine->transform());
    Shadow(shadowMat, {0.0f, 0, 4.4f}, 4.8f, 2.8f);
    auto tube = Mesh::Cylinder(0.28f, 1.6f, 28);
    auto fluid = Mesh::Cylinder(0.22f, 1.0f, 24);
    auto cap = rounded({0.7f, 0.18f, 0.7f}, 0.08f);
    auto glass = std::make_shared<Material>("Glass");
    glass->color = vec4(0.9f, 0.97f, 1.0f, 0.28f);
    glass->blend = engine::BlendMode::Transparent;
    glass->specular = 0.9f;
    glass->shininess = 64.0f;
    glass->rim = 0.5f;
    const vec4 paints[] = {Hex(0x3D7BFF), Hex(0xFF3D5A), Hex(0xFFD23D)};
    const float fills[] = {0.55f, 0.85f, 0.7f};
    GameObject* firstTube = nullptr;
    for (int i = 0; i < 3; ++i) {
        // Gives -1.05, 0 and 1.05, so the middle tube stands at the cabinet's centre.
        float x = -1.05f + 1.05f * i;
        GameObject* t = Make("Color Tube");
        t->transform().SetParent(&colorMachine->transform(), false);
        t->transform().SetLocalPosition({x, 1.35f, 0});
        if (!firstTube) firstTube = t;
        auto paint = Lit("Paint", paints[i], 0.5f);
        paint->SetColor("_EmissionColor", paints[i] * 0.25f);
        // The paint mesh is 1 high and scales about its middle, so the centre is raised by half
        // the scaled height to keep the bottom at -0.8, the lower end of the glass. A fill of 0.55
        // gives a height of 0.77, a centre at -0.415 and a surface at -0.03. Even a fill of 1
        // would stop at 0.6, below the rim at 0.8.
        GameObject* column =
            Part("Color Mesh", fluid, paint, {0, -0.8f + 0.5f * fills[i] * 1.4f, 0}, &t->transform());
        column->transform().SetLocalScale({1.0f, fills[i] * 1.4f, 1.0f});
        Part("Tube Glass", tube, glass, {0, 0, 0}, &t->transform());
        Part("Tube Cap", cap, dark, {0, 0.86f, 0}, &t->transform());
        Part("Tube Base", cap, trim, {0, -0.84f, 0}, &t->transform());
    }
    // The first tube pours: a thin stream falling into a tray, with a little bounce on "PlayFluid".
    if (firstTube) {
        auto* anim = firstTube->AddComponent<engine::Animator>();
        anim->AddTrigger("PlayFluid", [](GameObject& go) {
            // Scales the tube's root, so glass, paint and caps bounce as one.
            engine::tween::PunchScale(go.transform(), vec3(0.12f), 0.4f, 6);
        });
        // A child of the cabinet and not of the tube, so the bounce does not shake the pour. The
        // quarter turn about x lays the cylinder along z, pointing out over the cup.
        GameObject* nozzle = Part("Nozzle", Mesh::Cylinder(0.09f, 0.5f, 16), dark, {-1.05f, 0.2f, -0.9f},
                                  &colorMachine->transform(), {90, 0, 0});
        Part("Cup", rounded({0.8f, 0.5f, 0.8f}, 0.16f), trim, {-1.05f, 0.3f, 3.35f});
        Part("Cup Paint", Mesh::Cylinder(0.3f, 0.05f, 20), Lit("Paint", paints[0], 0.5f),
             {-1.05f, 0.54f, 3.35f});
        GameObject* stream = Make("Liquid Particle");
        stream->transform().SetParent(&nozzle->transform(), false);
        // The nozzle is 0.5 long, so 0.26 down its own axis is just past its open end.
        stream->transform().SetLocalPosition({0.0f, -0.26f, 0.0f});
        // A world rotation, unlike the local ones elsewhere: the nozzle is already turned, and the
        // stream must point straight down regardless. It has to follow SetParent.
        stream->transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
        auto* ps = stream->AddComponent<engine::ParticleSystem>();
        ps->rateOverTime = 90.0f;
        ps->startSpeed = {0.6f, 0.9f};
        // Short lives end the drops around the cup's paint, roughly 0.24 below the nozzle: the
        // fastest fall 0.9 * 0.22, about 0.2, before gravity adds its share.
        ps->startLifetime = {0.18f, 0.22f};
        ps->startSize = {0.14f, 0.2f};
        ps->coneAngle = 4.0f;
        ps->radius = 0.03f;
        ps->gravityModifier = 0.6f;
        ps->startColor = paints[0];
        ps->startColorAlt = Hex(0x9CC0FF);
        ps->randomBetweenColors = true;
        ps->simulationSpace = engine::ParticleSpace::World;
        ps->sizeOverLifetimeEnabled = true;
        ps->sizeOverLifetime = {1.0f, 0.6f};
    }

    // Print machine: a sunny press with rollers and a chimney puffing smoke.
    auto sunny = Lit("Sunny", Hex(0xFFC44D));
    auto steel = Lit("Steel", Hex(0xC9D3E6), 0.8f);
    GameObject* press = Part("Print Machine", rounded({2.2f, 1.9f, 1.9f}, 0.35f), sunny, {1.95f, 1.0f, 1.3f});
    Part("Press Trim", rounded({2.4f, 0.2f, 2.1f}, 0.1f), trim, {0, -0.85f, 0}, &press->transform());
    Part("Press Window", rounded({1.5f, 0.7f, 0.1f}, 0.05f), dark, {0, 0.15f, -0.96f}, &press->transform());
    auto roller = Mesh::Cylinder(0.16f, 1.7f, 20);
    // The quarter turn about z lays the rollers across the press. Their lowest point, 1.08 - 0.16
    // = 0.92, sinks slightly into the press top at 0.95, so no gap shows.
    for (int i = 0; i < 2; ++i)
        Part("Roller", roller, steel, {0, 1.08f, -0.35f + 0.7f * i}, &press->transform(), {0, 0, 90});
    GameObject* chimney =
        Part("Chimney", Mesh::Cylinder(0.2f, 0.8f, 20), dark, {0.6f, 1.25f, 0.5f}, &press->transform());
    Shadow(shadowMat, {1.95f, 0, 1.2f}, 3.4f, 3.2f);
    {
        GameObject* smoke = Make("Smoke");
        smoke->transform().SetParent(&chimney->transform(), false);
        smoke->transform().SetLocalPosition({0, 0.45f, 0});
        // Turns the emitter to face up, the opposite of the pour. A local rotation is enough
        // because neither chimney nor press is turned.
        smoke->transform().SetLocalEulerAngles({-90.0f, 0, 0});
        auto* ps = smoke->AddComponent<engine::ParticleSystem>();
        ps->rateOverTime = 9.0f;
        ps->startSpeed = {0.5f, 0.8f};
        ps->startLifetime = {1.6f, 2.2f};
        ps->startSize = {0.35f, 0.5f};
        ps->coneAngle = 12.0f;
        ps->startColor = vec4(1, 1, 1, 0.75f);
        ps->simulationSpace = engine::ParticleSpace::World;
        ps->sizeOverLifetimeEnabled = true;
        ps->sizeOverLifetime = {0.6f, 1.8f};
        ps->colorOverLifetimeEnabled = true;
        ps->colorOverLifetimeEnd = vec4(1, 1, 1, 0);
        // Two seconds at 9 puffs a second emit about 18, and with lives of 1.6 to 2.2 seconds that
        // is close to the steady plume.
        ps->Play(false);
        ps->Simulate(2.0f);  // start with a plume already in the air
    }

    // A bale of notes: 10 slices of 4 notes with an edge band per slice. Every note shares one
    // mesh and one material, so the whole bale is a couple of instanced calls.
    auto noteMesh = Mesh::Box({0.62f, 0.05f, 1.3f});
    auto noteMat = Lit("Clear Money", vec4(1.0f), 0.15f);
    noteMat->mainTexture = NoteTexture();
    // Slightly thicker and longer than a note (0.052 against 0.05, 1.32 against 1.3), so the
    // band's faces never coincide with those of the notes.
    auto edgeMesh = Mesh::Box({0.12f, 0.052f, 1.32f});
    auto edgeMat = Lit("Money Edge", Hex(0xFFFFFF), 0.1f);
    GameObject* bale = Make("Bale");
    bale->transform().SetPosition({-0.15f, 0.05f, 1.2f});
    bale->transform().SetEulerAngles({0, -12.0f, 0});
    for (int s = 0; s < 10; ++s) {
        GameObject* slice = Make("Slice");
        slice->transform().SetParent(&bale->transform(), false);
        // Slices are 0.1 apart while notes are 0.05 thick, so thin gaps separate the layers.
        slice->transform().SetLocalPosition({0, 0.03f + 0.1f * s, 0});
        Part("Money Edge", edgeMesh, edgeMat, {0, 0, 0}, &slice->transform());
        // Notes run towards -x from the band, whose half width is 0.06. The first is centred at
        // -0.37 and spans -0.06 to -0.68; the fourth is centred at -2.23. Each touches the next
        // without overlapping.
        for (int n = 0; n < 4; ++n)
            Part("Money", noteMesh, noteMat, {-(0.62f * n + 0.06f + 0.31f), 0, 0}, &slice->transform(),
                 {0, 180, 0});
    }
    Shadow(shadowMat, {-1.5f, 0, 1.3f}, 3.6f, 2.4f);
    // A loose note on the counter with its watermark sprite stamped on top.
    GameObject* loose = Part("Money", noteMesh, noteMat, {1.2f, 0.09f, -1.6f}, nullptr, {0, 24.0f, 0});
    loose->transform().SetLocalScale(vec3(1.5f));
    {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = "Watermark";
        sprite->texture = WatermarkTexture();
        sprite->rect = {0, 0, 128, 128};
        // 128 pixels at 260 per unit make the stamp about 0.49 wide, which fits the note's 0.62.
        // The note's scale of 1.5 enlarges both alike.
        sprite->pixelsPerUnit = 260.0f;
        GameObject* wm = Make("Watermark");
        wm->transform().SetParent(&loose->transform(), false);
        // Half the note's thickness is 0.025, so the stamp floats 0.002 above the paper, enough to
        // keep it from flickering.
        wm->transform().SetLocalPosition({0, 0.027f, 0});
        wm->transform().SetLocalEulerAngles({90, 0, 0});
        auto* sr = wm->AddComponent<engine::SpriteRenderer>();
        sr->SetSprite(sprite);
        sr->color = vec4(1.0f, 0.95f, 0.6f, 0.85f);
        sr->sortingOrder = 1;
    }
    Shadow(shadowMat, {1.2f, 0, -1.6f}, 2.2f, 2.8f);

    // Coins and a cone marker: glossy accents.
    auto gold = Lit("Gold", Hex(0xF2B200), 0.9f);
    gold->shininess = 48.0f;
    auto coin = Mesh::Cylinder(0.28f, 0.08f, 28);
    // Coins are 0.08 thick and stacked every 0.085, with every second one shifted by 0.04 so the
    // pile looks hand-made. The lowest rests on the inset: 0.09 - 0.04 = 0.05.
    for (int i = 0; i < 5; ++i)
        Part("Coin", coin, gold, {-1.1f + 0.04f * (i % 2), 0.09f + 0.085f * i, -1.6f});
    Part("Coin", coin, gold, {-0.35f, 0.2f, -1.75f}, nullptr, {70, 20, 0});
    Part("Marker", Mesh::Cone(0.3f, 0.6f, 24), Lit("Orange", Hex(0xFF8A3D)), {-2.3f, 0.35f, -2.7f});
    Shadow(shadowMat, {-2.3f, 0, -2.7f}, 1.0f, 1.0f);
    Shadow(shadowMat, {-0.2f, 0, -2.9f}, 1.0f, 1.0f);
    Shadow(shadowMat, {-0.9f, 0, -1.65f}, 1.6f, 1.0f);
    Part("Ball", Mesh::Sphere(0.3f, 24, 16), Lit("Berry", Hex(0xB36BFF), 0.6f), {-0.2f, 0.35f, -2.9f});

    // Confetti over the bale: a celebratory burst loop.
    {
        GameObject* conf = Make("Confetti");
        conf->transform().SetPosition({-1.4f, 3.0f, 0.4f});
        auto* ps = conf->AddComponent<engine::ParticleSystem>();
        ps->shape = engine::ParticleShape::Sphere;
        ps->radius = 0.4f;
        // No steady emission; all pieces come from the burst of 45 at time 0. The longest life
        // equals the 2-second duration, so one burst has faded before another could start.
        ps->rateOverTime = 0.0f;
        ps->duration = 2.0f;
        ps->bursts = {{0.0f, 45}};
        ps->startSpeed = {1.5f, 3.0f};
        ps->startLifetime = {1.4f, 2.0f};
        ps->startSize = {0.08f, 0.14f};
        ps->startRotation = {0.0f, 360.0f};
        ps->rotationSpeed = {-360.0f, 360.0f};
        ps->gravityModifier = 0.3f;
        ps->drag = 0.8f;
        ps->startColor = Hex(0xFF5C8A);
        ps->startColorAlt = Hex(0xFFE14D);
        ps->randomBetweenColors = true;
        ps->simulationSpace = engine::ParticleSpace::World;
        auto confettiMat = std::make_shared<Material>("Confetti");
        confettiMat->mainTexture = Texture::White();
        confettiMat->blend = engine::BlendMode::Transparent;
        confettiMat->unlit = true;
        ps->material = confettiMat;
        ps->Play(false);
        // Runs half a second ahead so the first frame shows pieces already spread out.
        ps->Simulate(0.5f);
    }
    // The scene belongs to the caller, so no pointer to it is kept after the build.
    g_scene = nullptr;
}

}  // namespace Game::Content
