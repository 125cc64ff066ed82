#pragma once
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "content/UiBuild.h"
#include "content/game/GameLooks.h"
#include "engine/core/Container.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "level/CameraController.h"
#include "level/TutorialController.h"

namespace Game::Controllers {
class ColorMachineController;
class PrintMachineController;
}  // namespace Game::Controllers

namespace Game::Content {

// Note and slice sizes: notes lie side by side along x, their long side along z.
inline constexpr glm::vec3 kNoteSize{0.42f, 0.03f, 0.9f};
inline constexpr glm::vec3 kEdgeSize{0.06f, 0.03f, 0.9f};

inline const glm::vec4 kInk = Looks::Hex(0x2D2150);
inline const glm::vec4 kWhite{1.0f};

/// What the game scene's builders share while they build: the root, camera, lights, the
/// canvases every machine's panel goes on, and the camera markers collected for the camera.
/// Each machine's builder (`Build<Machine>(SceneParts&)`, one file per machine) adds its model
/// under `root`, its panel, and its markers.
struct SceneParts {
    engine::Container* app = nullptr;
    engine::Transform* root = nullptr;
    engine::Camera* camera = nullptr;
    engine::Transform* cameraLight = nullptr;
    engine::Transform* generalLight = nullptr;
    engine::ui::Image* dimmer = nullptr;
    engine::Transform* tubeBars = nullptr;
    Game::Controllers::ColorMachineController* color = nullptr;
    Game::Controllers::PrintMachineController* print = nullptr;
    Game::Controllers::CameraController* cameraController = nullptr;
    Game::Controllers::TutorialController* tutorial = nullptr;
    std::vector<engine::ui::Image*> moneyImages;
    engine::ui::RectTransform* noteFrame = nullptr;
    /// Labels that show the day; true for the "completed" title.
    std::vector<std::pair<UiBuild::TextSource*, bool>> dayLabels;
    engine::GameObject* failPanel = nullptr;
    engine::GameObject* tutorialHand = nullptr;
    engine::Transform* handPose = nullptr;
    engine::GameObject* pressRing = nullptr;
    engine::Animator* separateAnimator = nullptr;
    /// Where each machine's hint puts the hand: a UI node or a 3D object of the machine, with a
    /// shift in canvas reference units.
    struct HintMarker {
        Game::Controllers::TutorialMarker marker;
        engine::Transform* target;
        glm::vec2 offset;
    };
    std::vector<HintMarker> hintMarkers;
    struct MarkerPair {
        Game::Controllers::CameraController::Pose pose;
        engine::Transform* cam;
        engine::Transform* target;
    };
    std::vector<MarkerPair> markers;
};

/// A camera pose's two markers (where the camera stands, where it looks) under "CameraMarkers".
void AddMarkers(SceneParts& s, Game::Controllers::CameraController::Pose pose, const std::string& name,
                glm::vec3 cam, glm::vec3 target);

}  // namespace Game::Content
