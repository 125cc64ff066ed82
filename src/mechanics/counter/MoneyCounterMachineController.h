#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "level/MechanicController.h"

namespace engine {
class Animator;
class ParticleSystem;
namespace ui {
class Text;
}
}  // namespace engine
namespace Game::Managers {
class LevelManager;
}
namespace Game::Audio {
class AudioManager;
}

namespace Game::Controllers {

/// The counting machine: while a finger is held it takes the stack's notes one at a time onto
/// the output side, shows each note's value in a floating label and adds it to the display.
/// Once every note is counted and the finger is still held, the state ends a second later.
class MoneyCounterMachineController : public MechanicController {
public:
    static constexpr const char* kLogName = "Game.Controllers.MoneyCounterMachineController";
    static constexpr int kNoteCount = 52;
    static constexpr float kMoveSeconds = 0.08f;
    static constexpr float kPulseSeconds = 0.1f;
    static constexpr float kLabelSeconds = 1.0f;
    static constexpr float kStateDoneDelay = 1.0f;
    /// Value labels made when the machine is installed and reused in turn: a note is counted at
    /// most every kMoveSeconds and a label shows for kLabelSeconds, so this many are never short.
    static constexpr int kLabelPoolSize = 16;

    /// What the scene authors: the stack's build point, the output stack's base, the display,
    /// the smoke, and the floating value label with the parent it floats in. The label's "Play"
    /// trigger starts its float from its resting pose, so a label can be played again.
    struct SceneReferences {
        engine::Transform* BaleCreatePoint = nullptr;
        engine::Transform* BaleEndPoint = nullptr;
        engine::ui::Text* CountedMoneyValueText = nullptr;
        engine::Animator* SmokeAnimator = nullptr;
        engine::ParticleSystem* SmokeParticleEffect = nullptr;
        engine::Prefab MoneyTextPrefab;  // a ui::Text with an Animator that has a "Play" trigger
        engine::Transform* MoneyTextParent = nullptr;
    };
    void SetSceneReferences(const SceneReferences& refs);

    System::LevelStates State() const override { return System::LevelStates::OnMoneyCounterMachineSate; }
    void OnInstaller(engine::Container& container) override;
    void EnterState(Game::Managers::LevelManager& levelManager) override;
    void OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) override;
    void OnClearScene() override;
    void OnDestroy() override;
    void Update() override;

    glm::vec3 GetBaleCreatePoint() const;
    void InitMoneyCounterMachine(engine::Transform* baleObject,
                                 const std::vector<engine::GameObject*>& allMoneyObjectList,
                                 float deltaSlicePosY);
    void OnTouchBegin();
    /// Every held frame, moving or still.
    void OnTouchStationary();
    void OnTouchEnded();
    /// The running total.
    int GetCountedMoney() const { return _countedMoneyValue; }

    int CountedNotes() const { return _countedMoney; }
    int NoteCount() const { return static_cast<int>(_moneyObjectList.size()); }
    bool IsMoving() const { return _isMoving; }
    /// The display's text.
    const std::string& DisplayText() const { return _displayText; }
    /// Where note k of the count lands on the output stack.
    glm::vec3 LandingPoint(int k) const;
    /// The value labels, made once; the shown ones are active.
    int ValueLabelCount() const { return static_cast<int>(_labels.size()); }
    engine::GameObject* ValueLabel(int i) const { return _labels[static_cast<size_t>(i)].Object.Get(); }

    bool IsStateDone = true;

private:
    void Counted(size_t index, unsigned session);
    void MakeValueLabels();
    void ShowValueLabel(int value);
    void HideValueLabels();
    void StartPulse();
    /// The output stack's size factor `age` seconds into a pulse that began at `from`.
    static float PulseFactor(float from, float age);
    void SetDisplay(const std::string& text);
    void StateDone(unsigned session);

    engine::Ref<engine::Transform> _baleObject;
    std::vector<engine::Ref<engine::GameObject>> _moneyObjectList;
    engine::Ref<engine::Transform> _baleCreatePoint;
    engine::Ref<engine::Transform> _baleEndPoint;
    int _countedMoney = 0;
    bool _isMoving = false;
    bool _isEndScheduled = false;
    float _deltaSlicePosY = 0.0f;
    glm::vec3 _moneyLocalScale{1.0f};
    engine::Ref<engine::ui::Text> _countedMoneyValueText;
    std::string _displayText = "0";
    int _countedMoneyValue = 0;
    int _levelMoneyValue = 0;
    engine::Ref<engine::Animator> _smokeAnimator;
    engine::Ref<engine::ParticleSystem> _smokeParticleEffect;
    engine::Prefab _moneyTextPrefab;
    engine::Ref<engine::Transform> _moneyTextParent;
    struct PooledLabel {
        engine::Ref<engine::GameObject> Object;
        /// Every text of the label (a shadowed label has two): each gets the value.
        std::vector<engine::Ref<engine::ui::Text>> Texts;
        float ShownAt = 0.0f;
    };
    std::vector<PooledLabel> _labels;
    size_t _nextLabel = 0;
    /// This machine's clock, for the labels' lifetimes.
    float _clock = 0.0f;
    // One pulse drives the whole counted stack; each counted note restarts it from where it is.
    bool _pulsing = false;
    float _pulseAge = 0.0f;
    float _pulseFrom = 1.0f;
    float _pulseNow = 1.0f;
    unsigned _session = 0;
    /// The mixer playing this machine's looping ambience, until it is stopped.
    engine::Ref<Game::Audio::AudioManager> _ambience;

    engine::Ref<Game::Managers::LevelManager> _levelManager;
};

}  // namespace Game::Controllers
