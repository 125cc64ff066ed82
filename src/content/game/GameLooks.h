#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace engine {
class Material;
class Mesh;
class Texture;
struct Sprite;
}  // namespace engine
namespace System {
struct NoteMaterial;
}

/// Colours, materials, textures and sprites of the factory floor, made in code.
namespace Game::Content::Looks {

glm::vec4 Hex(uint32_t rgb, float alpha = 1.0f);

std::shared_ptr<engine::Material> Lit(const std::string& name, const glm::vec4& color, float specular = 0.3f);
std::shared_ptr<engine::Material> Glass();
std::shared_ptr<engine::Material> Glow(const std::string& name, const glm::vec4& color);

/// A note: its long side along z, the face picture on top and bottom.
std::shared_ptr<engine::Mesh> NoteMesh(const glm::vec3& size);

/// Shapes made once a run and shared by every build of the scene, so a rebuilt scene does not
/// compute its geometry again. Shared: never edit one in place; edit a mesh of your own.
namespace Shapes {
std::shared_ptr<engine::Mesh> RoundedBox(const glm::vec3& size, float radius, int segments = 4);
std::shared_ptr<engine::Mesh> Cylinder(float radius, float height, int segments);
std::shared_ptr<engine::Mesh> Cone(float radius, float height, int segments);
std::shared_ptr<engine::Mesh> Sphere(float radius, int segments, int rings);
}  // namespace Shapes

/// Cream floor tiles with soft grout lines.
std::shared_ptr<engine::Texture> FloorTexture();
/// Dark belt with light chevrons, to scroll along a conveyor.
std::shared_ptr<engine::Texture> BeltTexture();
/// A soft round shadow.
std::shared_ptr<engine::Texture> ShadowTexture();

/// The material a note renderer shows for a money kind's surface (a loaded picture, cached).
std::shared_ptr<engine::Material> NoteMaterialFor(const System::NoteMaterial& surface, bool bad);

/// A sprite of the generated UI sheet by name; null (logged once) when missing.
std::shared_ptr<engine::Sprite> UiSprite(const std::string& name);
/// The mark line of a tube: bright when the tube is active, faint when not.
std::shared_ptr<engine::Sprite> MarkLineSprite(bool active);

/// Adds a mesh part under `parent` (scene root when null).
engine::GameObject* Part(const std::string& name, const std::shared_ptr<engine::Mesh>& mesh,
                         const std::shared_ptr<engine::Material>& material, const glm::vec3& localPosition,
                         engine::Transform* parent, const glm::vec3& euler = glm::vec3(0.0f),
                         const glm::vec3& scale = glm::vec3(1.0f));
/// An empty object under `parent`.
engine::GameObject* Node(const std::string& name, engine::Transform* parent,
                         const glm::vec3& localPosition = {}, const glm::vec3& euler = glm::vec3(0.0f));

}  // namespace Game::Content::Looks
