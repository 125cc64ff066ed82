/*
 * Counts a stack of notes for as long as a touch is held. Entering the state builds the stack and
 * resets the run; a held touch event then starts at most one note's move, and that move's
 * completion adds the value, shows a label, restarts the pulse and allows the next move. Once the
 * stack is used up, a further held event schedules the end, which hands over to the next mechanic.
 * Delayed callbacks carry the session number they began with, so those of an earlier run do
 * nothing. Label lifetimes and the pulse are advanced per frame in Update.
 */
#include "mechanics/counter/MoneyCounterMachineController.h"

#include "core/CurrencyTyper.h"
#include "core/LogManager.h"
#include "engine/core/Ease.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "level/LevelManager.h"
#include "level/MoneyObject.h"
#include "model/LevelData.h"

namespace Game::Controllers {

using Game::Audio::AudioType;
using Game::GameObjects::MoneyObject;
using LogSystem::LogManager;

namespace {
const glm::quat kCountedRotation = engine::Transform::EulerToQuat({0.0f, -90.0f, 110.0f});
constexpr float kPulseScale = 1.03f;
}  // namespace

void MoneyCounterMachineController::SetSceneReferences(const SceneReferences& refs) {
    _baleCreatePoint = refs.BaleCreatePoint;
    _baleEndPoint = refs.BaleEndPoint;
    _countedMoneyValueText = refs.CountedMoneyValueText;
    _smokeAnimator = refs.SmokeAnimator;
    _smokeParticleEffect = refs.SmokeParticleEffect;
    _moneyTextPrefab = refs.MoneyTextPrefab;
    _moneyTextParent = refs.MoneyTextParent;
}

void MoneyCounterMachineController::OnInstaller(engine::Container& c) {
    _levelManager = c.TryResolve<Game::Managers::LevelManager>();
    if (!_baleEndPoint)
        LogManager::LogError(this, "The counting machine has no output point; notes stay where they are");
    MakeValueLabels();
}

void MoneyCounterMachineController::MakeValueLabels() {
    // Made here, with the scene, so a level's count creates and destroys nothing.
    engine::Transform* parent = _moneyTextParent.Get();
    // Runs at most once. Without a prefab or a parent the pool stays empty, and counting still
    // works, just without floating values.
    if (!_labels.empty() || !_moneyTextPrefab || !parent) return;
    _labels.reserve(kLabelPoolSize);
    for (int i = 0; i < kLabelPoolSize; ++i) {
        engine::GameObject* label = engine::Instantiate(_moneyTextPrefab, parent);
        PooledLabel pooled;
        pooled.Object = label;
        // The texts are collected once here, so showing a label needs no search through its
        // children.
        for (engine::ui::Text* text : label->GetComponentsInChildren<engine::ui::Text>(true))
            pooled.Texts.emplace_back(text);
        label->SetActive(false);
        _labels.push_back(std::move(pooled));
    }
}

glm::vec3 MoneyCounterMachineController::GetBaleCreatePoint() const {
    return _baleCreatePoint ? _baleCreatePoint->position() : transform().position();
}

void MoneyCounterMachineController::EnterState(Game::Managers::LevelManager& lm) {
    _levelManager = &lm;
    // -1: no note of the counting stack is bad.
    lm.CreateSmallBale(kNoteCount, GetBaleCreatePoint(), -1, {0.0f, -90.0f, 90.0f});
    InitMoneyCounterMachine(lm.BaleObject(), lm.AllMoneyObject(), lm.DeltaSlicePos());
}

void MoneyCounterMachineController::InitMoneyCounterMachine(
    engine::Transform* baleObject, const std::vector<engine::GameObject*>& allMoneyObjectList,
    float deltaSlicePosY) {
    // Callbacks still pending from the previous stack now fail their session check.
    ++_session;
    Game::Managers::LevelManager* lm = _levelManager.Get();
    _ambience = lm ? lm->AudioManager() : nullptr;
    // The ambience may still be running from another machine, so it is started only when silent.
    // The mixer is kept in its own reference, which lets OnDestroy stop the loop without going
    // through the level manager.
    if (Game::Audio::AudioManager* audio = _ambience.Get();
        audio && !audio->IsPlaying(AudioType::PaintAmbience))
        audio->Play(AudioType::PaintAmbience, true, 0.0f, 1.0f);
    IsStateDone = false;
    _isEndScheduled = false;
    _baleObject = baleObject;
    _moneyObjectList.clear();
    // Null entries are dropped, so NoteCount can be smaller than the list passed in.
    for (engine::GameObject* note : allMoneyObjectList)
        if (note) _moneyObjectList.emplace_back(note);
    _deltaSlicePosY = deltaSlicePosY;
    _countedMoney = 0;
    _isMoving = false;
    // One base scale, taken from the first note, serves the whole stack. The pulse multiplies this
    // base and not a note's current scale, so repeated pulses cannot make notes grow.
    _moneyLocalScale =
        _moneyObjectList.empty() ? glm::vec3(1.0f) : _moneyObjectList[0]->transform().localScale();
    SetDisplay("0");
    _countedMoneyValue = 0;
    const System::LevelData* level = lm ? lm->CurrentLevelData.get() : nullptr;
    // Fallback for notes without a MoneyObject; it is 0 when the level has no money data.
    _levelMoneyValue = level && level->MoneyData ? level->MoneyData->Value : 0;
    if (engine::ParticleSystem* smoke = _smokeParticleEffect.Get()) smoke->gameObject().SetActive(false);
    _pulsing = false;
    _pulseNow = 1.0f;
    HideValueLabels();
    if (_moneyObjectList.empty())
        LogManager::LogError(this, "The counting machine got no notes; one hold ends it");
}

void MoneyCounterMachineController::SetDisplay(const std::string& text) {
    // The string is kept apart from the text object, so DisplayText works even when no display is
    // wired.
    _displayText = text;
    if (engine::ui::Text* display = _countedMoneyValueText.Get()) display->text = text;
}

// The output stack grows along z, although the step is named after y: with a step of 0.01, note 0
// lands on the base and note 3 lies 0.03 further along.
glm::vec3 MoneyCounterMachineController::LandingPoint(int k) const {
    const glm::vec3 end = _baleEndPoint ? _baleEndPoint->position() : transform().position();
    return {end.x, end.y, end.z + _deltaSlicePosY * static_cast<float>(k)};
}

void MoneyCounterMachineController::OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch&) {
    using Game::Managers::TouchEventKind;
    switch (kind) {
        case TouchEventKind::Begin:
            OnTouchBegin();
            break;
        case TouchEventKind::Moved:
        // A finger that rests still must keep feeding notes, so it is handled like a moving one.
        case TouchEventKind::Stationary:
            OnTouchStationary();
            break;
        // A cancelled touch stops the machine like a lifted one; its sound would run on otherwise.
        case TouchEventKind::Ended:
        case TouchEventKind::Canceled:
            OnTouchEnded();
            break;
        default:
            break;
    }
}

void MoneyCounterMachineController::OnTouchBegin() {
    // After the last note a new touch no longer restarts the smoke. An empty stack leaves here
    // too, since 0 >= 0.
    if (_countedMoney >= NoteCount()) return;
    if (engine::ParticleSystem* smoke = _smokeParticleEffect.Get()) {
        smoke->gameObject().SetActive(true);
        smoke->Play();
    }
    if (engine::Animator* animator = _smokeAnimator.Get()) animator->SetTrigger("PlayIdle");
}

void MoneyCounterMachineController::OnTouchStationary() {
    Game::Managers::LevelManager* lm = _levelManager.Get();
    Game::Audio::AudioManager* audio = lm ? lm->AudioManager() : nullptr;
    // This sound is played without looping and started again by the next held event after it has
    // run out.
    if (audio && !audio->IsPlaying(AudioType::MoneyCountingMachine))
        audio->Play(AudioType::MoneyCountingMachine, false, 0.0f, 1.0f);
    if (engine::Animator* animator = _smokeAnimator.Get()) animator->SetTrigger("PlayIdle");

    const int count = NoteCount();
    // An empty stack also enters this branch on its first held event, which is how it gets past
    // the state.
    if (_countedMoney >= count) {
        // Held on after the last note: one end, however many frames are held.
        if (!_isMoving && !_isEndScheduled && !IsStateDone) {
            _isEndScheduled = true;
            engine::Ref<MoneyCounterMachineController> self = this;
            const unsigned session = _session;
            engine::tween::DelayedCall(
                kStateDoneDelay,
                [self, session] {
                    if (self) self->StateDone(session);
                },
                this);
        }
        return;
    }
    // Held events that arrive during a move are ignored. At 0.08 seconds a move, that limits the
    // count to about twelve notes a second.
    if (_isMoving) return;

    _isMoving = true;
    // Notes are taken from the end of the list: with 52 notes the first is index 51 and the last
    // is index 0.
    const size_t index = static_cast<size_t>(count - 1 - _countedMoney);
    engine::GameObject* note = _moneyObjectList[index].Get();
    if (!note) {
        // A note the pool took back: count it as done so the stack can still finish.
        Counted(index, _session);
        return;
    }
    engine::Transform& t = note->transform();
    engine::Ref<MoneyCounterMachineController> self = this;
    const unsigned session = _session;
    // Only the move reports back; the rotation below runs beside it for the same time. The
    // callback tests its reference first because the machine may be gone by then.
    engine::tween::Move(t, LandingPoint(_countedMoney), kMoveSeconds).OnComplete([self, index, session] {
        if (self) self->Counted(index, session);
    });
    engine::tween::RotateQuaternion(t, kCountedRotation, kMoveSeconds);
}

void MoneyCounterMachineController::Counted(size_t index, unsigned session) {
    // A stale session or an index outside the current list is rejected before any total changes.
    if (session != _session || index >= _moneyObjectList.size()) return;
    engine::GameObject* note = _moneyObjectList[index].Get();
    MoneyObject* money = note ? note->GetComponent<MoneyObject>() : nullptr;
    // A missing note, or one without a MoneyObject, still counts, at the level's value.
    const int value = money ? money->MoneyValue : _levelMoneyValue;
    ShowValueLabel(value);
    Game::Managers::HapticManager::MediumImpact();
    if (money) money->IsCounted = true;
    _countedMoneyValue += value;
    SetDisplay(Helpers::Utils::CurrencyTyper::FormatNumber(_countedMoneyValue));

    // The whole output stack gives a little bounce with every note it takes.
    StartPulse();
    // The flag and the count must change together: with the flag cleared but the count unchanged,
    // the next held event would move the same note again.
    _isMoving = false;
    // Update reads this count, so the pulse started above includes the note that has just landed.
    _countedMoney += 1;
}

void MoneyCounterMachineController::ShowValueLabel(int value) {
    if (_labels.empty()) return;
    // The oldest label is next: it has finished its float unless notes come faster than ever.
    PooledLabel& label = _labels[_nextLabel];
    // The pool is used as a ring, with index 15 followed by 0. Sixteen labels at 0.08 seconds a
    // note span 1.28 seconds, longer than the one second a label shows.
    _nextLabel = (_nextLabel + 1) % _labels.size();
    engine::GameObject* g = label.Object.Get();
    if (!g) return;
    const std::string shown = std::to_string(value);
    for (auto& ref : label.Texts)
        if (engine::ui::Text* text = ref.Get()) text->text = shown;
    g->SetActive(true);
    // A label reused while still visible gets a full lifetime again.
    label.ShownAt = _clock;
    if (auto* animator = g->GetComponent<engine::Animator>()) animator->SetTrigger("Play");
}

void MoneyCounterMachineController::HideValueLabels() {
    for (PooledLabel& label : _labels)
        if (engine::GameObject* g = label.Object.Get()) g->SetActive(false);
}

void MoneyCounterMachineController::StartPulse() {
    // A pulse begun mid-pulse starts from the size the stack has now, as a fresh tween would.
    _pulseFrom = _pulseNow;
    _pulseAge = 0.0f;
    _pulsing = true;
}

// Two eased halves of 0.1 seconds each: up from the starting size to 1.03, then back to 1.
// Starting at 1, an age of 0.05 gives 1.0225 and an age of 0.15 gives 1.0075, because OutQuad has
// covered three quarters of the way at half time.
float MoneyCounterMachineController::PulseFactor(float from, float age) {
    if (age < kPulseSeconds)
        return from + (kPulseScale - from) * engine::Evaluate(engine::Ease::OutQuad, age / kPulseSeconds);
    if (age < 2.0f * kPulseSeconds)
        return kPulseScale + (1.0f - kPulseScale) * engine::Evaluate(engine::Ease::OutQuad,
                                                                     (age - kPulseSeconds) / kPulseSeconds);
    return 1.0f;
}

void MoneyCounterMachineController::Update() {
    const float dt = engine::Time::deltaTime();
    // The clock and the label expiry must stay ahead of the early return below, or labels would
    // stop expiring whenever no pulse is running.
    _clock += dt;
    for (PooledLabel& label : _labels)
        if (engine::GameObject* g = label.Object.Get();
            g && g->activeSelf() && _clock - label.ShownAt >= kLabelSeconds)
            g->SetActive(false);

    if (!_pulsing) return;
    _pulseAge += dt;
    _pulseNow = PulseFactor(_pulseFrom, _pulseAge);
    // The factor is set to exactly 1 and the loop below still runs in this frame, so the notes end
    // the pulse at their base size.
    if (_pulseAge >= 2.0f * kPulseSeconds) {
        _pulsing = false;
        _pulseNow = 1.0f;
    }
    // The counted notes are the top of the input list, counted from its end.
    const int count = NoteCount();
    const glm::vec3 scale = _moneyLocalScale * _pulseNow;
    // Only counted notes are scaled; the one in flight keeps its size until it lands.
    for (int k = 0; k < _countedMoney && k < count; ++k)
        if (engine::GameObject* note = _moneyObjectList[static_cast<size_t>(count - 1 - k)].Get())
            note->transform().SetLocalScale(scale);
}

void MoneyCounterMachineController::OnTouchEnded() {
    Game::Managers::LevelManager* lm = _levelManager.Get();
    Game::Audio::AudioManager* audio = lm ? lm->AudioManager() : nullptr;
    if (audio) audio->Stop(AudioType::MoneyCountingMachine, 0.0f);
    // Lifting early only pauses the run: the count is kept, and a note already moving still lands
    // and is counted.
    if (_countedMoney < NoteCount()) {
        if (engine::ParticleSystem* smoke = _smokeParticleEffect.Get()) smoke->gameObject().SetActive(false);
        if (engine::Animator* animator = _smokeAnimator.Get()) animator->SetTrigger("PlayFinish");
    } else if (audio) {
        // Lifting now does not end the state. Only a held event after the last note schedules
        // that, so a player who let go as it landed must touch again.
        audio->Play(AudioType::MoneyCountingFinish, false, 0.0f, 1.0f);
    }
}

void MoneyCounterMachineController::StateDone(unsigned session) {
    Game::Managers::LevelManager* lm = _levelManager.Get();
    // Only while counting is still the state: the next machine may have started this ambience.
    if (!lm || session != _session || lm->LevelState != State()) return;
    // This has to come before StartNextMechanic: the next machine may start the same track, and a
    // later stop would silence it.
    if (Game::Audio::AudioManager* audio = _ambience.Get();
        audio && audio->IsPlaying(AudioType::PaintAmbience))
        audio->Stop(AudioType::PaintAmbience, 0.0f);
    // With the reference dropped, OnDestroy can no longer stop a loop that now belongs to another
    // machine.
    _ambience.Reset();
    if (IsStateDone) return;
    // Set before the handover, so code called from there already sees this state as finished.
    IsStateDone = true;
    if (engine::ParticleSystem* smoke = _smokeParticleEffect.Get()) smoke->gameObject().SetActive(false);
    lm->CounterStateDone();
    lm->StartNextMechanic();
}

void MoneyCounterMachineController::OnDestroy() {
    // The mixer outlives the scene: a loop left running would play on over the map and beyond.
    if (Game::Audio::AudioManager* audio = _ambience.Get()) audio->Stop(AudioType::PaintAmbience, 0.0f);
}

void MoneyCounterMachineController::OnClearScene() {
    // Moves and a scheduled end still under way are cancelled by number; even a completion that
    // fires during the clean-up below is ignored.
    ++_session;
    _pulsing = false;
    _pulseNow = 1.0f;
    HideValueLabels();
    // Counted notes may be mid-pulse: they go back to the pool at their own size.
    for (auto& ref : _moneyObjectList)
        if (engine::GameObject* obj = ref.Get()) {
            // The tweens go first, or a running move would keep carrying a note that has already
            // been handed back.
            engine::tween::Kill(&obj->transform());
            obj->transform().SetLocalScale(_moneyLocalScale);
        }
    _moneyObjectList.clear();
    _baleObject.Reset();
}

}  // namespace Game::Controllers
