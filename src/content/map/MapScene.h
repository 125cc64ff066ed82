#pragma once
#include <string>

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

namespace Game::Content {

/// Where each part of the town stands, on the ground's own axes (x to the screen's left, z
/// towards the viewer); the bank is at the origin.
struct MapSlot {
    const char* id;
    float x, z;
    float yaw;
};

/// Builds the map scene's objects: the camera, the ground with the bank, every configured item
/// in its owned and not-owned look, the gifts, and the map's interface. The scene's installer
/// wires them afterwards. Returns the scene's root object.
engine::GameObject* BuildMapTown(engine::Scene& scene);

/// The slot of an item id, or null for an id the town has no place for.
const MapSlot* FindMapSlot(const std::string& id);

}  // namespace Game::Content
