#pragma once
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "level/CameraController.h"
#include "model/LevelStates.h"

namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui

namespace Game::Content {

/// Where a floor machine is built: the scene root, its state panels' canvas, and how it
/// registers its camera pose.
struct FloorMachineSite {
    engine::Transform* Root = nullptr;
    engine::Transform* Panels = nullptr;
    std::function<void(Game::Controllers::CameraController::Pose, const std::string&, glm::vec3, glm::vec3)> Markers;
};

/// A full-screen panel the level shows only in `state`.
struct FloorPanel {
    engine::Transform* Panel = nullptr;
};
FloorPanel FloorStatePanel(FloorMachineSite& site, const std::string& name, System::LevelStates state);

engine::ui::RectTransform* FloorUiNode(const std::string& name, engine::Transform* parent, glm::vec2 anchorMin,
                                       glm::vec2 anchorMax, glm::vec2 size, glm::vec2 pos);
/// A bold label with a soft shadow under it.
engine::ui::Text* FloorLabel(engine::Transform* parent, const std::string& text, int size, glm::vec4 color,
                             glm::vec2 sizeDelta, glm::vec2 pos);
/// The hint pill near the bottom of the screen, gently pulsing.
void FloorHintText(FloorPanel& panel, const std::string& text);
/// The swipe hints of the separation table: left for bad notes, right for good ones.
void FloorSwipeHints(FloorMachineSite& site, System::LevelStates state);
/// A soft shadow on the floor under a machine.
void FloorShadow(engine::Transform* parent, glm::vec3 pos, float w, float d, float alpha);

}  // namespace Game::Content
