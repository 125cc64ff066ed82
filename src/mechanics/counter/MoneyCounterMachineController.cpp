#include "mechanics/counter/MoneyCounterMachineController.h"

#include "core/CurrencyTyper.h"
#include "core/LogManager.h"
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
    ++_session;
    Game::Managers::LevelManager* lm = _levelManager.Get();
    _ambience = lm ? lm->AudioManager() : nullptr;
    if (Game::Audio::AudioManager* audio = _ambience.Get();
        audio && !audio->IsPlaying(AudioType::PaintAmbience))
        audio->Play(AudioType::PaintAmbience, true, 0.0f, 1.0f);
    IsStateDone = false;
    _isEndScheduled = false;
    _baleObject = baleObject;
    _moneyObjectList.clear();
    for (engine::GameObject* note : allMoneyObjectList)
        if (note) _moneyObjectList.emplace_back(note);
    _deltaSlicePosY = deltaSlicePosY;
    _countedMoney = 0;
    _isMoving = false;
    _moneyLocalScale =
        _moneyObjectList.empty() ? glm::vec3(1.0f) : _moneyObjectList[0]->transform().localScale();
    SetDisplay("0");
    _countedMoneyValue = 0;
    const System::LevelData* level = lm ? lm->CurrentLevelData.get() : nullptr;
    _levelMoneyValue = level && level->MoneyData ? level->MoneyData->Value : 0;
    if (engine::ParticleSystem* smoke = _smokeParticleEffect.Get()) smoke->gameObject().SetActive(false);
    if (_moneyObjectList.empty())
        LogManager::LogError(this, "The counting machine got no notes; one hold ends it");
}

void MoneyCounterMachineController::SetDisplay(const std::string& text) {
    _displayText = text;
    if (engine::ui::Text* display = _countedMoneyValueText.Get()) display->text = text;
}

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
    if (audio && !audio->IsPlaying(AudioType::MoneyCountingMachine))
        audio->Play(AudioType::MoneyCountingMachine, false, 0.0f, 1.0f);
    if (engine::Animator* animator = _smokeAnimator.Get()) animator->SetTrigger("PlayIdle");

    const int count = NoteCount();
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
    if (_isMoving) return;

    _isMoving = true;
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
    engine::tween::Move(t, LandingPoint(_countedMoney), kMoveSeconds).OnComplete([self, index, session] {
        if (self) self->Counted(index, session);
    });
    engine::tween::RotateQuaternion(t, kCountedRotation, kMoveSeconds);
}

void MoneyCounterMachineController::Counted(size_t index, unsigned session) {
    if (session != _session || index >= _moneyObjectList.size()) return;
    engine::GameObject* note = _moneyObjectList[index].Get();
    MoneyObject* money = note ? note->GetComponent<MoneyObject>() : nullptr;
    const int value = money ? money->MoneyValue : _levelMoneyValue;
    ShowValueLabel(value);
    Game::Managers::HapticManager::MediumImpact();
    if (money) money->IsCounted = true;
    _countedMoneyValue += value;
    SetDisplay(Helpers::Utils::CurrencyTyper::FormatNumber(_countedMoneyValue));

    // The whole output stack gives a little bounce with every note it takes.
    for (auto& ref : _moneyObjectList) {
        engine::GameObject* obj = ref.Get();
        MoneyObject* m = obj ? obj->GetComponent<MoneyObject>() : nullptr;
        if (!m || !m->IsCounted) continue;
        // No kill first: the note that just landed may still be finishing its turn, and each pulse
        // ends on the note's own size, so overlapping ones settle there.
        engine::Transform& t = obj->transform();
        engine::Sequence pulse = engine::tween::NewSequence(&t);
        pulse.Append(engine::tween::Scale(t, _moneyLocalScale * kPulseScale, kPulseSeconds))
            .Append(engine::tween::Scale(t, _moneyLocalScale, kPulseSeconds));
    }
    _isMoving = false;
    _countedMoney += 1;
}

void MoneyCounterMachineController::ShowValueLabel(int value) {
    engine::Transform* parent = _moneyTextParent.Get();
    if (!_moneyTextPrefab || !parent) return;
    engine::GameObject* label = engine::Instantiate(_moneyTextPrefab, parent);
    if (engine::ui::Text* text = label->GetComponentInChildren<engine::ui::Text>())
        text->text = std::to_string(value);
    if (auto* animator = label->GetComponent<engine::Animator>()) animator->SetTrigger("Play");
    engine::Ref<engine::GameObject> ref = label;
    engine::tween::DelayedCall(
        kLabelSeconds,
        [ref] {
            if (engine::GameObject* g = ref.Get()) engine::Destroy(g);
        },
        label);
}

void MoneyCounterMachineController::OnTouchEnded() {
    Game::Managers::LevelManager* lm = _levelManager.Get();
    Game::Audio::AudioManager* audio = lm ? lm->AudioManager() : nullptr;
    if (audio) audio->Stop(AudioType::MoneyCountingMachine, 0.0f);
    if (_countedMoney < NoteCount()) {
        if (engine::ParticleSystem* smoke = _smokeParticleEffect.Get()) smoke->gameObject().SetActive(false);
        if (engine::Animator* animator = _smokeAnimator.Get()) animator->SetTrigger("PlayFinish");
    } else if (audio) {
        audio->Play(AudioType::MoneyCountingFinish, false, 0.0f, 1.0f);
    }
}

void MoneyCounterMachineController::StateDone(unsigned session) {
    Game::Managers::LevelManager* lm = _levelManager.Get();
    // Only while counting is still the state: the next machine may have started this ambience.
    if (!lm || session != _session || lm->LevelState != State()) return;
    if (Game::Audio::AudioManager* audio = _ambience.Get();
        audio && audio->IsPlaying(AudioType::PaintAmbience))
        audio->Stop(AudioType::PaintAmbience, 0.0f);
    _ambience.Reset();
    if (IsStateDone) return;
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
    ++_session;
    // Counted notes may be mid-pulse: they go back to the pool at their own size.
    for (auto& ref : _moneyObjectList)
        if (engine::GameObject* obj = ref.Get()) {
            engine::tween::Kill(&obj->transform());
            obj->transform().SetLocalScale(_moneyLocalScale);
        }
    _moneyObjectList.clear();
    _baleObject.Reset();
}

}  // namespace Game::Controllers
