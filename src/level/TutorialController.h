#pragma once
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Container.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "model/LevelStates.h"

namespace Game::Managers {
class LevelManager;
}
namespace Game::User {
class UserDataManager;
}

namespace Game::Controllers {

/// The places the hand goes to. Each one follows a scene object: a UI element (its rectangle's
/// centre) or a 3D object seen through the game camera, so a marker is always where it shows.
enum class TutorialMarker : int {
    Default,  // separation and counting (print without its button): the hold or swipe spot
    FillButton,
    CutStart,
    CutEnd,
    Fligran,
    SortStart,
    SortEnd,
    CardStart,
    CardEnd,
    CardStartSortAtm,
    CardEndSortAtm,
    MoneySortAtm,
    MoneyEndSortAtm,
    Bonus,
    PrintButton,   // the press's button; the print hint falls back to Default without it
    SeparateNote,  // the note to swipe; the separation hint falls back to Default without it
    Count
};

/// The hint hand of the game scene: first-time tutorials (scheduled by the flow) and the idle
/// hint shown once after 4.5 s without touches. The hand lives on a screen canvas and every
/// marker is resolved to screen pixels each frame, so drags start and end where they show and
/// follow the camera.
class TutorialController : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Controllers.TutorialController";
    /// Seconds a drag takes from its start marker to its end marker.
    static constexpr float kDragSeconds = 2.0f;

    void OnInstaller(engine::Container& container);
    void Update() override;
    void LateUpdate() override;

    /// Arms the idle hint with the full delay.
    void OnTouchEnded();
    /// Arms the idle hint without restarting its delay.
    void EnableTutorialBegin();
    void DisableTutorialHand();

    void ColorStateTutorial();
    void PrintStateTutorial();
    void CutStateTutorial();
    void FligranStateTutorial();
    void SeparateStateTutorial();
    void CounterStateTutorial();
    void SortStateTutorial();
    void AtmStateTutorial();
    void SortAtmStateTutorial();
    void BonusStateTutorial();

    /// Scene content: the hand (its root is placed on the marker, in screen pixels), the child
    /// whose pose "tap" and "slide" animate, the press ring shown under the finger, and the
    /// animator that plays the side-to-side swipe of the watermark and bonus hints.
    void SetTutorialHand(engine::GameObject* hand, engine::Transform* pose, engine::GameObject* pressRing,
                         engine::Animator* separateAnimator);
    /// Scene content: the camera that 3D markers are seen through.
    void SetCamera(engine::Camera* camera) { _camera = camera; }
    /// Scene content: `marker` follows `target`, shifted by `offset` screen reference units
    /// (1080 × 1920 canvas units, scaled with the canvas).
    void SetMarker(TutorialMarker marker, engine::Transform* target, glm::vec2 offset = {0.0f, 0.0f});

    bool IsTutorialCanBegin() const { return _isTutorialCanBegin; }
    bool IsHandShown() const;
    /// The hint being shown ("" when hidden): the name of its `…StateTutorial`.
    const std::string& ShownHint() const { return _shownHint; }
    /// Every hint shown since the scene started, in order, with whether the idle timer showed it.
    struct ShownRecord {
        std::string Hint;
        bool Idle = false;
    };
    const std::vector<ShownRecord>& History() const { return _history; }
    /// The hand's position in screen pixels, and where `marker` is now (false when unset).
    glm::vec2 HandScreenPosition() const;
    bool MarkerScreenPosition(TutorialMarker marker, glm::vec2& out) const;
    /// The looping animation on the hand ("tap", "slide" or "" for none).
    const std::string& HandAnimation() const { return _animation; }
    bool IsDragging() const { return _dragging; }

private:
    struct Marker {
        engine::Ref<engine::Transform> Target;
        glm::vec2 Offset{0.0f};
    };

    void ShowIdleHint();
    void Begin(const char* hint);
    void ShowHand();
    void Stop();
    void ResetPose();
    void PlayAnimation(const char* name);
    void ClearAnimation();
    /// Puts the hand on `marker`; false (logged once) when the marker is unset or off camera.
    bool PlaceAt(TutorialMarker marker);
    /// `own` when the scene placed it, else `fallback`.
    TutorialMarker OwnOr(TutorialMarker own, TutorialMarker fallback) const;
    /// Moves the hand from where it is to `to` in `kDragSeconds`, then runs `again`.
    void DragTo(TutorialMarker from, TutorialMarker to, void (TutorialController::*again)());
    void StartSeparate();
    void FollowMarkers();
    float CanvasScale() const;
    int StepOf(System::LevelStates state) const;
    /// Points the two markers of a drag at the machine's own objects, when it names them.
    void TakeDragEnds(System::LevelStates state, TutorialMarker from, TutorialMarker to);

    engine::Ref<engine::GameObject> _tutorialHand;
    engine::Ref<engine::Transform> _handPose;
    engine::Ref<engine::GameObject> _pressRing;
    std::array<Marker, static_cast<size_t>(TutorialMarker::Count)> _markers{};
    engine::Ref<engine::Animator> _separateAnimator;
    engine::Ref<engine::Camera> _camera;
    float _tutorialTimer = 4.5f;
    bool _isTutorialCanBegin = false;
    float _tutorialDelay = 4.5f;

    // Where the hand is held: on one marker, or between two while a drag runs.
    TutorialMarker _at = TutorialMarker::Default;
    TutorialMarker _dragFrom = TutorialMarker::Default;
    TutorialMarker _dragTo = TutorialMarker::Default;
    bool _placed = false;
    bool _dragging = false;
    float _dragT = 0.0f;
    std::string _animation;
    std::string _shownHint;
    bool _showingIdle = false;
    std::vector<ShownRecord> _history;
    engine::Ref<Game::Managers::LevelManager> _levelManager;
};

}  // namespace Game::Controllers
