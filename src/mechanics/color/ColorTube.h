#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Animator;
class MeshRenderer;
class ParticleSystem;
struct Sprite;
namespace ui {
class Image;
class Slider;
}  // namespace ui
}  // namespace engine

namespace Game::Controllers {

/// One paint tube of the colour machine. The template authors every reference; the machine
/// fills the per-level values when it builds the row.
class ColorTube : public engine::Component {
public:
    int TubeId = 0;
    /// The target mark as a fill level, 0..1.
    float TargetScaleY = 0.5f;
    bool IsActive = false;
    /// The paint column's local scale when the scene was wired.
    glm::vec3 Scale{1.0f};
    bool IsSuccess = false;
    glm::vec4 Color{1.0f};

    /// Its local scale y is the fill level (1 full); the pivot sits at the column's bottom.
    engine::Ref<engine::Transform> ColorMesh;
    engine::Ref<engine::ui::Slider> ColorSlider;
    engine::Ref<engine::ui::Image> ColorLineArrow;
    engine::Ref<engine::ui::Image> Line;
    std::shared_ptr<engine::Sprite> ActiveSprite;
    std::shared_ptr<engine::Sprite> DeactiveSprite;
    engine::Ref<engine::ParticleSystem> CircleParticle;
    engine::Ref<engine::MeshRenderer> FluidMeshRenderer;
    engine::Ref<engine::Animator> CylinderAnimator;
    /// The pouring stream; its first two children carry the coloured particle systems.
    engine::Ref<engine::ParticleSystem> LiquidParticle;
    engine::Ref<engine::Animator> LiquidAnimator;
    engine::Ref<engine::ui::Image> SuccessImage;
    /// 0 fail, 1 success, 2 and above full success.
    std::vector<std::shared_ptr<engine::Sprite>> SuccessSprites;
    /// The tube's bar overlay: hidden at creation, shown once the camera has arrived.
    engine::Ref<engine::GameObject> ColorBarCanvas;

    /// The column's current fill level (its local scale y), 0 without a column.
    float FillLevel() const;

    /// The overlay lives on the screen canvas, not under the tube, so it goes with the tube.
    void OnDestroy() override;
};

}  // namespace Game::Controllers
