#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/core/Transform.h"
#include "model/LevelData.h"
#include "model/LevelStates.h"
#include "model/MechanicMap.h"

namespace engine::ui {
class Image;
}
namespace Game::Audio {
class AudioManager;
}
namespace Game::User {
class UserDataManager;
}
namespace Helpers::UserData {
struct UserProgress;
}
namespace Game::Config {
class LevelConfigManager;
}
namespace Game::Views {
class GameHud;
}
namespace PopupSystem {
class PopupController;
}
namespace Game::GameObjects {
class MintMachine;
class StateUI;
}  // namespace Game::GameObjects
namespace Game::Controllers {
class BaleCreateController;
class LevelObjectController;
class LevelImageController;
class CameraController;
class TutorialController;
}  // namespace Game::Controllers

namespace Game::Managers {

class GameEvents;
class GameManager;
class MechanicRegistry;
class ObjectPooler;

/// Runs a level: holds its record and plan, enters each mechanic's state (bale, machine
/// model, panel, camera, controller), ends the level when the plan is exhausted, and shows
/// the tap-to-start menu before the first mechanic of every level. It reaches the machines
/// only through the scene's `MechanicRegistry`, and the HUD through `GameHud`.
class LevelManager : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Managers.LevelManager";

    /// Ten entries, codes 1 to 10 in ascending order; built on first use, never changed.
    static const System::MechanicMap& MechanicDictionary();

    /// Stores the collaborators (each optional: a missing one is logged and skipped) and
    /// initialises level generation from the loaded configuration.
    void OnInstaller(engine::Container& container);
    /// Audio, scene markers, pool and background, then the first mechanic behind the menu.
    void Start() override;

    /// Authored scene references.
    void SetSceneReferences(engine::ui::Image* dimmer, engine::Transform* generalLight,
                            engine::Transform* cameraLight);

    /// Enters the plan's next mechanic, or the success state when the plan is exhausted.
    void StartNextMechanic();
    /// Leaves the menu: 0.1 s later the first mechanic's state is live again.
    void LevelStart();

    void MenuStateDone();
    void ColorStateDone();
    void PrintStateDone();
    void CutStateDone();
    void CounterStateDone();
    void FligranStateDone();
    void SeparateStateDone();

    /// Enters a machine's state: clears the last bale (unless the machine plays over it),
    /// shows the machine's model and panel, lets the machine build and start, then moves the
    /// camera. A state with no machine in the scene is logged and left as it is.
    void StartMechanicState(System::LevelStates state);
    void StartColorMachineState() { StartMechanicState(System::LevelStates::OnColorMachineState); }
    void StartPrintMachineState() { StartMechanicState(System::LevelStates::OnPrintMachineState); }
    void StartCutterMachineState() { StartMechanicState(System::LevelStates::OnCutterMachineState); }
    void StartFiligranMachineState() { StartMechanicState(System::LevelStates::OnFiligranMachineState); }
    void StartSeparateMoneyMachine() { StartMechanicState(System::LevelStates::OnMoneySeparationState); }
    void StartMoneyCounterMachineSate() {
        StartMechanicState(System::LevelStates::OnMoneyCounterMachineSate);
    }
    void StartSortMachineState() { StartMechanicState(System::LevelStates::OnSortMachineState); }
    void StartAtmMachineState() { StartMechanicState(System::LevelStates::OnAtmMachineState); }
    void StartSortAtmMachineState() { StartMechanicState(System::LevelStates::OnSortAtmMachineState); }
    void StartGiftState() { StartMechanicState(System::LevelStates::OnGiftState); }
    /// The bonus shows its transition for a moment before its machine enters.
    void StartMoneyCatchState();
    void StartNewMachineProgressState();

    /// The camera has reached the first machine after the tap to start.
    void EnableColorTubesCanvas();
    /// Returns the current bale, its notes and every machine's pooled objects, all flags reset.
    void ClearScene();
    void DisableTutorialHand();

    // Bale builders for the machines' `EnterState`.
    void CreateBaleAndMoneys(int moneyCount, int sliceCount, const glm::vec3& point, int badMoneyPercentage);
    void CreateSmallBale(int moneyCount, const glm::vec3& point, int badMoneyPercentage,
                         const glm::vec3& rotation);

    /// The share of bad notes the colour machine left for the later bales of the level.
    int BadMoneyPercentage() const { return _badMoneyPercentage; }
    void SetBadMoneyPercentage(int percentage) { _badMoneyPercentage = percentage; }
    int MoneyCountOnSlice() const;
    int CompletedLevel() const;
    /// The player record; null when none is loaded.
    Helpers::UserData::UserProgress* Progress() const;
    /// Sets a tutorial flag the first time and saves; false when it was already set.
    bool MarkTutorialDone(bool& flag);

    Game::Audio::AudioManager* AudioManager() const;
    Game::Managers::ObjectPooler* ObjectPooler() const;
    /// The HUD; null when the scene has none.
    Game::Views::GameHud* Hud() const;
    Game::Controllers::TutorialController* Tutorial() const;
    Game::Controllers::CameraController* Camera() const;
    /// The scene's machines; empty when the installer bound none.
    const MechanicRegistry& Registry() const;

    std::shared_ptr<System::LevelData> CurrentLevelData;
    bool CameraMovedAfterTapToStart = false;
    std::vector<int> CurrentLevelMechanicDatas;
    int OnMechanicsInLevel = 0;
    System::LevelStates LevelState = System::LevelStates::OnMenuState;

    engine::Transform* BaleObject() const { return _baleObject.Get(); }
    const std::vector<engine::GameObject*>& AllSliceObject() const { return _allSliceObject; }
    const std::vector<engine::GameObject*>& AllMoneyObject() const { return _allMoneyObject; }
    float DeltaSlicePos() const { return _deltaSlicePos; }
    const glm::vec4& CurrentBackgroundColor() const { return _currentBackgroundColor; }
    const std::vector<glm::vec4>& BackgroundColorList() const { return _backgroundColorList; }

private:
    void SetLevelData();
    void MenuState();
    void ChangeBackgroundColor();
    void ApplyBackgroundColor();
    void RaiseStateEvent(System::LevelStates state);
    void UpdateMintMachineActivity();
    void UpdateStateUIActivity();
    void DisableAllMintMachine();
    void UpdateCamera();
    /// Shows the state's machine and hands the state to it; then the camera moves.
    void EnterMachine(System::LevelStates state);
    void MarkProgressFlag(bool Helpers::UserData::UserProgress::*flag);
    void Save();

    engine::Ref<engine::Transform> _baleObject;
    // Pooled objects of the current bale; the pool keeps them for the whole scene.
    std::vector<engine::GameObject*> _allSliceObject;
    std::vector<engine::GameObject*> _allMoneyObject;
    float _deltaSlicePos = 0.0f;
    int _badMoneyPercentage = 0;
    std::vector<engine::Ref<Game::GameObjects::MintMachine>> _allMintMachine;
    std::vector<engine::Ref<Game::GameObjects::StateUI>> _allStateUis;
    std::vector<glm::vec4> _backgroundColorList;
    glm::vec4 _currentBackgroundColor{1.0f};
    int _currentBackgroundIndex = -1;
    engine::Ref<engine::ui::Image> _dimmer;
    engine::Ref<engine::Transform> _generalLight;
    engine::Ref<engine::Transform> _cameraLight;
    engine::Ref<Game::Audio::AudioManager> _audioManager;
    engine::Ref<Game::Managers::ObjectPooler> _objectPooler;
    bool _installed = false;

    // Plain services of the scene's container, which outlives every scene component.
    GameEvents* _gameEvents = nullptr;
    MechanicRegistry* _registry = nullptr;
    Game::Controllers::BaleCreateController* _baleCreateController = nullptr;
    // Services that live for the whole run.
    Game::User::UserDataManager* _userDataManager = nullptr;
    Game::Config::LevelConfigManager* _levelConfigManager = nullptr;

    engine::Ref<Game::Controllers::CameraController> _cameraController;
    engine::Ref<PopupSystem::PopupController> _popupController;
    engine::Ref<Game::Views::GameHud> _hud;
    engine::Ref<Game::Controllers::TutorialController> _tutorialController;
    engine::Ref<GameManager> _gameManager;
};

}  // namespace Game::Managers
