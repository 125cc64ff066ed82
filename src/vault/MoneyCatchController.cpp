/*
 * Runs a timed round in which bundles fall and a box steered by touch catches them. Entering the
 * state calls InitMoneyCatch, which clears the last round, arms the counting volume and builds the
 * bundles hidden. Nothing falls until OnCameraArrived sets _stateStarted and schedules Release,
 * which then reschedules itself. Touches set a target that FixedUpdate moves the box toward, while
 * Update runs the timer and finally schedules StateDone, which hands the count to StateDoneEvent.
 * The delayed calls carry this controller as their target, so Kill(this) drops pending ones before
 * a new round or a scene clear.
 */
#include "vault/MoneyCatchController.h"

#include <algorithm>
#include <cmath>

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "level/BaleCreateController.h"
#include "level/GameHud.h"
#include "level/LevelConfigManager.h"
#include "level/LevelManager.h"
#include "level/ObjectPooler.h"
#include "mechanics/sort/SortRules.h"
#include "userdata/UserProgress.h"
#include "vault/MoneyCatchRules.h"

namespace Game::Controllers {

using Game::Audio::AudioType;
using Game::GameObjects::SortBale;
using Game::Rules::MoneyCatchRules;
using LogSystem::LogManager;

// Must run before OnInstaller, which reads _box for the rigid body and _kindMaterial to prepare
// the looks. The material cache is emptied because its entries came from the previous material
// function.
void MoneyCatchController::SetSceneReferences(SceneRefs refs) {
    _box = refs.Box;
    _boxInside = refs.Inside;
    _moneyBaleCreatePoint = refs.MoneyBaleCreatePoint;
    _rightUpPoint = refs.RightUpPoint;
    _leftUpPoint = refs.LeftUpPoint;
    _rightMiddleUpPoint = refs.RightMiddleUpPoint;
    _leftMiddleUpPoint = refs.LeftMiddleUpPoint;
    _kindMaterial = std::move(refs.Material);
    _kindMaterials.clear();
    Reserve();
}

void MoneyCatchController::Reserve() {
    constexpr size_t kKinds = 16;  // more than the game's kinds; a larger table only grows once
    AllSortBales.reserve(MoneyCatchRules::kBundleCount);
    AllSortBalesLimited.reserve(MoneyCatchRules::kKindCount);
    for (auto* kinds : {&_freeKinds, &_unlockedKinds, &_usableKinds, &_ownKinds}) kinds->reserve(kKinds);
    _kindMaterials.reserve(kKinds);
}

// Looks a kind up by pointer identity, not by value, and creates its material on the first
// request. The kind must not be null, and callers test _kindMaterial first because calling an
// empty std::function throws.
std::shared_ptr<engine::Material> MoneyCatchController::MaterialFor(
    const std::shared_ptr<const System::MoneyData>& kind) {
    for (const auto& [k, material] : _kindMaterials)
        if (k == kind) return material;
    std::shared_ptr<engine::Material> material = _kindMaterial(*kind);
    _kindMaterials.emplace_back(kind, material);
    return material;
}

void MoneyCatchController::OnInstaller(engine::Container& c) {
    _levelManager = c.TryResolve<Game::Managers::LevelManager>();
    _baleCreateController = c.TryResolve<BaleCreateController>();
    _levelConfigManager = c.TryResolve<Game::Config::LevelConfigManager>();
    // A box without a rigid body leaves this reference empty, and FixedUpdate then sets the
    // transform directly.
    if (_box) _boxRigidBody = _box->gameObject().GetComponent<engine::Rigidbody>();
    Reserve();
    // Each kind's look is made while the scene is built, not in the first round's set-up frame.
    if (_levelConfigManager && _kindMaterial)
        for (const auto& kind : _levelConfigManager->GetAllMoneyData())
            if (kind) MaterialFor(kind);
    _timer = MoneyCatchRules::kRoundSeconds;
    IsTimeUp = false;
    if (!_box || !_boxInside) LogManager::LogError(this, "The catch box or its counting volume is missing");
}

glm::vec3 MoneyCatchController::GetCreatePoint() const {
    return _moneyBaleCreatePoint ? _moneyBaleCreatePoint->position() : transform().position();
}

int MoneyCatchController::Factor() const {
    return _boxInside ? _boxInside->CountFactor : 0;
}
int MoneyCatchController::Count() const {
    return _boxInside ? _boxInside->Count : 0;
}

void MoneyCatchController::EnterState(Game::Managers::LevelManager& levelManager) {
    _levelManager = &levelManager;
    InitMoneyCatch();
}

void MoneyCatchController::InitMoneyCatch() {
    // A round left over from an earlier bonus in this scene is cleared first.
    engine::tween::Kill(this);
    // Runs after the kill above, so no release left from the old round can act on the lists while
    // they are emptied and refilled.
    ReturnBundles();
    // StateDone hides the arena at the end of a round, so a further bonus has to show it again.
    gameObject().SetActive(true);
    engine::Ref<MoneyCatchController> self = this;
    if (BoxInside* inside = _boxInside.Get()) {
        // Assignments: a second bonus in the same scene keeps one sound per catch.
        inside->CountChangedSound = [self](int count) {
            if (self) self->CountChanged(count);
        };
        inside->FallInBox = [self] {
            if (self) self->FallInBox();
        };
        inside->Reset();
        const int completed = _levelManager ? _levelManager->CompletedLevel() : 0;
        // The factor is set once here for the whole round. A payout base of 25 gives 25 * 300 /
        // 1000 = 7, the fraction being dropped; without LevelBase the factor is 1.
        inside->CountFactor = LevelBase ? MoneyCatchRules::CountFactor(LevelBase(completed)) : 1;
        inside->Counting = true;
    }
    MoneyCatchState = Game::Controllers::MoneyCatchState::Bonus;
    if (auto* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(AudioType::BonusBackground, true);
    // The full time is loaded now but does not run down yet: Update returns early until the
    // camera's arrival sets _stateStarted.
    _timer = MoneyCatchRules::kRoundSeconds;
    IsTimeUp = false;
    _counter = 0;
    _isBoxMoving = false;
    _ending = false;
    if (_box) _boxPosition = _box->position();
    _stateStarted = false;
    _awaitingCamera = true;
    CreateSortBales(MoneyCatchRules::kKindCount);
    if (auto* hud = _levelManager ? _levelManager->Hud() : nullptr) hud->SetMoneyCatchTimerBar(1.0f);
}

void MoneyCatchController::OnCameraArrived() {
    // A second arrival (the camera asked twice) or one after the round must not restart it.
    if (!_awaitingCamera) return;
    _awaitingCamera = false;
    _stateStarted = true;
    engine::Ref<MoneyCatchController> self = this;
    engine::tween::DelayedCall(
        MoneyCatchRules::kFirstReleaseDelay,
        [self] {
            if (self) self->Release();
        },
        this);
}

// Prepares every bundle of the round up front: picks a side, gives it a value and look, and parks
// it inactive for Release. The first targetCount bundles serve as models, and later ones copy a
// random model, so a round shows only a few kinds.
void MoneyCatchController::CreateSortBales(int targetCount) {
    AllSortBalesLimited.clear();
    AllSortBales.clear();
    if (!_baleCreateController) {
        LogManager::LogError(this, "No bale builder is bound; the bonus drops nothing");
        return;
    }
    const glm::vec3 origin = transform().position();
    const glm::vec3 rightUp = _rightUpPoint ? _rightUpPoint->position() : origin;
    const float leftX = _leftUpPoint ? _leftUpPoint->position().x : origin.x;
    const float leftMidX = _leftMiddleUpPoint ? _leftMiddleUpPoint->position().x : origin.x;
    const float rightMidX = _rightMiddleUpPoint ? _rightMiddleUpPoint->position().x : origin.x;

    static const Game::Rules::SortRules::Kinds kNoKinds;
    _unlockedKinds.clear();
    if (_levelConfigManager) _levelConfigManager->GetAllUnlockedMoneyData(30, _unlockedKinds);
    const Game::Rules::SortRules::Kinds& builtIn =
        _levelConfigManager ? _levelConfigManager->GetAllMoneyData() : kNoKinds;
    bool fellBack = false;
    // The result is held by reference and may point into the lists passed here, so none of them
    // may change until the loop below has finished.
    const Game::Rules::SortRules::Kinds& kinds = Game::Rules::SortRules::ChooseKindSource(
        _unlockedKinds, builtIn, targetCount, fellBack, _usableKinds, _ownKinds);
    if (static_cast<int>(kinds.size()) < targetCount)
        LogManager::LogWarning(this, "Only " + std::to_string(kinds.size()) + " money kinds for the bonus");

    std::vector<SortBale*>& built =
        _baleCreateController->CreateSortBales(MoneyCatchRules::kBundleCount, rightUp);
    for (SortBale* bale : built) {
        if (!bale) continue;
        engine::GameObject& go = bale->gameObject();
        engine::tween::Kill(&go.transform());
        bale->ResetSortState();
        // The left and right lanes are each drawn between an outer and a middle point; min and max
        // let those points stand in either order. Both lanes are drawn before the side is chosen,
        // so each bundle uses the same number of draws whichever side it gets.
        const float lx = engine::Random::Range(std::min(leftX, leftMidX), std::max(leftX, leftMidX));
        const float rx =
            engine::Random::Range(std::min(rightMidX, rightUp.x), std::max(rightMidX, rightUp.x));
        const int side = engine::Random::Range(0, 2);
        go.transform().SetPosition({side == 0 ? lx : rx, rightUp.y, rightUp.z});
        // Smaller than on the sort desk, so a well-played round fits in the box.
        go.transform().SetLocalScale(glm::vec3(MoneyCatchRules::kBundleScale));
        auto* renderer = go.GetComponent<engine::MeshRenderer>();
        if (static_cast<int>(AllSortBalesLimited.size()) < targetCount && !kinds.empty()) {
            // A kind whose value no earlier limited bundle has: the first bundles show each kind once.
            std::vector<std::shared_ptr<const System::MoneyData>>& free = _freeKinds;
            free.clear();
            // With kinds worth 1, 5, 10 and 20 and a model already worth 5, the free list becomes
            // 1, 10, 20 and the draw picks index 0 to 2.
            for (const auto& k : kinds)
                if (std::none_of(AllSortBalesLimited.begin(), AllSortBalesLimited.end(),
                                 [&](const engine::Ref<SortBale>& b) { return b && b->Value == k->Value; }))
                    free.push_back(k);
            if (!free.empty()) {
                const auto& kind =
                    free[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
                bale->Value = kind->Value;
                if (renderer && _kindMaterial) {
                    if (renderer->sharedMaterials().size() <= 1) {
                        renderer->SetSharedMaterial(MaterialFor(kind));  // in place: no new list
                    } else {
                        // A renderer with several materials has only its first slot replaced; the
                        // others keep what they had, which needs a copy of the list.
                        std::vector<std::shared_ptr<engine::Material>> materials =
                            renderer->sharedMaterials();
                        materials[0] = MaterialFor(kind);
                        renderer->SetSharedMaterials(std::move(materials));
                    }
                }
                AllSortBalesLimited.emplace_back(bale);
            }
        } else if (!AllSortBalesLimited.empty()) {
            SortBale* model = AllSortBalesLimited[static_cast<size_t>(engine::Random::Range(
                                                      0, static_cast<int>(AllSortBalesLimited.size())))]
                                  .Get();
            if (model) {
                // Value and materials come from the same model, so a bundle's look keeps matching
                // what it is worth.
                bale->Value = model->Value;
                auto* from = model->gameObject().GetComponent<engine::MeshRenderer>();
                if (renderer && from) {
                    if (from->sharedMaterials().size() == 1 && renderer->sharedMaterials().size() <= 1)
                        renderer->SetSharedMaterial(from->sharedMaterials()[0]);
                    else
                        renderer->SetSharedMaterials(from->sharedMaterials());
                }
            }
        }
        if (auto* body = go.GetComponent<engine::Rigidbody>()) {
            body->SetDrag(0.0f);
            // Kinematic and inactive, the bundle hangs at its start point until Release turns both
            // around.
            body->SetKinematic(true);
        }
        go.transform().SetParent(&transform(), true);
        go.SetActive(false);
        AllSortBales.emplace_back(bale);
    }
}

// Drops one bundle and schedules the next call, so the chain ends by itself when time is up or the
// list runs out. With the first drop at 0.4 s and one each 0.3 s after, about 49 of the 100
// bundles fall in 15 s.
void MoneyCatchController::Release() {
    if (IsTimeUp || !_stateStarted || _counter >= static_cast<int>(AllSortBales.size())) return;
    if (SortBale* bale = AllSortBales[static_cast<size_t>(_counter)].Get()) {
        engine::GameObject& go = bale->gameObject();
        go.SetActive(true);
        bale->IsSorted = true;
        if (auto* body = go.GetComponent<engine::Rigidbody>()) {
            body->SetKinematic(false);
            glm::vec3 spin;
            // Points are drawn in a cube and redrawn until one lies inside the unit sphere, which
            // avoids favouring the cube's corners. After doubling, the spin's length is at most 2.
            do {
                spin = {engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                        engine::Random::Range(-1.0f, 1.0f)};
            } while (glm::dot(spin, spin) > 1.0f);
            body->SetAngularVelocity(spin * 2.0f);
        }
    }
    // Advances even when the bundle's reference is empty, so a lost bundle costs one interval and
    // does not stall the chain.
    _counter += 1;
    engine::Ref<MoneyCatchController> self = this;
    engine::tween::DelayedCall(
        MoneyCatchRules::kReleaseInterval,
        [self] {
            if (self) self->Release();
        },
        this);
}

void MoneyCatchController::OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) {
    using Game::Managers::TouchEventKind;
    // Ignores touches while the camera is still travelling and after the time is up, so the box
    // moves only during the catch phase.
    if (IsTimeUp || !_stateStarted) return;
    switch (kind) {
        case TouchEventKind::Begin:
            TouchBegin();
            break;
        case TouchEventKind::Moved:
            MovingTouch(touch.position);
            break;
        // A cancelled touch stops the box like a lifted finger.
        case TouchEventKind::Ended:
        case TouchEventKind::Canceled:
            TouchEnded();
            break;
        default:
            break;
    }
}

void MoneyCatchController::TouchBegin() {}

// Turns the finger's x into a target for the box without moving it; FixedUpdate does the moving.
// The ray is cast at a quarter of the screen height whatever the finger's height, so sliding up or
// down has no effect.
void MoneyCatchController::MovingTouch(const glm::vec2& pointer) {
    if (IsTimeUp || !_box) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const float y = static_cast<float>(camera->pixelHeight()) * 0.25f;
    const engine::Ray ray = camera->ScreenPointToRay({pointer.x, y, 0.0f});
    // The box slides on the plane through its own centre facing the camera's forward axis.
    const float planeZ = _box->position().z;
    // A ray parallel to the plane would divide by almost zero below. With the camera at z -10, the
    // box at z 0 and a direction z of 0.5, t is 20; a t of zero or less means the plane is not
    // ahead of the camera.
    if (std::abs(ray.direction.z) < 1e-6f) return;
    const float t = (planeZ - ray.origin.z) / ray.direction.z;
    if (t <= 0.0f) return;
    const glm::vec3 hit = ray.GetPoint(t);
    _isBoxMoving = true;
    _boxPosition = {hit.x, _box->position().y, _box->position().z};
}

void MoneyCatchController::TouchEnded() {
    // The box stops where it is, even short of its target, because FixedUpdate checks this flag
    // first.
    _isBoxMoving = false;
}

void MoneyCatchController::FixedUpdate() {
    if (!_isBoxMoving || IsTimeUp || !_box) return;
    // At most a box's width per step: a flung finger would otherwise carry the walls through
    // the bundles inside and throw them out.
    const glm::vec3 from = _box->position();
    glm::vec3 to = _boxPosition;
    // At 4 units per second, a step of 0.02 s allows 0.08 units, so a target 1 unit away takes
    // about 13 steps.
    const float step = Game::Rules::MoneyCatchRules::kMaxBoxSpeed * engine::Time::deltaTime();
    if (std::abs(to.x - from.x) > step) to.x = from.x + (to.x > from.x ? step : -step);
    if (auto* body = _boxRigidBody.Get())
        body->MovePosition(to);
    else
        _box->SetPosition(to);
}

void MoneyCatchController::Update() {
    if (!_stateStarted || IsTimeUp) return;
    _timer -= engine::Time::deltaTime();
    if (auto* hud = _levelManager ? _levelManager->Hud() : nullptr)
        hud->SetMoneyCatchTimerBar(MoneyCatchRules::TimerFill(_timer));
    if (_timer > 0.0f) return;
    // Stops releases, touches and box movement, and keeps Update from scheduling the end twice.
    // _stateStarted stays true because StateDone requires it, and counting stays on through the
    // end delay, so bundles still falling can be caught.
    IsTimeUp = true;
    _isBoxMoving = false;
    engine::Ref<MoneyCatchController> self = this;
    engine::tween::DelayedCall(
        MoneyCatchRules::kEndDelay,
        [self] {
            if (self) self->StateDone();
        },
        this);
}

void MoneyCatchController::CountChanged(int) {
    if (auto* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(AudioType::BonusCount);
    Game::Managers::HapticManager::LightImpact(0.0f, true);
}

void MoneyCatchController::FallInBox() {
    static constexpr AudioType kFalls[] = {AudioType::BonusMoneyFall_1, AudioType::BonusMoneyFall_2,
                                           AudioType::BonusMoneyFall_3};
    // The upper bound is exclusive, so r is 0, 1 or 2 and stays inside the table.
    const int r = engine::Random::Range(0, 3);
    if (auto* audio = _levelManager ? _levelManager->AudioManager() : nullptr) audio->Play(kFalls[r]);
}

// Closes the round once: _ending blocks a second call until InitMoneyCatch clears it. The bundles
// stay in the lists here and go back on the next scene clear or round.
void MoneyCatchController::StateDone() {
    if (!_stateStarted || _ending) return;
    _ending = true;
    Game::Managers::LevelManager* level = _levelManager.Get();
    if (auto* audio = level ? level->AudioManager() : nullptr) audio->Stop(AudioType::BonusBackground, 0.0f);
    // Read before counting is switched off, and this copy is what the event receives.
    const int count = Count();
    if (BoxInside* inside = _boxInside.Get()) inside->Counting = false;
    MoneyCatchState = Game::Controllers::MoneyCatchState::Success;
    if (level) {
        level->DisableTutorialHand();
        if (Helpers::UserData::UserProgress* p = level->Progress())
            level->MarkTutorialDone(p->IsMoneyCatchTutorialDone);
    }
    // Cleared before the event, so a handler already sees the round as finished with its phase set
    // to Success.
    _stateStarted = false;
    if (StateDoneEvent)
        StateDoneEvent(count);
    else
        LogManager::LogError(this, "Nobody takes the bonus's result; it is not paid");
    // The arena is the bonus's own object, so this leaves the rest of the scene alone.
    gameObject().SetActive(false);
}

// Undoes what the round did to each bundle before handing it over: tweens, sort state,
// free-falling body and reduced scale. Without a pool the bundle is only hidden. Empty lists make
// this a no-op, so repeated calls do no harm.
void MoneyCatchController::ReturnBundles() {
    Game::Managers::ObjectPooler* pool = _levelManager ? _levelManager->ObjectPooler() : nullptr;
    for (auto& ref : AllSortBales) {
        SortBale* bale = ref.Get();
        if (!bale) continue;
        engine::GameObject& go = bale->gameObject();
        engine::tween::Kill(&go.transform());
        bale->ResetSortState();
        if (auto* body = go.GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
        go.transform().SetLocalScale(glm::vec3(1.0f));
        if (pool)
            pool->DestroyObjectInScene(&go);
        else
            go.SetActive(false);
    }
    // Clearing a vector keeps its capacity, so the space set aside by Reserve serves the next
    // round too.
    AllSortBales.clear();
    AllSortBalesLimited.clear();
}

void MoneyCatchController::OnClearScene() {
    // The bundles go back to the pool clean, so a later sort round does not count them sorted.
    engine::tween::Kill(this);
    // Counting goes off before the bundles are taken away, so their removal is not part of a
    // running count. The kill above also drops a pending StateDone, so a round cleared during the
    // end delay raises no result.
    if (BoxInside* inside = _boxInside.Get()) inside->Counting = false;
    ReturnBundles();
    _stateStarted = false;
    // A camera arrival after the clear is then ignored and cannot start a round with no bundles.
    _awaitingCamera = false;
    _isBoxMoving = false;
}

}  // namespace Game::Controllers
