#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/core/GameObject.h"

namespace Game::Managers {
class LevelManager;
}

namespace Game::Controllers {

/// The hint hand, reduced to what the level flow needs until its animations exist: the idle
/// hint timer (armed by a touch end, shown once after 4.5 s without touches) and one hint per
/// state, which for now shows the hand object and remembers which hint it was.
class TutorialController : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Controllers.TutorialController";

    void OnInstaller(engine::Container& container);
    void Update() override;

    /// Arms the idle hint with the full delay.
    void OnTouchEnded();
    /// Arms the idle hint without restarting its delay.
    void EnableTutorialBegin();
    void DisableTutorialHand();

    void ColorStateTutorial() { ShowHint("ColorStateTutorial"); }
    void PrintStateTutorial() { ShowHint("PrintStateTutorial"); }
    void CutStateTutorial() { ShowHint("CutStateTutorial"); }
    void FligranStateTutorial() { ShowHint("FligranStateTutorial"); }
    void SeparateStateTutorial() { ShowHint("SeparateStateTutorial"); }
    void CounterStateTutorial() { ShowHint("CounterStateTutorial"); }
    void SortStateTutorial() { ShowHint("SortStateTutorial"); }
    void AtmStateTutorial() { ShowHint("AtmStateTutorial"); }
    void SortAtmStateTutorial() { ShowHint("SortAtmStateTutorial"); }
    void BonusStateTutorial() { ShowHint("BonusStateTutorial"); }

    /// Authored: the hand object (optional).
    void SetTutorialHand(engine::GameObject* hand) { _tutorialHand = hand; }

    bool IsTutorialCanBegin() const { return _isTutorialCanBegin; }
    bool IsHandShown() const { return _handShown; }
    /// The last hint shown and how many were shown, for inspection.
    const std::string& LastHint() const { return _lastHint; }
    int HintCount() const { return _hintCount; }

private:
    void ShowHint(const char* hint);
    void ShowIdleHint();

    engine::Ref<engine::GameObject> _tutorialHand;
    float _tutorialTimer = 4.5f;
    bool _isTutorialCanBegin = false;
    float _tutorialDelay = 4.5f;
    bool _handShown = false;
    std::string _lastHint;
    int _hintCount = 0;
    engine::Ref<Game::Managers::LevelManager> _levelManager;
};

}  // namespace Game::Controllers
