/*
 * Builds the map screen: ground, bank, items, gifts, camera, lights and interface. BuildMapTown
 * drives the work and passes one ground transform to the builders, which hang their nodes under
 * it. Shapes are put together by Kit from five shared meshes and one material table, and an item's
 * builder runs twice, in colour for the owned look and in clay for the not-owned one. Ids tie the
 * tables together: kLooks gives the shape, kSlots the place, and both use the ids of the item
 * records. Order matters: the ground comes before its contents, and the bank before the manager
 * that looks it up.
 */
#include "content/map/MapScene.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "content/game/GameLooks.h"
#include "content/map/MapItems.h"
#include "content/scenes/StartupWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "map/GiftIdleItem.h"
#include "map/GiftItem.h"
#include "map/MapCameraController.h"
#include "map/MapCanvasManager.h"
#include "map/MapGround.h"
#include "map/MapItem.h"
#include "map/MapItemModel.h"
#include "map/MapItemParticle.h"
#include "map/MapManager.h"
#include "map/MapMoneyDisplay.h"
#include "map/MapPriceTag.h"
#include "map/MapUi.h"
#include "ui/widgets/ButtonBase.h"

namespace Game::Content {

namespace {

using engine::GameObject;
using engine::Mesh;
using engine::Transform;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using Looks::Hex;
namespace ui = engine::ui;

// ---------------------------------------------------------------- palette and shapes

enum Col {
    // The values index kColours and the table in Mat, so a new colour needs an entry at the same
    // position in kColours. kColCount must stay last, because it sizes both arrays.
    Red,
    Coral,
    Orange,
    Yellow,
    Gold,
    Green,
    Leaf,
    Pine,
    Teal,
    Sky,
    Blue,
    Navy,
    Purple,
    Pink,
    White,
    Cream,
    Stone,
    Grey,
    Dark,
    Wood,
    Brown,
    Soil,
    Water,
    Glass,
    Silver,
    Lamp,
    Grass,
    Sand,
    Path,
    Clay,
    ClayDark,
    Plot,
    Cone,
    kColCount
};

// One RGB value per Col, in enum order: Red is entry 0 and Cone is entry 32. A value forgotten at
// the end would still compile, because C++ fills the rest of the array with 0, which is black.
constexpr uint32_t kColours[kColCount] = {
    0xFF4D5E, 0xFF7A6B, 0xFF9A2E, 0xFFD23F, 0xF5B800, 0x3DD66B, 0x5BC94A, 0x2E9E5B, 0x22C2B0,
    0x6FD3FF, 0x3B8BFF, 0x2D3E8C, 0xA064FF, 0xFF8CC6, 0xFFFFFF, 0xFFF1D6, 0xD9DDE8, 0x9AA3B5,
    0x3B3F5C, 0xC98A4B, 0x8A5A35, 0x6B4A36, 0x4FC3F7, 0xBFEFFF, 0xDCE3EE, 0xFFF2A8, 0x8EDC5A,
    0xF3DFA8, 0xE9D2A6, 0xE3E7F1, 0xAEB5CC, 0x9CC8F0, 0xFF8A3D,
};

// The table is made once, on the first call, and later calls return references into it. Parts of
// one colour share one material, so changing a material at run time would show on every part that
// uses it.
const std::shared_ptr<engine::Material>& Mat(Col c) {
    static std::array<std::shared_ptr<engine::Material>, kColCount> mats = [] {
        std::array<std::shared_ptr<engine::Material>, kColCount> m;
        for (int i = 0; i < kColCount; ++i)
            m[i] = Looks::Lit("Map" + std::to_string(i), Hex(kColours[i]), 0.25f);
        // Gold and Lamp swap the lit material from the loop for a glowing one. Their colours are
        // written out again here while Ghost reads kColours, so a new shade for either has to be
        // entered in both places.
        m[Gold] = Looks::Glow("MapGold", Hex(0xF5B800));
        m[Gold]->emissionColor = {0.35f, 0.25f, 0.0f, 1.0f};
        m[Lamp] = Looks::Glow("MapLamp", Hex(0xFFF2A8));
        m[Water]->specular = 0.8f;
        m[Glass]->specular = 0.9f;
        m[Silver]->specular = 0.7f;
        m[Grass]->specular = 0.05f;
        m[Path]->specular = 0.05f;
        m[Clay]->specular = 0.1f;
        m[ClayDark]->specular = 0.1f;
        return m;
    }();
    return mats[c];
}

/// The not-owned look: the same shapes in pale clay, light parts lighter than dark ones.
Col Ghost(Col c) {
    // A weighted brightness whose weights add up to 1, with green counting most. White gives 1.0,
    // above 0.62, and becomes Clay; Navy gives about 0.27 and becomes ClayDark. Gold and Lamp lose
    // their glow this way too, since the clay materials are plain lit ones.
    const vec4 v = Hex(kColours[c]);
    return 0.3f * v.r + 0.55f * v.g + 0.15f * v.b > 0.62f ? Clay : ClayDark;
}

// Unit shapes, one across and one high, centred on their origin, so a part's scale is also its
// size in the scene. The pyramid is a cone with four sides: its base is a square whose diagonal,
// not its side, is 1.
struct Meshes {
    std::shared_ptr<Mesh> box = Mesh::RoundedBox(vec3(1.0f), 0.12f, 2);
    std::shared_ptr<Mesh> cylinder = Mesh::Cylinder(0.5f, 1.0f, 20);
    std::shared_ptr<Mesh> sphere = Mesh::Sphere(0.5f, 16, 10);
    std::shared_ptr<Mesh> cone = Mesh::Cone(0.5f, 1.0f, 20);
    std::shared_ptr<Mesh> pyramid = Mesh::Cone(0.5f, 1.0f, 4);
};
// Made on the first call and kept for the rest of the program, so the parts of the whole town
// point at the same five meshes.
const Meshes& Shapes() {
    static const Meshes meshes;
    return meshes;
}

/// Adds rounded parts under one parent; shared meshes and materials, so the whole town draws
/// in a few instanced calls.
struct Kit {
    // Borrowed, not owned. A Kit is a small value made for one building step and must not be used
    // after this transform is gone.
    Transform* parent;
    // When true, Add replaces the requested colour by its clay shade, so a builder needs no
    // knowledge of which look it is drawing.
    bool ghost = false;

    // The other helpers all end here, which makes this the one place where the ghost look is
    // applied. Positions are the centre of the part: a part 0.2 high that stands on the ground
    // needs y = 0.1.
    GameObject* Add(const std::shared_ptr<Mesh>& mesh, Col c, vec3 pos, vec3 scale,
                    vec3 euler = vec3(0.0f)) const {
        return Looks::Part("Part", mesh, Mat(ghost ? Ghost(c) : c), pos, parent, euler, scale);
    }
    GameObject* Box(vec3 pos, vec3 size, Col c, vec3 euler = vec3(0.0f)) const {
        return Add(Shapes().box, c, pos, size, euler);
    }
    // The mesh has a diameter of 1, so a radius is doubled to become a scale: r = 0.55 gives 1.1
    // across.
    GameObject* Cyl(vec3 pos, float r, float h, Col c, vec3 euler = vec3(0.0f)) const {
        return Add(Shapes().cylinder, c, pos, {2 * r, h, 2 * r}, euler);
    }
    GameObject* Ball(vec3 pos, float r, Col c, vec3 squash = vec3(1.0f)) const {
        return Add(Shapes().sphere, c, pos, 2.0f * r * squash);
    }
    // Inside Kit this name hides the enumerator Cone. Code outside the struct can still pass Cone
    // as a colour, as BuildItem does for the traffic cones.
    GameObject* Cone(vec3 pos, float r, float h, Col c, vec3 euler = vec3(0.0f)) const {
        return Add(Shapes().cone, c, pos, {2 * r, h, 2 * r}, euler);
    }
    // Here w is the length of a side. The base mesh has a diagonal of 1 and so a side of about
    // 0.707; scaling by w * 1.414 makes the side w, and the 45 degree turn lines the edges up with
    // x and z.
    GameObject* Pyramid(vec3 pos, float w, float h, Col c) const {
        return Add(Shapes().pyramid, c, pos, {w * 1.414f, h, w * 1.414f}, {0.0f, 45.0f, 0.0f});
    }
    /// A disc standing upright, facing +z.
    GameObject* Disc(vec3 pos, float r, float thickness, Col c) const {
        // Turning 90 degrees about x lays the cylinder's axis along z, so thickness is measured
        // front to back.
        return Add(Shapes().cylinder, c, pos, {2 * r, thickness, 2 * r}, {90.0f, 0.0f, 0.0f});
    }
    /// A wheel turning about x.
    GameObject* Wheel(vec3 pos, float r, float width) const {
        // Turning 90 degrees about z lays the axis along x. The colour is fixed to Dark, which a
        // ghost kit still turns into clay.
        return Add(Shapes().cylinder, Dark, pos, {2 * r, width, 2 * r}, {0.0f, 0.0f, 90.0f});
    }
};

// ---------------------------------------------------------------- the items

void Fountain(const Kit& k) {
    // The item builders share these conventions: the model is centred on x and z, stands on y = 0
    // and shows its front to +z. They run once per look, so they should draw through the kit they
    // are given and keep no state between runs.
    k.Cyl({0, 0.1f, 0}, 0.55f, 0.2f, Stone);
    k.Cyl({0, 0.21f, 0}, 0.47f, 0.04f, Water);
    k.Cyl({0, 0.42f, 0}, 0.09f, 0.42f, Stone);
    k.Cyl({0, 0.62f, 0}, 0.26f, 0.08f, Stone);
    k.Cyl({0, 0.665f, 0}, 0.21f, 0.03f, Water);
    k.Ball({0, 0.78f, 0}, 0.1f, Water);
    k.Disc({0, 0.97f, 0}, 0.1f, 0.04f, Gold);
}

void Bench(const Kit& k) {
    k.Box({0, 0.28f, 0.02f}, {0.9f, 0.07f, 0.32f}, Wood);
    // The negative angle about x tips the top edge back, away from the sitter; the two short posts
    // in the loop below stand upright behind it.
    k.Box({0, 0.5f, -0.14f}, {0.9f, 0.28f, 0.06f}, Wood, {-12, 0, 0});
    for (float x : {-0.36f, 0.36f}) {
        k.Box({x, 0.14f, 0.02f}, {0.06f, 0.28f, 0.3f}, Dark);
        k.Box({x, 0.42f, -0.14f}, {0.06f, 0.3f, 0.06f}, Dark);
    }
}

void StreetLamp(const Kit& k) {
    k.Cyl({0, 0.06f, 0}, 0.12f, 0.12f, Dark);
    k.Cyl({0, 0.62f, 0}, 0.045f, 1.1f, Dark);
    k.Ball({0, 1.22f, 0}, 0.15f, Lamp);
    k.Cone({0, 1.37f, 0}, 0.16f, 0.12f, Dark);
    k.Ball({0, 1.46f, 0}, 0.04f, Dark);
}

void FlowerBed(const Kit& k) {
    k.Box({0, 0.1f, 0}, {0.95f, 0.2f, 0.55f}, Wood);
    k.Box({0, 0.2f, 0}, {0.85f, 0.04f, 0.45f}, Soil);
    const Col colours[] = {Red, Pink, Yellow, Purple, Orange, White};
    for (int i = 0; i < 6; ++i) {
        // Six plants in two rows of three: i % 3 picks the column and i < 3 the row. For i = 4
        // that is x = 0, z = 0.1, with an orange bloom. The colour list needs six entries to match
        // the loop.
        const float x = -0.3f + 0.3f * (i % 3), z = i < 3 ? -0.1f : 0.1f;
        k.Ball({x, 0.27f, z}, 0.1f, Leaf);
        k.Ball({x + 0.03f, 0.37f, z + 0.02f}, 0.08f, colours[i]);
    }
}

void Kiosk(const Kit& k) {
    k.Box({0, 0.36f, 0}, {0.8f, 0.72f, 0.62f}, Cream);
    k.Box({0, 0.44f, 0.31f}, {0.58f, 0.26f, 0.03f}, Dark);
    k.Box({0, 0.27f, 0.36f}, {0.7f, 0.05f, 0.14f}, Wood);
    // A positive angle about x lowers the +z edge, so the awning slopes down toward the front.
    k.Box({0, 0.8f, 0.34f}, {0.9f, 0.07f, 0.3f}, Red, {18, 0, 0});
    k.Box({0, 0.78f, -0.02f}, {0.86f, 0.08f, 0.66f}, Red);
    k.Box({0, 0.97f, 0}, {0.52f, 0.22f, 0.07f}, Yellow);
}

void BusStop(const Kit& k) {
    k.Box({0, 0.46f, -0.2f}, {1.0f, 0.7f, 0.04f}, Glass);
    k.Box({0, 0.86f, 0}, {1.12f, 0.06f, 0.52f}, Blue);
    for (float x : {-0.52f, 0.52f}) k.Box({x, 0.43f, -0.2f}, {0.06f, 0.86f, 0.06f}, Navy);
    k.Box({0, 0.26f, -0.1f}, {0.8f, 0.06f, 0.2f}, Wood);
    k.Cyl({0.72f, 0.5f, 0.1f}, 0.03f, 1.0f, Grey);
    k.Disc({0.72f, 1.02f, 0.12f}, 0.13f, 0.04f, Blue);
    // The white disc sits 0.02 further forward than the blue one and is smaller, which leaves a
    // blue rim and keeps the two faces from flickering in the same plane.
    k.Disc({0.72f, 1.02f, 0.14f}, 0.08f, 0.02f, White);
}

void Mailbox(const Kit& k) {
    k.Cyl({0, 0.25f, 0}, 0.05f, 0.5f, Dark);
    k.Box({0, 0.62f, 0}, {0.3f, 0.26f, 0.46f}, Blue);
    // A cylinder lying along z, centred on the top of the box (0.62 + 0.13 = 0.75) and as wide and
    // as long as it. The lower half is hidden inside, and the upper half becomes the rounded lid.
    k.Cyl({0, 0.75f, 0}, 0.15f, 0.46f, Blue, {90, 0, 0});
    k.Box({0.17f, 0.78f, 0.1f}, {0.03f, 0.22f, 0.08f}, Red);
    k.Box({0, 0.64f, 0.235f}, {0.16f, 0.03f, 0.01f}, White);
}

void PalmTree(const Kit& k) {
    for (int i = 0; i < 5; ++i)
        k.Cyl({0.03f * i, 0.12f + 0.24f * i, 0}, 0.09f - 0.008f * i, 0.24f, i % 2 ? Brown : Wood);
    // The crown meets the trunk: the fifth segment is centred at x = 0.12, y = 1.08 and ends at y
    // = 1.2, just below this point. Changing the trunk loop means moving this as well.
    const vec3 top{0.13f, 1.25f, 0};
    for (int i = 0; i < 6; ++i) {
        // The angle is in radians, a sixth of a full turn per leaf. For i = 1 it is 60 degrees,
        // which puts the leaf at about x + 0.15, z + 0.26 from the crown.
        const float a = 6.2831853f * i / 6.0f;
        // Ball takes no rotation, so it is set on the returned object. A positive yaw turns +x
        // toward -z, hence the minus sign that points the leaf's long side outward; 57.29578
        // converts radians to degrees.
        k.Ball(top + vec3(std::cos(a) * 0.3f, -0.05f, std::sin(a) * 0.3f), 0.22f, i % 2 ? Leaf : Pine,
               {1.3f, 0.3f, 0.6f})
            ->transform()
            .SetLocalEulerAngles({0, -a * 57.29578f, -18});
    }
    for (float x : {-0.06f, 0.08f}) k.Ball(top + vec3(x, -0.12f, 0.05f), 0.07f, Brown);
}

void IceCreamCart(const Kit& k) {
    k.Box({0, 0.38f, 0}, {0.8f, 0.42f, 0.46f}, Pink);
    k.Box({0, 0.38f, 0.235f}, {0.6f, 0.1f, 0.01f}, White);
    for (float x : {-0.3f, 0.3f}) k.Wheel({x, 0.15f, 0.2f}, 0.14f, 0.06f);
    k.Cyl({-0.3f, 0.85f, 0}, 0.02f, 0.6f, White);
    k.Cone({-0.3f, 1.2f, 0}, 0.48f, 0.2f, Yellow);
    // Turned over to stand on its point. It ends at y = 0.76, and the first scoop reaches down to
    // 0.72, so the scoop sits in the mouth of the cone.
    k.Cone({0.2f, 0.67f, 0.05f}, 0.07f, 0.18f, Orange, {180, 0, 0});
    k.Ball({0.2f, 0.8f, 0.05f}, 0.08f, White);
    k.Ball({0.2f, 0.9f, 0.05f}, 0.065f, Pink);
}

// A person with one arm raised, shared by the two statues. The y argument is the height of the
// feet, and the callers pass 0.57 because their plinth ends there (0.36 + 0.21).
void Figure(const Kit& k, Col c, float y) {
    k.Cyl({0, y + 0.2f, 0}, 0.13f, 0.4f, c);
    k.Ball({0, y + 0.5f, 0}, 0.11f, c);
    k.Box({0.16f, y + 0.45f, 0}, {0.07f, 0.36f, 0.07f}, c, {0, 0, -25});
    k.Box({-0.15f, y + 0.22f, 0}, {0.07f, 0.3f, 0.07f}, c, {0, 0, 10});
}

void Statue(const Kit& k) {
    k.Box({0, 0.08f, 0}, {0.7f, 0.16f, 0.7f}, Stone);
    k.Box({0, 0.36f, 0}, {0.5f, 0.42f, 0.5f}, Stone);
    Figure(k, Silver, 0.57f);
    // Placed at the raised hand. The arm is centred at (0.16, 1.02), and half its length, 0.18,
    // tilted by 25 degrees, ends at about (0.24, 1.18). If Figure changes, this has to follow.
    k.Ball({0.24f, 1.18f, 0}, 0.07f, Silver);
}

void Playground(const Kit& k) {
    k.Box({0, 0.03f, 0}, {1.2f, 0.06f, 1.0f}, Sand);
    k.Box({-0.3f, 0.5f, -0.2f}, {0.4f, 0.06f, 0.4f}, Blue);
    for (float x : {-0.48f, -0.12f})
        for (float z : {-0.38f, -0.02f}) k.Cyl({x, 0.3f, z}, 0.03f, 0.6f, Red);
    k.Box({-0.3f, 0.35f, 0.25f}, {0.26f, 0.06f, 0.7f}, Yellow, {-38, 0, 0});
    k.Cone({-0.3f, 0.75f, -0.2f}, 0.3f, 0.28f, Red);
    // The posts lean apart toward the top. From x = 0.25 and 0.55 the 8 degree tilt carries their
    // upper ends to about 0.19 and 0.61, which are the two ends of the crossbar below.
    for (float x : {0.25f, 0.55f})
        k.Box({x, 0.4f, 0.1f}, {0.05f, 0.8f, 0.05f}, Teal, {0, 0, x < 0.4f ? 8.0f : -8.0f});
    k.Box({0.4f, 0.8f, 0.1f}, {0.42f, 0.05f, 0.05f}, Teal);
    k.Box({0.4f, 0.28f, 0.1f}, {0.16f, 0.04f, 0.1f}, Orange);
}

void Gazebo(const Kit& k) {
    k.Cyl({0, 0.06f, 0}, 0.62f, 0.12f, Cream);
    for (int i = 0; i < 6; ++i) {
        // The half step starts the ring at 30 degrees instead of 0, so the posts stand at 30, 90,
        // 150 degrees and so on.
        const float a = 6.2831853f * (i + 0.5f) / 6.0f;
        k.Cyl({std::cos(a) * 0.5f, 0.5f, std::sin(a) * 0.5f}, 0.04f, 0.8f, White);
    }
    k.Cyl({0, 0.92f, 0}, 0.66f, 0.06f, White);
    k.Cone({0, 1.15f, 0}, 0.72f, 0.42f, Teal);
    k.Ball({0, 1.4f, 0}, 0.07f, Gold);
}

void HotDogStand(const Kit& k) {
    k.Box({0, 0.38f, 0}, {0.8f, 0.44f, 0.48f}, Red);
    k.Box({0, 0.62f, 0}, {0.84f, 0.05f, 0.52f}, White);
    for (float x : {-0.3f, 0.3f}) k.Wheel({x, 0.15f, 0.21f}, 0.14f, 0.06f);
    k.Cyl({0.3f, 0.95f, 0}, 0.02f, 0.6f, White);
    k.Cone({0.3f, 1.28f, 0}, 0.45f, 0.2f, Yellow);
    k.Cyl({-0.15f, 0.71f, 0.05f}, 0.07f, 0.4f, Orange, {0, 0, 90});
    // The sausage is thinner than the bun but longer, 0.48 against 0.4, and lies 0.04 higher, so
    // it shows above the bun and at both ends.
    k.Cyl({-0.15f, 0.75f, 0.05f}, 0.045f, 0.48f, Coral, {0, 0, 90});
    k.Box({-0.15f, 0.79f, 0.05f}, {0.3f, 0.015f, 0.02f}, Yellow);
}

void BankSign(const Kit& k) {
    for (float x : {-0.42f, 0.42f}) k.Cyl({x, 0.45f, 0}, 0.04f, 0.9f, Dark);
    k.Box({0, 0.95f, 0}, {1.05f, 0.44f, 0.08f}, Navy);
    // Larger than the navy board but set back: its front is at z = 0.015 against 0.04 for the
    // board, so just a gold border remains visible.
    k.Box({0, 0.95f, -0.01f}, {1.12f, 0.5f, 0.05f}, Gold);
    k.Disc({-0.3f, 0.95f, 0.05f}, 0.15f, 0.04f, Gold);
    k.Box({0.12f, 1.02f, 0.05f}, {0.42f, 0.07f, 0.02f}, White);
    k.Box({0.08f, 0.88f, 0.05f}, {0.34f, 0.07f, 0.02f}, White);
}

void ClockTower(const Kit& k) {
    k.Box({0, 0.1f, 0}, {0.7f, 0.2f, 0.7f}, Stone);
    k.Box({0, 0.7f, 0}, {0.52f, 1.1f, 0.52f}, Cream);
    k.Box({0, 1.42f, 0}, {0.6f, 0.36f, 0.6f}, Coral);
    k.Disc({0, 1.42f, 0.3f}, 0.15f, 0.04f, White);
    // The clock face ends at z = 0.32 and the hands begin at 0.325. That small gap keeps them from
    // sinking into the face, so moving the disc means moving the hands.
    k.Box({0, 1.46f, 0.33f}, {0.025f, 0.11f, 0.01f}, Dark);
    k.Box({0.03f, 1.42f, 0.33f}, {0.08f, 0.025f, 0.01f}, Dark);
    k.Pyramid({0, 1.8f, 0}, 0.66f, 0.42f, Red);
    k.Ball({0, 2.04f, 0}, 0.05f, Gold);
}

void FireHydrant(const Kit& k) {
    k.Cyl({0, 0.04f, 0}, 0.17f, 0.08f, Red);
    k.Cyl({0, 0.3f, 0}, 0.12f, 0.46f, Red);
    k.Ball({0, 0.53f, 0}, 0.125f, Red);
    k.Cyl({0, 0.66f, 0}, 0.03f, 0.06f, Yellow);
    // A single bar through the barrel makes both side caps: it is 0.34 long and the barrel 0.24
    // across, so 0.05 shows on either side.
    k.Cyl({0, 0.36f, 0}, 0.05f, 0.34f, Yellow, {0, 0, 90});
    k.Disc({0, 0.34f, 0.13f}, 0.05f, 0.04f, Yellow);
}

void PhoneBooth(const Kit& k) {
    k.Box({0, 0.62f, 0}, {0.46f, 1.2f, 0.46f}, Red);
    k.Box({0, 0.6f, 0.225f}, {0.34f, 0.8f, 0.02f}, Glass);
    k.Box({0, 1.15f, 0.235f}, {0.34f, 0.08f, 0.01f}, White);
    k.Box({0, 1.26f, 0}, {0.52f, 0.1f, 0.52f}, Red);
    k.Cyl({0, 1.33f, 0}, 0.06f, 0.05f, Yellow);
}

void BicycleRack(const Kit& k) {
    k.Box({0, 0.02f, 0}, {1.0f, 0.04f, 0.3f}, Grey);
    for (float x : {-0.36f, -0.12f, 0.12f, 0.36f}) k.Box({x, 0.22f, -0.1f}, {0.04f, 0.4f, 0.04f}, Silver);
    k.Box({0, 0.42f, -0.1f}, {0.8f, 0.04f, 0.04f}, Silver);
    for (float x : {-0.25f, 0.25f})
        k.Add(Shapes().cylinder, Dark, {x, 0.2f, 0.1f}, {0.38f, 0.03f, 0.38f}, {90, 90, 0});
    k.Box({0, 0.3f, 0.1f}, {0.5f, 0.04f, 0.04f}, Teal, {0, 0, 12});
    k.Box({-0.05f, 0.38f, 0.1f}, {0.04f, 0.26f, 0.04f}, Teal);
    k.Box({0.22f, 0.46f, 0.1f}, {0.05f, 0.04f, 0.2f}, Dark);
}

void Newsstand(const Kit& k) {
    k.Box({0, 0.36f, 0}, {0.9f, 0.72f, 0.52f}, Green);
    k.Box({0, 0.78f, 0.1f}, {1.0f, 0.08f, 0.7f}, Leaf, {10, 0, 0});
    const Col covers[] = {Red, Yellow, Sky, Pink};
    // Four papers, 0.2 apart from x = -0.3 to 0.3, each leaning back by 10 degrees. The covers
    // list must have as many entries as the loop has steps.
    for (int i = 0; i < 4; ++i)
        k.Box({-0.3f + 0.2f * i, 0.42f, 0.28f}, {0.15f, 0.22f, 0.03f}, covers[i], {-10, 0, 0});
    k.Box({0, 0.18f, 0.29f}, {0.8f, 0.05f, 0.06f}, Wood);
}

void VaultDoor(const Kit& k) {
    k.Box({0, 0.62f, 0}, {1.1f, 1.24f, 0.3f}, Grey);
    k.Disc({0, 0.62f, 0.17f}, 0.48f, 0.1f, Silver);
    k.Disc({0, 0.62f, 0.23f}, 0.2f, 0.04f, Gold);
    k.Box({0, 0.62f, 0.26f}, {0.48f, 0.05f, 0.04f}, Gold);
    k.Box({0, 0.62f, 0.26f}, {0.05f, 0.48f, 0.04f}, Gold);
    for (int i = 0; i < 8; ++i) {
        // The circle stands upright in x and y around the door's centre at height 0.62. For i = 2
        // the angle is 90 degrees and the bolt is at (0, 1.02).
        const float a = 6.2831853f * i / 8.0f;
        k.Ball({std::cos(a) * 0.4f, 0.62f + std::sin(a) * 0.4f, 0.22f}, 0.035f, Dark);
    }
}

void ArmoredTruck(const Kit& k) {
    k.Box({0, 0.5f, -0.15f}, {0.72f, 0.62f, 1.0f}, Teal);
    k.Box({0, 0.4f, 0.5f}, {0.68f, 0.42f, 0.38f}, Teal);
    k.Box({0, 0.52f, 0.695f}, {0.56f, 0.16f, 0.02f}, Glass);
    k.Box({0, 0.5f, -0.15f}, {0.74f, 0.08f, 1.02f}, Gold);
    // Disc sets its own rotation and offers no way to pass another, so the angles are replaced on
    // the object it returns.
    k.Disc({0.37f, 0.62f, -0.15f}, 0.12f, 0.03f, Gold)->transform().SetLocalEulerAngles({0, 90, 90});
    for (float z : {-0.42f, 0.45f})
        for (float x : {-0.34f, 0.34f}) k.Wheel({x, 0.15f, z}, 0.15f, 0.1f);
    for (float x : {-0.25f, 0.25f}) k.Ball({x, 0.36f, 0.69f}, 0.05f, Lamp);
}

void Helipad(const Kit& k) {
    k.Cyl({0, 0.04f, 0}, 0.78f, 0.08f, Dark);
    // The three discs end at y = 0.08, 0.085 and 0.09. Each smaller disc must end a little higher
    // than the one around it, or the yellow ring would vanish or flicker.
    k.Cyl({0, 0.045f, 0}, 0.66f, 0.08f, Yellow);
    k.Cyl({0, 0.05f, 0}, 0.6f, 0.08f, Dark);
    // These three bars form the letter H. They begin at y = 0.09, the top of the inner disc.
    k.Box({-0.16f, 0.1f, 0.18f}, {0.07f, 0.02f, 0.45f}, White);
    k.Box({0.16f, 0.1f, 0.18f}, {0.07f, 0.02f, 0.45f}, White);
    k.Box({0, 0.1f, 0.18f}, {0.3f, 0.02f, 0.07f}, White);
    k.Ball({0, 0.36f, -0.15f}, 0.26f, Red, {1.0f, 0.8f, 1.3f});
    k.Ball({0, 0.4f, 0.05f}, 0.16f, Glass, {1.0f, 0.8f, 1.0f});
    k.Box({0, 0.42f, -0.6f}, {0.07f, 0.08f, 0.55f}, Red);
    k.Box({0, 0.5f, -0.86f}, {0.03f, 0.2f, 0.1f}, Dark);
    k.Cyl({0, 0.66f, -0.15f}, 0.03f, 0.08f, Dark);
    k.Box({0, 0.7f, -0.15f}, {1.2f, 0.02f, 0.07f}, Dark, {0, 30, 0});
    for (float x : {-0.16f, 0.16f}) k.Box({x, 0.13f, -0.15f}, {0.04f, 0.03f, 0.6f}, Dark);
}

void GoldStatue(const Kit& k) {
    k.Box({0, 0.08f, 0}, {0.72f, 0.16f, 0.72f}, Navy);
    k.Box({0, 0.36f, 0}, {0.52f, 0.42f, 0.52f}, White);
    Figure(k, Gold, 0.57f);
    k.Disc({0.25f, 1.2f, 0}, 0.13f, 0.04f, Gold);
}

void MoneyTree(const Kit& k) {
    k.Cyl({0, 0.35f, 0}, 0.1f, 0.7f, Wood);
    k.Ball({0, 0.95f, 0}, 0.42f, Leaf);
    k.Ball({-0.28f, 0.82f, 0.1f}, 0.26f, Green);
    k.Ball({0.28f, 0.85f, -0.05f}, 0.28f, Green);
    const vec3 notes[] = {{-0.3f, 1.05f, 0.3f},
                          {0.25f, 1.15f, 0.28f},
                          {0.0f, 1.3f, 0.25f},
                          {0.4f, 0.8f, 0.2f},
                          {-0.42f, 0.72f, 0.22f}};
    // The notes fan out from -20 to 20 degrees in steps of 10. The count is written by hand and
    // has to match the number of positions above.
    for (int i = 0; i < 5; ++i) k.Box(notes[i], {0.2f, 0.1f, 0.02f}, Green, {0, 0, -20.0f + 10.0f * i});
    const vec3 coins[] = {{0.1f, 0.98f, 0.4f}, {-0.12f, 1.18f, 0.34f}, {0.32f, 1.0f, 0.3f}};
    for (const vec3& c : coins) k.Disc(c, 0.07f, 0.02f, Gold);
    k.Cyl({0, 0.04f, 0}, 0.3f, 0.08f, Soil);
}

using ItemBuilder = void (*)(const Kit&);
// Pairs an item id with the function that draws it. The functions are plain ones without captures,
// so the table can be a compile-time constant.
struct ItemLook {
    const char* id;
    ItemBuilder build;
};
// The order here decides just the order of building. An item needs an entry here and one in kSlots
// under the same id; BuildMapTown passes silently over a look that has no slot.
constexpr ItemLook kLooks[] = {
    {"fountain", Fountain},
    {"bench", Bench},
    {"street_lamp", StreetLamp},
    {"flower_bed", FlowerBed},
    {"kiosk", Kiosk},
    {"bus_stop", BusStop},
    {"mailbox", Mailbox},
    {"palm_tree", PalmTree},
    {"ice_cream_cart", IceCreamCart},
    {"statue", Statue},
    {"playground", Playground},
    {"gazebo", Gazebo},
    {"hot_dog_stand", HotDogStand},
    {"bank_sign", BankSign},
    {"clock_tower", ClockTower},
    {"fire_hydrant", FireHydrant},
    {"phone_booth", PhoneBooth},
    {"bicycle_rack", BicycleRack},
    {"newsstand", Newsstand},
    {"vault_door", VaultDoor},
    {"armored_truck", ArmoredTruck},
    {"helipad", Helipad},
    {"gold_statue", GoldStatue},
    {"money_tree", MoneyTree},
};

// Spiralling out from the bank, so each next purchase is a short look away from the last.
constexpr MapSlot kSlots[] = {
    {"fountain", 0.0f, 2.3f, 0},          {"bench", 1.5f, 2.5f, -20},
    {"street_lamp", -1.45f, 2.55f, 0},    {"flower_bed", 0.95f, 3.55f, 0},
    {"kiosk", -2.2f, 4.0f, 20},           {"bus_stop", 2.45f, 4.3f, -15},
    {"mailbox", -0.95f, 4.5f, 10},        {"palm_tree", 3.3f, 1.5f, 0},
    {"ice_cream_cart", -3.15f, 1.6f, 25}, {"statue", 0.0f, 6.0f, 0},
    {"playground", -2.7f, 6.7f, 15},      {"gazebo", 2.7f, 6.9f, 0},
    {"hot_dog_stand", 1.1f, 8.2f, -10},   {"bank_sign", -2.3f, -0.9f, 20},
    {"clock_tower", 2.9f, -1.5f, 0},      {"fire_hydrant", -3.5f, -2.3f, 0},
    {"phone_booth", -1.6f, -3.3f, 10},    {"bicycle_rack", 1.6f, -3.2f, -10},
    {"newsstand", -3.0f, -4.6f, 20},      {"vault_door", 0.0f, -4.7f, 0},
    {"armored_truck", 2.8f, -5.2f, -25},  {"helipad", -2.5f, -7.3f, 0},
    {"gold_statue", 0.3f, -6.9f, 0},      {"money_tree", 2.8f, -8.0f, 0},
};

// Gifts rest along the town's edges, away from the items.
constexpr vec3 kGiftSpots[] = {{-4.0f, 0, 8.7f},  {4.0f, 0, 9.0f},   {4.2f, 0, 3.0f},
                               {-4.2f, 0, -1.0f}, {-4.1f, 0, -8.9f}, {4.1f, 0, -9.2f}};

// ---------------------------------------------------------------- gifts

void GiftModel(const Kit& k, int id) {
    // The ids are those of the gift records, which start at 1. The default case draws gift 6 and
    // also serves for an id without a model of its own, so a new gift shows a rocket until it gets
    // a case.
    switch (id) {
        case 1:  // a stack of gold bars
            for (int i = 0; i < 3; ++i) k.Box({-0.16f + 0.16f * i, 0.07f, 0}, {0.15f, 0.12f, 0.34f}, Gold);
            for (int i = 0; i < 2; ++i) k.Box({-0.08f + 0.16f * i, 0.19f, 0}, {0.15f, 0.12f, 0.34f}, Gold);
            k.Box({0, 0.31f, 0}, {0.15f, 0.12f, 0.34f}, Gold);
            break;
        case 2:  // a treasure chest
            k.Box({0, 0.15f, 0}, {0.5f, 0.3f, 0.34f}, Brown);
            // The cylinder's radius, 0.17, is half the chest's depth and its centre lies at the
            // top of the chest, so the visible upper half forms a domed lid.
            k.Cyl({0, 0.3f, 0}, 0.17f, 0.5f, Wood, {0, 0, 90});
            k.Box({0, 0.22f, 0.17f}, {0.1f, 0.12f, 0.03f}, Gold);
            for (float x : {-0.2f, 0.2f}) k.Box({x, 0.22f, 0}, {0.04f, 0.48f, 0.36f}, Gold);
            break;
        case 3:  // a piggy bank
            k.Ball({0, 0.24f, 0}, 0.24f, Pink, {1.0f, 0.85f, 1.2f});
            k.Cyl({0, 0.25f, 0.28f}, 0.07f, 0.06f, Coral, {90, 0, 0});
            for (float x : {-0.1f, 0.1f}) {
                k.Cone({x, 0.44f, 0.12f}, 0.05f, 0.1f, Coral);
                k.Cyl({x, 0.06f, 0.1f}, 0.04f, 0.12f, Coral);
                k.Cyl({x, 0.06f, -0.12f}, 0.04f, 0.12f, Coral);
            }
            k.Box({0, 0.45f, -0.02f}, {0.12f, 0.02f, 0.03f}, Dark);
            break;
        case 4:  // a gem
            // Upside down, the cone runs from its point at y = 0.06 up to 0.3, where the flat band
            // and then the small glass cone continue the stone.
            k.Cone({0, 0.18f, 0}, 0.22f, 0.24f, Sky, {180, 0, 0});
            k.Cyl({0, 0.33f, 0}, 0.22f, 0.06f, Sky);
            k.Cone({0, 0.4f, 0}, 0.16f, 0.08f, Glass);
            break;
        case 5:  // a trophy
            k.Box({0, 0.05f, 0}, {0.28f, 0.1f, 0.28f}, Wood);
            k.Cyl({0, 0.16f, 0}, 0.04f, 0.14f, Gold);
            k.Cone({0, 0.34f, 0}, 0.17f, 0.24f, Gold, {180, 0, 0});
            for (float x : {-0.18f, 0.18f}) k.Cyl({x, 0.36f, 0}, 0.04f, 0.03f, Gold, {0, 0, 90});
            break;
        default:  // a rocket
            k.Cyl({0, 0.28f, 0}, 0.1f, 0.36f, White);
            k.Cone({0, 0.54f, 0}, 0.1f, 0.16f, Red);
            k.Disc({0, 0.32f, 0.1f}, 0.045f, 0.02f, Sky);
            for (float a : {0.0f, 120.0f, 240.0f}) {
                // The yaw in the Box call is in degrees, but sin and cos need radians. With x from
                // sin and z from cos, the fin's offset points the same way as its yaw: 120 degrees
                // gives about (0.095, -0.055).
                const float r = a * 0.0174533f;
                k.Box({std::sin(r) * 0.11f, 0.12f, std::cos(r) * 0.11f}, {0.03f, 0.14f, 0.08f}, Red,
                      {0, a, 0});
            }
            k.Cone({0, 0.05f, 0}, 0.06f, 0.1f, Orange, {180, 0, 0});
            break;
    }
}

// ---------------------------------------------------------------- pieces of the scene

GameObject* UnlockBurst(Transform* parent, float height) {
    // One puff of 48 particles at time 0 and no steady stream. The longest particle life, 1.1
    // seconds, fits within the 1.2 second duration, so raising startLifetime calls for a longer
    // duration too.
    GameObject* go = Looks::Node("UnlockEffect", parent, {0, height, 0});
    go->AddComponent<Game::Map::MapItemParticle>();
    auto* burst = go->AddComponent<engine::ParticleSystem>();
    burst->playOnAwake = false;
    burst->looping = false;
    burst->duration = 1.2f;
    burst->rateOverTime = 0.0f;
    burst->bursts = {{0.0f, 48}};
    burst->shape = engine::ParticleShape::Sphere;
    burst->radius = 0.2f;
    burst->startLifetime = {0.6f, 1.1f};
    burst->startSpeed = {1.5f, 3.2f};
    burst->startSize = {0.07f, 0.14f};
    burst->gravityModifier = 0.5f;
    burst->randomBetweenColors = true;
    burst->startColor = Hex(0xFFD23F);
    burst->startColorAlt = Hex(0xFFFFFF);
    burst->sizeOverLifetimeEnabled = true;
    burst->sizeOverLifetime = {1.0f, 0.0f};
    burst->simulationSpace = engine::ParticleSpace::World;
    // Left inactive, and playOnAwake is off as well, so nothing is seen until other code switches
    // the effect on.
    go->SetActive(false);
    return go;
}

// Heights are kept by hand and not measured from the parts. The clock tower's top ball ends at
// 2.09, hence 2.1. A reshaped item may need a new value here; an id that is not listed gets 1.2.
float ModelHeight(const char* id) {
    // Copied into a string because == between two char pointers would compare addresses and not
    // the text.
    const std::string s = id;
    if (s == "clock_tower") return 2.1f;
    if (s == "street_lamp" || s == "palm_tree" || s == "money_tree" || s == "gazebo" || s == "phone_booth")
        return 1.5f;
    if (s == "fire_hydrant" || s == "bicycle_rack" || s == "flower_bed" || s == "helipad" || s == "bench")
        return 0.8f;
    return 1.2f;
}

// Creates one root per item with a MapItem on it and both looks side by side below. Neither look
// is hidden here; the IsActive flag on its MapItemModel marks which state it belongs to.
void BuildItem(Transform* ground, const MapSlot& slot, ItemBuilder build) {
    GameObject* root = Looks::Node(slot.id, ground, {slot.x, 0.0f, slot.z}, {0, slot.yaw, 0});
    auto* item = root->AddComponent<Game::Map::MapItem>();
    item->_id = slot.id;

    GameObject* owned = Looks::Node("Owned", &root->transform());
    owned->AddComponent<Game::Map::MapItemModel>()->IsActive = true;
    Kit{&owned->transform(), false}.Cyl({0, 0.012f, 0}, 0.62f, 0.024f, Leaf);
    build(Kit{&owned->transform(), false});

    // Not owned yet: a pale plot with the item's outline on it and two cones, so an empty
    // place in the town reads as something to build.
    GameObject* plot = Looks::Node("NotOwned", &root->transform());
    plot->AddComponent<Game::Map::MapItemModel>()->IsActive = false;
    // This kit is not a ghost, so the plot and the traffic cones keep their own colours. A second,
    // ghost kit draws the item's outline on top of them.
    Kit plotKit{&plot->transform(), false};
    plotKit.Box({0, 0.02f, 0}, {1.2f, 0.04f, 1.2f}, Plot);
    for (float x : {-0.5f, 0.5f}) {
        plotKit.Cone({x, 0.16f, 0.5f}, 0.07f, 0.24f, Cone);
        plotKit.Cyl({x, 0.16f, 0.5f}, 0.05f, 0.04f, White);
    }
    build(Kit{&plot->transform(), true});

    // Marks the point above the model that the item exposes to the interface, 0.25 clear of the
    // height from ModelHeight: 2.35 for the clock tower. As a child of the root it moves along
    // with the item.
    GameObject* anchor = Looks::Node("UiPosition", &root->transform(), {0, ModelHeight(slot.id) + 0.25f, 0});
    item->_uiPosition = &anchor->transform();
    UnlockBurst(&root->transform(), 0.5f);
}

void BuildBank(Transform* ground) {
    // BuildMapTown finds this node by its name to give it to the manager, so renaming it here
    // means changing the lookup there.
    GameObject* bank = Looks::Node("Bank", ground);
    Kit k{&bank->transform(), false};
    k.Box({0, 0.1f, 0}, {2.3f, 0.2f, 1.7f}, Stone);
    k.Box({0, 0.26f, 0.95f}, {1.4f, 0.12f, 0.3f}, Stone);
    k.Box({0, 0.75f, -0.15f}, {2.0f, 1.1f, 1.2f}, Cream);
    for (int i = 0; i < 6; ++i) k.Cyl({-0.85f + 0.34f * i, 0.75f, 0.6f}, 0.085f, 1.1f, White);
    k.Box({0, 1.37f, 0.1f}, {2.2f, 0.16f, 1.55f}, White);
    // A hipped roof: the pyramid turned inside a stretched holder keeps its edges straight.
    GameObject* roof = Looks::Node("Roof", &bank->transform(), {0, 1.7f, 0.1f});
    // The pyramid inside is one unit in each direction, so these numbers are the roof's final
    // width, height and depth. Its base lies at 1.7 - 0.275 = 1.425, slightly inside the slab that
    // ends at 1.45, which leaves no gap.
    roof->transform().SetLocalScale({2.1f, 0.55f, 1.5f});
    Kit{&roof->transform(), false}.Pyramid({0, 0, 0}, 1.0f, 1.0f, Navy);
    k.Box({0, 1.5f, 0.9f}, {0.8f, 0.22f, 0.05f}, Gold);
    k.Disc({0, 1.62f, 0.92f}, 0.2f, 0.06f, Gold);
    k.Box({0, 1.62f, 0.96f}, {0.05f, 0.22f, 0.02f}, Gold);
    k.Box({0, 0.55f, 0.58f}, {0.4f, 0.6f, 0.04f}, Wood);
    k.Box({0, 0.55f, 0.6f}, {0.04f, 0.56f, 0.02f}, Gold);
    for (float x : {-0.7f, 0.7f}) k.Box({x, 0.85f, 0.46f}, {0.26f, 0.4f, 0.02f}, Glass);
}

// The at argument is the foot of the trunk and s scales heights and radii together, so a tree
// stays on the ground at any size. A round tree has one ball for a crown, the other kind two
// stacked cones.
void Tree(const Kit& k, vec3 at, float s, bool round) {
    k.Cyl(at + vec3(0, 0.15f * s, 0), 0.06f * s, 0.3f * s, Wood);
    if (round) {
        k.Ball(at + vec3(0, 0.5f * s, 0), 0.3f * s, Leaf);
    } else {
        k.Cone(at + vec3(0, 0.55f * s, 0), 0.3f * s, 0.6f * s, Pine);
        k.Cone(at + vec3(0, 0.85f * s, 0), 0.22f * s, 0.45f * s, Pine);
    }
}

bool NearASlot(float x, float z) {
    for (const MapSlot& s : kSlots)
        if (std::hypot(s.x - x, s.z - z) < 1.0f) return true;
    for (const vec3& g : kGiftSpots)
        if (std::hypot(g.x - x, g.z - z) < 0.8f) return true;
    return std::abs(x) < 1.6f && std::abs(z) < 1.4f;  // the bank
}

void BuildGroundDressing(Transform* ground) {
    GameObject* dressing = Looks::Node("Dressing", ground);
    Kit k{&dressing->transform(), false};
    // The slab is 0.3 thick and centred at -0.15, which puts the grass surface at y = 0, the level
    // the items stand on. The sand below is 0.4 wider and longer and shows as a rim of 0.2 around
    // it.
    k.Box({0, -0.15f, 0}, {10.4f, 0.3f, 20.4f}, Grass);
    k.Box({0, -0.32f, 0}, {10.8f, 0.2f, 20.8f}, Sand);
    k.Cyl({0, -0.005f, 0.2f}, 2.15f, 0.04f, Stone);
    // Ends at y = 0.02, just above the stone disc at 0.015, so the stone remains visible as a
    // border 0.15 wide.
    k.Cyl({0, 0.0f, 0.2f}, 2.0f, 0.04f, Path);
    // Paths from the plaza to the edges of town.
    k.Box({0, 0.0f, 5.9f}, {0.8f, 0.03f, 7.6f}, Path);
    k.Box({0, 0.0f, -5.8f}, {0.8f, 0.03f, 8.0f}, Path);
    k.Box({0, 0.0f, 5.25f}, {8.6f, 0.03f, 0.7f}, Path);
    k.Box({0, 0.0f, -3.95f}, {8.6f, 0.03f, 0.7f}, Path);
    k.Box({0, 0.0f, 0.2f}, {8.6f, 0.03f, 0.6f}, Path);
    // A pond in the one quiet corner.
    k.Cyl({-3.6f, 0.0f, -6.3f}, 0.65f, 0.05f, Sky);
    k.Cyl({-3.6f, 0.01f, -6.3f}, 0.55f, 0.05f, Water);

    // A ring of trees along the shore and bushes in free spots, the same every run.
    for (float z = -9.6f; z <= 9.7f; z += 1.2f)
        for (float x : {-4.75f, 4.75f}) Tree(k, {x, 0, z}, 1.2f, static_cast<int>(z * 10) % 3 == 0);
    // The last tree belongs at 3.6. The limit of 3.7 leaves room for the rounding that builds up
    // from adding 1.2 repeatedly, which could otherwise drop that tree.
    for (float x = -3.6f; x <= 3.7f; x += 1.2f)
        for (float z : {-9.75f, 9.75f}) Tree(k, {x, 0, z}, 1.1f, static_cast<int>(x * 10) % 2 == 0);
    // A small generator with a fixed start value, so the planting needs no stored positions.
    // Overflow is intended here: unsigned arithmetic wraps around by definition.
    uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low 8 bits and divides the other 24 by 2 to the power 24. A float holds 24
        // bits exactly, so the result lies from 0 up to, but not including, 1.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    // Seventy tries, not seventy plants, since taken spots are skipped. Trees and flowers draw one
    // more number than bushes or skipped spots, so moving a single slot can shift the sequence and
    // rearrange the plants that come after it.
    for (int i = 0; i < 70; ++i) {
        const float x = -4.0f + 8.0f * next(), z = -9.0f + 18.0f * next();
        const float kind = next();
        // The second test keeps the road along z clear: it is 0.4 wide on either side of x = 0,
        // and 0.6 leaves a margin. Roads that run along x are not kept clear.
        if (NearASlot(x, z) || std::abs(x) < 0.6f) continue;
        // Of the spots that remain, about 35 percent become trees at 0.8 to 1.2 size, 40 percent
        // bushes and the rest small flowers.
        if (kind < 0.35f)
            Tree(k, {x, 0, z}, 0.8f + 0.4f * next(), true);
        else if (kind < 0.75f)
            k.Ball({x, 0.1f, z}, 0.16f, Green, {1.2f, 0.8f, 1.2f});
        else
            k.Ball({x, 0.05f, z}, 0.05f, next() < 0.5f ? Pink : Yellow);
    }
}

// Makes two separate objects at the same spot with the same Id, one for the gift at rest and one
// for the claimed gift. Both are left active here.
void BuildGift(Transform* ground, int id, vec3 at) {
    // At rest: on a little pedestal by the shore.
    GameObject* idle = Looks::Node("GiftIdle" + std::to_string(id), ground, at, {0, 200.0f + 25.0f * id, 0});
    idle->AddComponent<Game::Map::MapGift::GiftIdleItem>()->Id = id;
    Kit rest{&idle->transform(), false};
    rest.Cyl({0, 0.06f, 0}, 0.36f, 0.12f, White);
    rest.Cyl({0, 0.13f, 0}, 0.3f, 0.03f, Purple);
    // The model has a node of its own so that the scale of 1.2 enlarges the gift and not the
    // pedestal.
    GameObject* restModel = Looks::Node("Model", &idle->transform(), {0, 0.14f, 0});
    restModel->transform().SetLocalScale(vec3(1.2f));
    GiftModel(Kit{&restModel->transform(), false}, id);

    // Just claimed: bigger, on a glowing ring, slowly turning.
    GameObject* claim = Looks::Node("Gift" + std::to_string(id), ground, at);
    claim->AddComponent<Game::Map::MapGift::GiftItem>()->Id = id;
    Kit ring{&claim->transform(), false};
    ring.Cyl({0, 0.03f, 0}, 0.46f, 0.06f, Gold);
    ring.Cyl({0, 0.05f, 0}, 0.38f, 0.06f, Purple);
    GameObject* spin = Looks::Node("Model", &claim->transform(), {0, 0.08f, 0});
    spin->transform().SetLocalScale(vec3(1.5f));
    GiftModel(Kit{&spin->transform(), false}, id);
    // Turns the model's node alone, so the ring stays still. One turn takes 4 seconds at constant
    // speed, and since 360 degrees looks the same as 0, the restart cannot be seen. FastBeyond360
    // asks for the full turn; the shortest way to 360 would be no movement.
    engine::tween::LocalRotate(spin->transform(), {0, 360, 0}, 4.0f, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
    // The node is tipped by -90 degrees about x so that its forward axis, along which the cone of
    // sparks opens, points up.
    auto* sparkle = Looks::Node("Sparkle", &claim->transform(), {0, 0.2f, 0}, {-90, 0, 0})
                        ->AddComponent<engine::ParticleSystem>();
    sparkle->rateOverTime = 14.0f;
    sparkle->startLifetime = {0.6f, 1.0f};
    sparkle->startSpeed = {0.4f, 0.9f};
    sparkle->startSize = {0.03f, 0.06f};
    sparkle->coneAngle = 30.0f;
    sparkle->radius = 0.3f;
    sparkle->startColor = Hex(0xFFE27A);
    sparkle->sizeOverLifetimeEnabled = true;
}

// ---------------------------------------------------------------- interface

using namespace StartupUi;
const vec4 kWhite{1.0f};
const vec4 kInk = Hex(0x2D2150);

// Puts the picture, the touch area and the button on one node. The image must accept raycasts for
// touches to reach the button, and the press animation moves the node itself.
ButtonBase* UiButton(ui::RectTransform* rt, const std::string& sprite) {
    Sprite(rt, sprite)->raycastTarget = true;
    auto* button = rt->gameObject().AddComponent<ButtonBase>();
    button->AnimationObject = &rt->transform();
    return button;
}

// Returns a recipe and not an object: the function fills in a fresh GameObject when a tag is made.
// It captures nothing, so it can run long after this call has returned.
engine::Prefab PriceTagPrefab() {
    return {"PriceTag", [](GameObject& go) {
                ui::RectTransform* rt = ui::RectOf(go);
                rt->SetSizeDelta({300, 140});
                // Fully transparent, but it takes the touches, so the tag's touch area does not
                // depend on which of the two pictures is showing.
                Plain(rt, vec4(1, 1, 1, 0))->raycastTarget = true;
                auto* tag = go.AddComponent<Game::Map::MapPriceTag>();
                tag->_activeImage = Sprite(Fill("Active", &go.transform()), "map_price_tag_active");
                tag->_inactiveImage = Sprite(Fill("Inactive", &go.transform()), "map_price_tag_inactive");
                tag->_moneyText = Label(&go.transform(), "0", 52, kWhite, {200, 90}, {42, 6});
                auto* button = go.AddComponent<ButtonBase>();
                button->AnimationObject = &go.transform();
                // Tags start hidden, so whoever creates one has to activate it.
                go.SetActive(false);
            }};
}

engine::Prefab AdButtonPrefab() {
    return {"AdButton", [](GameObject& go) {
                ui::RectTransform* rt = ui::RectOf(go);
                rt->SetSizeDelta({300, 140});
                Sprite(rt, "map_ad_button")->raycastTarget = true;
                Label(&go.transform(), "FREE", 52, kWhite, {200, 90}, {42, 6});
                auto* button = go.AddComponent<ButtonBase>();
                button->AnimationObject = &go.transform();
                // An endless pulse: 0.6 seconds up to 1.06 and 0.6 seconds back, so one beat lasts
                // 1.2 seconds.
                engine::tween::Scale(go.transform(), 1.06f, 0.6f)
                    .SetEase(engine::Ease::InOutSine)
                    .SetLoops(-1, engine::LoopType::Yoyo);
                go.SetActive(false);
            }};
}

// Builds the widgets and stores them in the fields of MapCanvasManager, which is how the manager
// reaches them. The two prefabs are just handed over here; no tag or advert button is created yet.
Game::Map::MapCanvasManager* BuildInterface(engine::Camera* camera) {
    ui::Canvas* world = Canvas("MapWorldCanvas", 2);
    ui::RectTransform* layer = Fill("FloatingLayer", &world->transform());
    layer->gameObject().AddComponent<Game::Map::MapUi>();

    ui::Canvas* main = Canvas("MapCanvas", 5);
    Transform* c = &main->transform();
    auto* canvas = main->gameObject().AddComponent<Game::Map::MapCanvasManager>();
    canvas->_worldCanvas = layer;
    canvas->_mainCanvas = main;
    canvas->_camera = camera;
    canvas->_priceTag = PriceTagPrefab();
    canvas->_adButton = AdButtonPrefab();

    // Anchored to the middle of the top edge, so the negative y moves it down from there. The
    // other widgets at the top are placed in the same way.
    ui::RectTransform* money = Node("MoneyArea", c, {0.5f, 1}, {0.5f, 1}, {460, 130}, {0, -130});
    Sprite(money, "panel_money");
    Sprite(Node("Coin", &money->transform(), {0, 0.5f}, {0, 0.5f}, {110, 110}, {60, 0}), "icon_coin");
    auto* display = money->gameObject().AddComponent<Game::Map::MapMoneyDisplay>();
    display->_moneyText = Label(&money->transform(), "0", 64, kWhite, {320, 110}, {40, 4});
    canvas->_moneyText = display;

    ui::RectTransform* title = Node("Title", c, {0.5f, 1}, {0.5f, 1}, {560, 110}, {0, -265});
    Sprite(title, "panel_header");
    Label(&title->transform(), "MONEY TOWN", 58, kWhite, {520, 100}, {0, 4});

    canvas->_closeButtonBack =
        UiButton(Node("CloseBack", c, {0, 1}, {0, 1}, {150, 150}, {110, -130}), "button_back");
    canvas->_closeButtonX =
        UiButton(Node("CloseX", c, {1, 1}, {1, 1}, {150, 150}, {-110, -130}), "button_close");

    ui::RectTransform* locked = Node("Locked", c, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 120}, {0, 0});
    Sprite(locked, "map_lock");
    canvas->_lockedImg = &locked->gameObject();

    // The anchors span the full width of the screen while the height starts at 0, so the strip is
    // invisible until it is given one. With the pivot at its bottom edge it then grows upward from
    // the foot of the screen.
    ui::RectTransform* banner = Node("BannerBack", c, {0, 0}, {1, 0}, {0, 0}, {0, 0});
    banner->SetPivot({0.5f, 0.0f});
    // The same dimmed strip the game's HUD keeps under the banner advert.
    Sprite(banner, "panel_dark", vec4(0, 0, 0, 0.35f));
    canvas->_bannerWhiteBack = banner;
    return canvas;
}

}  // namespace

// A plain search through the table. It returns null for an unknown id, which callers must check; a
// found pointer stays valid for the whole program because the table is constant.
const MapSlot* FindMapSlot(const std::string& id) {
    for (const MapSlot& s : kSlots)
        if (id == s.id) return &s;
    return nullptr;
}

GameObject* BuildMapTown(engine::Scene& scene) {
    // These settings are static, so they reach beyond this scene and stay in force until other
    // code sets them again.
    engine::RenderSettings::ambientSkyColor = Hex(0xE4ECFF);
    engine::RenderSettings::ambientGroundColor = Hex(0xA8B89A);
    engine::RenderSettings::ambientIntensity = 0.6f;

    // The returned root holds the ground with everything on it and the manager. The camera, the
    // sun and the interface are created outside it, so switching the root off leaves them in
    // place.
    GameObject* root = GameObject::Create("MapTown", &scene);

    GameObject* camGo = GameObject::Create("Main Camera", &scene);
    camGo->SetTag("MainCamera");
    auto* camera = camGo->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = Hex(0x4FC3F7);
    camera->nearClipPlane = 1.0f;
    camera->farClipPlane = 80.0f;
    // Looking down the town from its near edge: the screen's top is the far side (-z).
    camGo->transform().SetPosition({0.0f, 23.0f, 19.3f});
    // From y = 23 and z = 19.3 this looks down at about 50 degrees from a distance of 30, well
    // within the clip planes at 1 and 80. The view is orthographic, so moving the camera nearer
    // would not enlarge the town.
    camGo->transform().LookAt({0.0f, 0.0f, 0.0f});
    auto* controller = camGo->AddComponent<Game::Map::MapCameraController>();
    // A child of the camera, so this weak light follows the view and softens the sides that the
    // sun leaves dark.
    GameObject* camLight = Looks::Node("CameraLight", &camGo->transform());
    auto* cl = camLight->AddComponent<engine::Light>();
    cl->color = Hex(0xFFF6EC);
    cl->intensity = 0.25f;
    GameObject* sun = Looks::Node("Sun", nullptr, {}, {52.0f, 205.0f, 0.0f});
    auto* key = sun->AddComponent<engine::Light>();
    key->color = Hex(0xFFF0DC);
    key->intensity = 0.75f;

    GameObject* groundGo = Looks::Node("MapGround", &root->transform());
    // The four corner nodes lie at 5.2 and 10.2, half the size of the 10.4 by 20.4 grass slab. If
    // the slab is resized in BuildGroundDressing, they have to be moved too.
    auto* ground = groundGo->AddComponent<Game::Map::MapGround>();
    Transform* g = &groundGo->transform();
    // The corners as the camera sees them: screen left is +x, screen top is -z.
    ground->TopLeft = &Looks::Node("TopLeft", g, {5.2f, 0, -10.2f})->transform();
    ground->TopRight = &Looks::Node("TopRight", g, {-5.2f, 0, -10.2f})->transform();
    ground->BottomLeft = &Looks::Node("BottomLeft", g, {5.2f, 0, 10.2f})->transform();
    ground->BottomRight = &Looks::Node("BottomRight", g, {-5.2f, 0, 10.2f})->transform();
    // Set this late because the controller is created together with the camera, before the ground
    // exists.
    controller->_map = ground;

    BuildGroundDressing(g);
    BuildBank(g);
    for (const ItemLook& look : kLooks)
        if (const MapSlot* slot = FindMapSlot(look.id)) BuildItem(g, *slot, look.build);
    // A gift takes its Id from the record but its place from its position in the list. The loop
    // ends with the shorter list, so a seventh gift would get no object until kGiftSpots has a
    // seventh place.
    const auto gifts = GiftItemDatas();
    for (size_t i = 0; i < gifts.size() && i < std::size(kGiftSpots); ++i)
        BuildGift(g, gifts[i]->Id, kGiftSpots[i]);

    BuildInterface(camera);
    // Added last, when the items, gifts and interface are in place. The bank is then looked up by
    // name among the ground's children, so this has to come after BuildBank.
    auto* manager = root->AddComponent<Game::Map::MapManager>();
    manager->_bank = g->Find("Bank");
    return root;
}

}  // namespace Game::Content
