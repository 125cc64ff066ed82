/*
 * Makes the looks of the factory floor in code: materials, small painted textures, shared shapes,
 * UI sprites and the helpers that place them in the scene. Textures are painted pixel by pixel on
 * a Canvas2D and then handed to the engine. Shapes, textures, note materials and sprites are kept
 * in function-local statics, so repeated calls return the same object and a change to one shows
 * everywhere it is used. Lit, Glass, Glow and NoteMesh return a new object on each call, which the
 * caller may edit freely.
 */
#include "content/game/GameLooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "content/money/MoneyKinds.h"
#include "core/LogManager.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SpriteSheet.h"
#include "engine/core/Prefab.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "model/MoneyData.h"

namespace Game::Content::Looks {

namespace {
constexpr const char* kLogName = "Game.Content.Looks";

// A small RGBA picture in memory, four bytes to a pixel and row after row, used to paint a texture
// before it is uploaded.
struct Canvas2D {
    int w, h;
    std::vector<uint8_t> px;
    Canvas2D(int width, int height, glm::vec4 fill)
        : w(width), h(height), px(static_cast<size_t>(width) * height * 4) {
        for (int i = 0; i < w * h; ++i)
            for (int k = 0; k < 4; ++k)
                px[static_cast<size_t>(i) * 4 + k] = static_cast<uint8_t>(fill[k] * 255.0f);
    }
    // Paints c over the pixel in proportion to its alpha; points outside the canvas are ignored.
    // Red 0.78 at alpha 0.9 over white gives 0.78 * 255 * 0.9 + 255 * 0.1 = 204.5, stored as 204.
    void Blend(int x, int y, glm::vec4 c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &px[static_cast<size_t>(y * w + x) * 4];
        const float a = c.a;
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<uint8_t>(std::clamp(c[k] * 255.0f * a + p[k] * (1.0f - a), 0.0f, 255.0f));
        p[3] = static_cast<uint8_t>(std::clamp((a + p[3] / 255.0f * (1.0f - a)) * 255.0f, 0.0f, 255.0f));
    }
    // Moves the pixels out, so the canvas is empty afterwards and must not be painted on or
    // finished twice.
    std::shared_ptr<engine::Texture> Done(const char* name) {
        return engine::Texture::FromPixels(w, h, std::move(px), name);
    }
};
}  // namespace

glm::vec4 Hex(uint32_t rgb, float alpha) {
    // Splits 0xRRGGBB into channels from 0 to 1: 0x8ED6FF becomes about 0.557, 0.839 and 1.0.
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

std::shared_ptr<engine::Material> Lit(const std::string& name, const glm::vec4& color, float specular) {
    auto m = std::make_shared<engine::Material>(name);
    m->color = color;
    m->specular = specular;
    return m;
}

std::shared_ptr<engine::Material> Glass() {
    auto m = std::make_shared<engine::Material>("Glass");
    m->color = {0.88f, 0.96f, 1.0f, 0.26f};
    m->blend = engine::BlendMode::Transparent;
    m->specular = 0.9f;
    m->shininess = 72.0f;
    m->rim = 0.55f;
    return m;
}

std::shared_ptr<engine::Material> Glow(const std::string& name, const glm::vec4& color) {
    auto m = std::make_shared<engine::Material>(name);
    m->color = color;
    m->emissionColor = {color.r * 0.8f, color.g * 0.8f, color.b * 0.8f, 1.0f};
    m->specular = 0.6f;
    return m;
}

namespace Shapes {
namespace {

using ShapeKey = std::array<float, 6>;

// Returns the mesh stored under key and calls make only on a miss. The first number of a key is
// the kind of shape, so a cylinder and a cone with equal sizes stay apart; the rest must hold
// every parameter that changes the geometry, with unused places set to zero.
std::shared_ptr<engine::Mesh> Cached(const ShapeKey& key,
                                     const std::function<std::shared_ptr<engine::Mesh>()>& make) {
    static std::map<ShapeKey, std::shared_ptr<engine::Mesh>> shapes;
    auto it = shapes.find(key);
    if (it == shapes.end()) it = shapes.emplace(key, make()).first;
    return it->second;
}

}  // namespace

std::shared_ptr<engine::Mesh> RoundedBox(const glm::vec3& size, float radius, int segments) {
    return Cached({0.0f, size.x, size.y, size.z, radius, static_cast<float>(segments)},
                  [&] { return engine::Mesh::RoundedBox(size, radius, segments); });
}

std::shared_ptr<engine::Mesh> Cylinder(float radius, float height, int segments) {
    return Cached({1.0f, radius, height, static_cast<float>(segments), 0.0f, 0.0f},
                  [&] { return engine::Mesh::Cylinder(radius, height, segments); });
}

std::shared_ptr<engine::Mesh> Cone(float radius, float height, int segments) {
    return Cached({2.0f, radius, height, static_cast<float>(segments), 0.0f, 0.0f},
                  [&] { return engine::Mesh::Cone(radius, height, segments); });
}

std::shared_ptr<engine::Mesh> Sphere(float radius, int segments, int rings) {
    return Cached({3.0f, radius, static_cast<float>(segments), static_cast<float>(rings), 0.0f, 0.0f},
                  [&] { return engine::Mesh::Sphere(radius, segments, rings); });
}

}  // namespace Shapes

std::shared_ptr<engine::Mesh> NoteMesh(const glm::vec3& size) {
    auto mesh = engine::Mesh::Box(size);
    // Only the top and bottom faces, whose normals point along y, are remapped. u runs along z,
    // from 0 at -size.z / 2 to 1 at +size.z / 2, and v falls from 1 to 0 as x grows; the thin
    // sides keep the box's own mapping.
    for (engine::MeshVertex& v : mesh->vertices)
        if (std::abs(v.normal.y) > 0.5f) v.uv = {v.position.z / size.z + 0.5f, 0.5f - v.position.x / size.x};
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<engine::Texture> FloorTexture() {
    static std::shared_ptr<engine::Texture> texture = [] {
        Canvas2D c(128, 128, Hex(0xFFFFFF));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // Distance in pixels to the nearest edge of a 64-pixel tile: x = 0 and x = 63 give
                // 0, x = 65 gives 1. The canvas therefore holds two by two tiles.
                const int gx = std::min(x % 64, 63 - x % 64), gy = std::min(y % 64, 63 - y % 64);
                const int g = std::min(gx, gy);
                // The outer two pixels are grout, at alpha 0.9 and then 0.6; with the neighbour's
                // two, a joint is four pixels wide. Inside, the tiles on one diagonal get a faint
                // blue tint and the others stay white.
                if (g < 2)
                    c.Blend(x, y, {0.78f, 0.80f, 0.86f, 0.9f - 0.3f * g});
                else if (((x / 64) + (y / 64)) % 2 == 0)
                    c.Blend(x, y, {0.93f, 0.95f, 1.0f, 0.55f});
            }
        auto t = c.Done("FloorTiles");
        t->repeat = true;
        return t;
    }();
    return texture;
}

std::shared_ptr<engine::Texture> BeltTexture() {
    static std::shared_ptr<engine::Texture> texture = [] {
        Canvas2D c(64, 64, Hex(0x3B3F5C));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // A band seven pixels wide that repeats every 32. In the middle row it covers x =
                // 32 to 38, ten rows away x = 22 to 28, which bends it into an arrow pointing
                // towards +x. The width of 64 holds two whole periods, so the pattern joins up
                // when it repeats.
                const int d = (x + std::abs(y - 32)) % 32;
                if (d < 7) c.Blend(x, y, {0.55f, 0.6f, 0.8f, 0.55f});
            }
        auto t = c.Done("Belt");
        t->repeat = true;
        return t;
    }();
    return texture;
}

std::shared_ptr<engine::Texture> ShadowTexture() {
    static std::shared_ptr<engine::Texture> texture = [] {
        Canvas2D c(64, 64, {0, 0, 0, 0});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Distance from the centre, measured at the middle of the pixel: 0 in the centre
                // and 1 where the circle touches the sides.
                const float d = std::hypot((x + 0.5f) / 32.0f - 1.0f, (y + 0.5f) / 32.0f - 1.0f);
                const float a = std::clamp((1.0f - d) * 2.0f, 0.0f, 1.0f);
                // Smoothstep softens the ramp: full inside half the radius, 0.5 at distance 0.75,
                // about 0.16 at 0.875 and nothing from 1 outwards.
                c.Blend(x, y, {0.0f, 0.0f, 0.0f, a * a * (3.0f - 2.0f * a)});
            }
        return c.Done("Shadow");
    }();
    return texture;
}

std::shared_ptr<engine::Material> NoteMaterialFor(const System::NoteMaterial& surface, bool bad) {
    static std::map<std::string, std::shared_ptr<engine::Material>> cache;
    const std::string key = (bad ? "bad:" : "clear:") + surface.Texture;
    // A reference into the map, null the first time, so filling slot also fills the cache. A
    // missing picture is cached as well, and its warning is logged once per key.
    auto& slot = cache[key];
    if (slot) return slot;
    slot = std::make_shared<engine::Material>(surface.Texture);
    slot->specular = 0.12f;
    slot->rim = 0.1f;
    if (auto path = engine::Assets::Find(surface.Texture))
        slot->mainTexture = engine::Texture::LoadPng(*path);
    if (!slot->mainTexture) {
        LogSystem::LogManager::LogWarning(kLogName,
                                          "No note picture " + surface.Texture + "; the note is plain");
        slot->color = bad ? Hex(0x9AA58C) : Hex(0x8FD9A8);
    }
    return slot;
}

std::shared_ptr<engine::Sprite> UiSprite(const std::string& name) {
    static std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> sprites = [] {
        std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> out;
        for (engine::Sprite& s : engine::SpriteSheet::Load("sheets/ui")) {
            // The name is copied first because the next line moves the sprite, name included, into
            // the shared object.
            std::string spriteName = s.name;
            out[spriteName] = std::make_shared<engine::Sprite>(std::move(s));
        }
        return out;
    }();
    auto it = sprites.find(name);
    if (it != sprites.end()) return it->second;
    LogSystem::LogManager::LogWarning(kLogName, "No UI sprite " + name);
    // Remembers the miss as null, so the next request ends at the lookup above without another
    // warning.
    sprites[name] = nullptr;
    return nullptr;
}

std::shared_ptr<engine::Sprite> MarkLineSprite(bool active) {
    auto make = [](bool on) {
        constexpr int w = 64, h = 24;
        Canvas2D c(w, h, {0, 0, 0, 0});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Distance past the straight middle part, which reaches 20 pixels either side of
                // the centre; beyond it the line ends in round caps.
                const float dx = std::max(0.0f, std::abs(x + 0.5f - w * 0.5f) - (w * 0.5f - h * 0.5f));
                // Distance to the outline of a capsule of radius 11, one pixel inside the 24-pixel
                // height; negative inside. In a middle column, row 1 gives -0.5 and is fully
                // covered, rows 1 to 3 form the dark rim, and row 4 at -3.5 is the first white
                // one.
                const float d = std::hypot(dx, y + 0.5f - h * 0.5f) - h * 0.5f + 1.0f;
                if (d > 0.5f) continue;
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                const bool rim = d > -3.5f;
                glm::vec4 col = rim ? glm::vec4(0.16f, 0.12f, 0.28f, 1.0f) : glm::vec4(1.0f);
                if (!on) col.a = rim ? 0.35f : 0.45f;
                c.Blend(x, y, {col.r, col.g, col.b, col.a * cover});
            }
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = on ? "mark_line_active" : "mark_line";
        sprite->texture = c.Done(on ? "MarkLineActive" : "MarkLine");
        sprite->rect = {0, 0, float(w), float(h)};
        // Keeps the 12-pixel caps at both ends unstretched when the sprite is drawn sliced over a
        // wider line.
        sprite->border = {12, 0, 12, 0};
        return sprite;
    };
    static std::shared_ptr<engine::Sprite> on = make(true), off = make(false);
    return active ? on : off;
}

engine::GameObject* Node(const std::string& name, engine::Transform* parent, const glm::vec3& localPosition,
                         const glm::vec3& euler) {
    engine::GameObject* go = parent ? engine::CreateChild(*parent, name) : engine::GameObject::Create(name);
    go->transform().SetLocalPosition(localPosition);
    go->transform().SetLocalEulerAngles(euler);
    return go;
}

engine::GameObject* Part(const std::string& name, const std::shared_ptr<engine::Mesh>& mesh,
                         const std::shared_ptr<engine::Material>& material, const glm::vec3& localPosition,
                         engine::Transform* parent, const glm::vec3& euler, const glm::vec3& scale) {
    engine::GameObject* go = Node(name, parent, localPosition, euler);
    go->transform().SetLocalScale(scale);
    go->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
    // The material is shared and not copied, so editing it later changes every part that was given
    // the same one.
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return go;
}

}  // namespace Game::Content::Looks
