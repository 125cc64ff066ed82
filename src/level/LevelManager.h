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
class GameView;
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
class ColorMachineController;
class PrintMachineController;
class CutterMachineController;
class MoneyCounterMachineController;
class FligranMachineController;
class SeparateMoneyController;
class SortMachineController;
class AtmController;
class SortAtmMachineController;
class MoneyCatchController;
class GiftController;
class TutorialController;
}  // namespace Game::Controllers

namespace Game::Managers {

class GameEvents;
class GameManager;
class ObjectPooler;

/// Runs a level: holds its record and plan, enters each mechanic's state (bale, machine
/// model, panel, camera, controller), ends the level when the plan is exhausted, and shows
/// the tap-to-start menu before the first mechanic of every level.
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
    void SetSceneReferences(engine::ui::Image* dimmer, engine::Transform* generalLight, engine::Transform* cameraLight);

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

    void StartColorMachineState();
    void StartPrintMachineState();
    void StartCutterMachineState();
    void StartFiligranMachineState();
    void StartSeparateMoneyMachine();
    void StartMoneyCounterMachineSate();
    void StartNewMachineProgressState();
    void StartSortMachineState();
    void StartAtmMachineState();
    void StartSortAtmMachineState();
    void StartMoneyCatchState();
    void StartGiftState();

    void EnableColorTubesCanvas();
    /// Returns the current bale, its notes and the sort bales to the pool, all flags reset.
    void ClearScene();
    void DisableTutorialHand();

    Game::Audio::AudioManager* AudioManager() const { return _audioManager; }
    Helpers::UserData::UserProgress* Progress() const;
    /// Sets a tutorial flag the first time and saves; false when it was already set.
    bool MarkTutorialDone(bool& flag);
    Game::Managers::ObjectPooler* ObjectPooler() const { return _objectPooler; }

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
    void CreateBaleAndMoneys(int moneyCount, int sliceCount, const glm::vec3& point, int badMoneyPercentage);
    void CreateSmallBale(int moneyCount, const glm::vec3& point, int badMoneyPercentage, const glm::vec3& rotation);
    int BadMoneyPercentage() const;
    int MoneyCountOnSlice() const;
    void UpdateCamera();
    void Save();
    int CompletedLevel() const;

    engine::Ref<engine::Transform> _baleObject;
    std::vector<engine::GameObject*> _allSliceObject;
    std::vector<engine::GameObject*> _allMoneyObject;
    float _deltaSlicePos = 0.0f;
    std::vector<engine::Ref<Game::GameObjects::MintMachine>> _allMintMachine;
    std::vector<engine::Ref<Game::GameObjects::StateUI>> _allStateUis;
    std::vector<glm::vec4> _backgroundColorList;
    glm::vec4 _currentBackgroundColor{1.0f};
    int _currentBackgroundIndex = -1;
    engine::Ref<engine::ui::Image> _dimmer;
    engine::Ref<engine::Transform> _generalLight;
    engine::Ref<engine::Transform> _cameraLight;
    Game::Audio::AudioManager* _audioManager = nullptr;
    Game::Managers::ObjectPooler* _objectPooler = nullptr;
    bool _installed = false;

    GameEvents* _gameEvents = nullptr;
    Game::Controllers::BaleCreateController* _baleCreateController = nullptr;
    Game::Controllers::LevelObjectController* _levelObjectController = nullptr;
    Game::Controllers::LevelImageController* _levelImageController = nullptr;
    Game::Controllers::CameraController* _cameraController = nullptr;
    Game::Controllers::ColorMachineController* _colorMachineController = nullptr;
    Game::Controllers::PrintMachineController* _printMachineController = nullptr;
    Game::Controllers::CutterMachineController* _cutterMachineController = nullptr;
    Game::Controllers::MoneyCounterMachineController* _moneyCounterMachineController = nullptr;
    Game::Controllers::FligranMachineController* _fligranMachineController = nullptr;
    Game::Controllers::SeparateMoneyController* _separateMoneyController = nullptr;
    Game::Controllers::SortMachineController* _sortMachineController = nullptr;
    Game::Controllers::AtmController* _atmController = nullptr;
    Game::Controllers::SortAtmMachineController* _sortAtmMachineController = nullptr;
    Game::Controllers::MoneyCatchController* _moneyCatchController = nullptr;
    Game::Controllers::GiftController* _giftController = nullptr;
    PopupSystem::PopupController* _popupController = nullptr;
    Game::Views::GameView* _gameView = nullptr;
    Game::User::UserDataManager* _userDataManager = nullptr;
    Game::Controllers::TutorialController* _tutorialController = nullptr;
    GameManager* _gameManager = nullptr;
    Game::Config::LevelConfigManager* _levelConfigManager = nullptr;
};

}  // namespace Game::Managers
