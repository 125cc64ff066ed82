#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "feedback/AudioType.h"
#include "level/MechanicController.h"
#include "mechanics/color/ColorScoring.h"
#include "mechanics/color/ColorTube.h"

namespace engine {
class Material;
namespace ui {
class Image;
}
}  // namespace engine
namespace System {
class LevelData;
}
namespace Game::Managers {
class GameEvents;
class GameManager;
class LevelManager;
}  // namespace Game::Managers
namespace Game::Views {
class GameHud;
}
namespace Game::User {
class UserDataManager;
}
namespace DefaultNamespace {
class QuillonAnalyticManager;
}

namespace Game::Controllers {
class LevelImageController;
class CameraController;
class TutorialController;
}  // namespace Game::Controllers

namespace Game::Controllers {

/// The colour machine: a row of paint tubes, one per level colour, each drained by holding a
/// finger down and scored by where the paint stops against its mark. The results set the share
/// of bad notes the later bales get.
class ColorMachineController : public MechanicController {
public:
    static constexpr const char* kLogName = "Game.Controllers.ColorMachineController";

    /// What the scene authors on the machine; set before OnInstaller.
    struct SceneReferences {
        engine::Transform* ColorTubeStartPoint = nullptr;
        engine::Transform* ColorTubeEndPoint = nullptr;
        std::shared_ptr<engine::Material> ColorTubeMaterial;
        std::shared_ptr<engine::Material> MoneySpriteMaterial;
        engine::Prefab DefaultColorTube;
        /// 0 the black note, 1 the tinted layer, 2 the coloured note, then one more per tube.
        std::vector<engine::ui::Image*> MoneyImages;
        /// Bands kept when the difficulty variant is neither "A" nor "B".
        float ColorSuccessInterval = 0.2f;
        float ColorPerfectInterval = 0.06f;
    };
    void SetSceneReferences(const SceneReferences& references);

    /// Stores the collaborators, measures the row and applies the difficulty bands.
    void OnInstaller(engine::Container& container) override;
    System::LevelStates State() const override { return System::LevelStates::OnColorMachineState; }
    /// The tubes are poured over whatever the last state left on the floor.
    bool ClearsSceneOnEnter() const override { return false; }
    void EnterState(Game::Managers::LevelManager& levelManager) override { InitColorMachine(); }
    /// Holds drain the active tube; touches count only once the camera has arrived.
    void OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) override;
    /// Shows every tube's mark once the machine is in view.
    void OnCameraArrived() override;
    /// Ends a machine that could build no tube, once its state is live.
    void Update() override;
    /// Shows every tube's mark, line and arrow.
    void ShowTubeBars();

    /// Builds the row for the current level, prepares the screen note and activates tube 0.
    void InitColorMachine();
    void OnTouchBegin();
    /// Every frame a finger is held (moved or still): drains the active tube.
    void TouchStationary();
    void TouchEnded();

    /// The share of bad notes the colouring left (0 when all tubes were full successes).
    int GetBadMoneyPercentage() const { return _badMoneyPercentage; }
    std::vector<ColorTube*> GetAllColorTubes() const;

    // Read by the panels and the autoplay bot.
    ColorTube* ActiveColorTube() const { return _activeColorTube.Get(); }
    bool IsStateReady() const { return _isStateReady; }
    SuccessState LastSuccessState() const { return _successState; }
    float ProgressValue() const { return _progressValue; }
    ColorScoring::Bands CurrentBands() const { return {_colorSuccessInterval, _colorPerfectInterval}; }
    float FlowSpeed() const { return _flowSpeed; }
    const std::shared_ptr<engine::Material>& MoneySpriteMaterial() const { return _moneySpriteMaterial; }
    /// Every tube has been drained within a band and the machine is handing over.
    bool IsDone() const { return _isDone; }

private:
    void CreateTubes();
    void PrepareScreenNote();
    void InitActiveTube();
    void CalculateValueOfColor();
    void SetActiveNextTube();
    void LevelFail();
    void StateDone();
    void PlayBadge(ColorTube& tube, size_t spriteIndex);
    void SetNoteTint(const glm::vec4& color);
    std::shared_ptr<engine::Sprite> SpriteForImage(const std::string& imagePath);
    engine::ui::Image* MoneyImage(size_t index) const;
    int CompletedLevel() const;
    void PlaySound(Game::Audio::AudioType type);
    float MarkOf(const ColorTube& tube) const;

    engine::Ref<engine::Transform> _colorTubeStartPoint;
    engine::Ref<engine::Transform> _colorTubeEndPoint;
    float _distanceStartAndEnd = 0.0f;
    ColorSteps _colorSteps = ColorSteps::Blue;
    engine::Ref<ColorTube> _activeColorTube;
    engine::Ref<engine::ui::Image> _activeMoneyImage;
    float _flowSpeed = 4500.0f;
    int _badMoneyPercentage = 0;
    std::shared_ptr<engine::Material> _colorTubeMaterial;
    std::shared_ptr<engine::Material> _moneySpriteMaterial;
    engine::Prefab _defaultColorTube;
    std::vector<engine::Ref<ColorTube>> _allColorTubes;
    std::vector<engine::Ref<engine::ui::Image>> _moneyImages;
    int _colorTubeCount = 0;
    float _progressValue = 0.0f;
    glm::vec4 _prevColor{1.0f};
    glm::vec4 _targetColor{1.0f};
    float _colorSuccessInterval = 0.2f;
    float _colorPerfectInterval = 0.06f;
    SuccessState _successState = SuccessState::FullSuccess;
    bool _isStateReady = false;
    bool _hapticPlaying = false;
    bool _finishPlayed = false;  // the empty-column cue of this hold has sounded
    bool _barsShown = false;     // the tubes' marks are on screen (only once the level has begun)
    bool _isDone = false;
    bool _skipWhenLive = false;
    std::shared_ptr<System::LevelData> _currentLevelData;
    std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> _noteSprites;

    // Plain services: the event hub lives as long as the scene, the rest for the whole run.
    Game::Managers::GameEvents* _gameEvents = nullptr;
    LevelImageController* _levelImageController = nullptr;
    engine::Ref<Game::Views::GameHud> _gameView;
    engine::Ref<Game::Managers::LevelManager> _levelManager;
    engine::Ref<CameraController> _cameraController;
    Game::User::UserDataManager* _userDataManager = nullptr;
    engine::Ref<TutorialController> _tutorialController;
    engine::Ref<Game::Managers::GameManager> _gameManager;
    DefaultNamespace::QuillonAnalyticManager* _quillonAnalyticManager = nullptr;
};

}  // namespace Game::Controllers
