/*
 * Runs a desk where scattered bales are dragged into boxes of their own kind. Entering the state
 * draws the kinds, places and colours the bales, then makes one box per kind from them, so the
 * bales must exist before the boxes. A touch picks a bale with a ray and opens its box, further
 * touch events slide the bale along a horizontal plane, and the release sends it into the box or
 * back to its starting place. Each release counts as a drop in flight until its move ends or is
 * killed, and the state finishes when none is in flight and no bale is unsorted. A per-frame check
 * brings back bales that have fallen off the desk.
 */
#include "mechanics/sort/SortMachineController.h"

#include <algorithm>
#include <cmath>

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Tween.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "level/BaleCreateController.h"
#include "level/GameHud.h"
#include "level/LevelConfigManager.h"
#include "level/LevelManager.h"
#include "level/ObjectPooler.h"
#include "userdata/UserProgress.h"

namespace Game::Controllers {

using Game::Audio::AudioType;
using Game::GameObjects::SortBale;
using Game::GameObjects::TargetBale;
using Game::Managers::TouchEventKind;
using Game::Rules::SortRules;
using LogSystem::LogManager;

namespace {

// The constructor takes w first, so this is the identity rotation.
const glm::quat kUpright{1.0f, 0.0f, 0.0f, 0.0f};

// Objects without a body are left as they are, so callers need not test for one.
void SetKinematic(engine::GameObject& go, bool kinematic) {
    if (auto* body = go.GetComponent<engine::Rigidbody>()) body->SetKinematic(kinematic);
}

void SetColliderEnabled(engine::GameObject& go, bool enabled) {
    if (auto* collider = go.GetComponent<engine::Collider>()) collider->SetEnabled(enabled);
}

// Gives null instead of reading past the last child. In a box, child 0 carries the kind's material
// and child 1 is the line that pulses.
engine::Transform* Child(engine::GameObject& go, int i) {
    return go.transform().childCount() > i ? go.transform().GetChild(i) : nullptr;
}

}  // namespace

// The references come by value, so the template and the material callback can be moved out of them
// instead of copied.
void SortMachineController::SetSceneReferences(SceneRefs refs) {
    _rightUpPosition = refs.RightUpPosition;
    _leftDownPosition = refs.LeftDownPosition;
    _leftTargetBalePoint = refs.LeftTargetBalePoint;
    _rightTargetBalePoint = refs.RightTargetBalePoint;
    _deskUpPivot = refs.DeskUpPivot;
    _defaultTargetBale = std::move(refs.DefaultTargetBale);
    _moneyLayerMask = refs.MoneyLayerMask;
    _kindMaterial = std::move(refs.Material);
}

void SortMachineController::OnInstaller(engine::Container& c) {
    _levelManager = c.TryResolve<Game::Managers::LevelManager>();
    _baleCreateController = c.TryResolve<BaleCreateController>();
    _levelConfigManager = c.TryResolve<Game::Config::LevelConfigManager>();
    _cameraMain = engine::Camera::main();
    AllSortBales.clear();
    AllSortBalesLimited.clear();
    AllTargetBale.clear();
    if (!_rightUpPosition || !_leftDownPosition || !_leftTargetBalePoint || !_rightTargetBalePoint ||
        !_deskUpPivot)
        LogManager::LogError(this,
                             "A sort desk point is missing; bales and boxes gather at the machine's origin");
}

// Looks the main camera up again whenever the stored reference is empty, so a camera that appears
// after installation, or replaces one that is gone, is still found. It can still return null,
// which callers test.
engine::Camera* SortMachineController::Camera() {
    if (!_cameraMain) _cameraMain = engine::Camera::main();
    return _cameraMain.Get();
}

void SortMachineController::EnterState(Game::Managers::LevelManager& levelManager) {
    _levelManager = &levelManager;
    if (Game::Views::GameHud* hud = levelManager.Hud()) hud->OnSortState();
    InitSortMachine();
}

void SortMachineController::OnTouch(TouchEventKind kind, const engine::Touch& touch) {
    switch (kind) {
        case TouchEventKind::Begin:
            TouchBegin(touch.position);
            break;
        case TouchEventKind::Moved:
        case TouchEventKind::Stationary:
            MovingTouch(touch.position);
            break;
        // A cancelled touch lets go too: otherwise the bale would hang in the air for good.
        case TouchEventKind::Ended:
        case TouchEventKind::Canceled:
            TouchEnded();
            break;
        default:
            break;
    }
}

// The order matters: the boxes are counted and coloured from the bales just made, and the height
// is measured on the first of them. The box count comes from the list, not the constant, since
// fewer kinds may have been available.
void SortMachineController::InitSortMachine() {
    _isStateDone = false;
    _dropsInFlight = 0;
    _rightDrops = 0;
    _wrongDrops = 0;
    _balesRecovered = 0;
    _onMoveSortBale.Reset();
    CreateSortBales(SortRules::kKindCount);
    CreateTargetObjects(static_cast<int>(AllSortBalesLimited.size()));
    MeasureBaleHeight();
    if (AllSortBales.empty()) {
        // Nothing to sort: leave on the next frame rather than from inside the state's entry.
        LogManager::LogError(this, "No sort bales could be built; the sort state is skipped");
        engine::Ref<SortMachineController> self = this;
        engine::tween::DelayedCall(
            0.0f,
            [self] {
                if (self) self->StateDone();
            },
            this);
    }
}

// Without a callback each call makes a new material from the kind's clear texture. It is called
// once per kind in a round; the other bales and the box share that material through their
// renderers.
std::shared_ptr<engine::Material> SortMachineController::MaterialOf(const System::MoneyData& kind) const {
    if (_kindMaterial) return _kindMaterial(kind);
    auto m = std::make_shared<engine::Material>(kind.ClearMaterial.Texture);
    return m;
}

// Works in three steps: choose where the kinds come from, draw this round's kinds, then place and
// colour the bales. The first bales take one kind each and land in AllSortBalesLimited, which
// serves as the model list for the remaining bales and for the boxes.
void SortMachineController::CreateSortBales(int kindCount) {
    AllSortBalesLimited.clear();
    _sortedBales.clear();
    AllSortBales.clear();

    const glm::vec3 origin = transform().position();
    const glm::vec3 hi = _rightUpPosition ? _rightUpPosition->position() : origin;
    const glm::vec3 lo = _leftDownPosition ? _leftDownPosition->position() : origin;

    const int level =
        _levelManager && _levelManager->CurrentLevelData ? _levelManager->CurrentLevelData->Level : 1;
    SortRules::Kinds unlocked, builtIn;
    if (_levelConfigManager) {
        unlocked = _levelConfigManager->GetAllUnlockedMoneyData(level);
        builtIn = _levelConfigManager->GetAllMoneyData();
    }
    bool fellBack = false;
    _kinds = SortRules::ChooseKindSource(unlocked, builtIn, kindCount, fellBack);
    if (fellBack)
        LogManager::LogWarning(this, "The level offers fewer than " + std::to_string(kindCount) +
                                         " sortable money kinds; using the game's own kinds");
    if (static_cast<int>(_kinds.size()) < kindCount) {
        LogManager::LogError(this, "Only " + std::to_string(_kinds.size()) +
                                       " sortable money kinds exist; sorting with those");
        // Lowered to what exists, so the draw below never picks from an empty pool.
        kindCount = static_cast<int>(_kinds.size());
    }
    // Leaving here keeps AllSortBales empty, which InitSortMachine answers by skipping the state.
    if (kindCount <= 0 || !_baleCreateController) {
        if (!_baleCreateController) LogManager::LogError(this, "No bale builder is bound; no sort bales");
        return;
    }

    // The round's kinds: drawn without repeats, so the first bales show every kind once.
    std::vector<std::shared_ptr<const System::MoneyData>> pool = _kinds;
    // Each pick is removed from the pool: three kinds out of five are drawn from 5, then 4, then 3
    // candidates. The pool is a copy, so _kinds keeps its full list.
    std::vector<std::shared_ptr<const System::MoneyData>> chosen;
    for (int i = 0; i < kindCount; ++i) {
        const int pick = engine::Random::Range(0, static_cast<int>(pool.size()));
        chosen.push_back(pool[static_cast<size_t>(pick)]);
        pool.erase(pool.begin() + pick);
    }

    // This is a reference to the builder's own list, and its entries can be null; the controller
    // keeps its own references to the bales it uses.
    std::vector<SortBale*>& built = _baleCreateController->CreateSortBales(SortRules::kBaleCount, hi);
    for (SortBale* bale : built) {
        if (!bale) continue;
        engine::GameObject& go = bale->gameObject();
        // A reused bale may still be moving, and that move would overwrite the position set below.
        engine::tween::Kill(&go.transform());
        // Sorting each pair of bounds lets the two corner points sit either way round: x values of
        // 2 and -1 give the range from -1 to 2.
        const glm::vec3 at{engine::Random::Range(std::min(lo.x, hi.x), std::max(lo.x, hi.x)),
                           engine::Random::Range(std::min(lo.y, hi.y), std::max(lo.y, hi.y)),
                           engine::Random::Range(std::min(lo.z, hi.z), std::max(lo.z, hi.z))};
        go.transform().SetPosition(at);
        // Recorded now, not when the pooled object first started: a reused bale goes back here.
        bale->StartPosition = at;
        bale->ResetSortState();
        SetColliderEnabled(go, true);
        auto* renderer = go.GetComponent<engine::MeshRenderer>();
        // The list's size is both the test and the index of the next kind. With three kinds, bales
        // 0, 1 and 2 take kinds 0, 1 and 2, and from the fourth on each bale copies a random one
        // of those three.
        if (static_cast<int>(AllSortBalesLimited.size()) < kindCount) {
            const auto& kind = chosen[AllSortBalesLimited.size()];
            bale->Value = kind->Value;
            if (renderer) {
                // Only slot 0 is replaced, so a bale with several materials keeps the others; an
                // empty list is given one slot first so that the write is valid.
                std::vector<std::shared_ptr<engine::Material>> materials = renderer->sharedMaterials();
                if (materials.empty()) materials.resize(1);
                materials[0] = MaterialOf(*kind);
                renderer->SetSharedMaterials(std::move(materials));
            }
            AllSortBalesLimited.emplace_back(bale);
        } else {
            // The model list cannot be empty here: at least one kind is guaranteed above, and the
            // first branch runs until each has its bale.
            SortBale* model = AllSortBalesLimited[static_cast<size_t>(engine::Random::Range(
                                                      0, static_cast<int>(AllSortBalesLimited.size())))]
                                  .Get();
            if (model) {
                bale->Value = model->Value;
                auto* from = model->gameObject().GetComponent<engine::MeshRenderer>();
                if (renderer && from) renderer->SetSharedMaterials(from->sharedMaterials());
            }
        }
        // Physics takes over only after the bale has been placed and its sort state reset.
        SetKinematic(go, false);
        go.transform().SetParent(&transform(), true);
        AllSortBales.emplace_back(bale);
    }
}

// Makes count boxes from the template, spread along x between the two end points. Each box copies
// its value and material from one of the model bales.
void SortMachineController::CreateTargetObjects(int count) {
    // OnClearScene leaves the boxes in this list, so those of a round cut short are destroyed
    // here.
    for (auto& t : AllTargetBale)
        if (t) engine::Destroy(&t->gameObject());
    AllTargetBale.clear();
    if (!_defaultTargetBale) {
        LogManager::LogError(this, "No target template; the bales have nowhere to go");
        return;
    }
    const glm::vec3 origin = transform().position();
    const glm::vec3 left = _leftTargetBalePoint ? _leftTargetBalePoint->position() : origin;
    const glm::vec3 right = _rightTargetBalePoint ? _rightTargetBalePoint->position() : origin;
    std::vector<int> used;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = engine::Instantiate(_defaultTargetBale, &transform());
        go->SetActive(true);
        const glm::vec3 templatePos = go->transform().position();
        // Only x is computed; height and depth stay those of the template.
        go->transform().SetPosition({SortRules::TargetX(left.x, right.x, i), templatePos.y, templatePos.z});
        TargetBale* target = go->GetComponent<TargetBale>();
        if (!target) target = go->AddComponent<TargetBale>();
        // Each box takes a kind no other box has, in a random order.
        SortBale* kindBale = nullptr;
        // Collects the model bales whose value no box has yet. With values 1, 5 and 10, if the
        // first box draws 5, the second chooses between 1 and 10 and the third gets the last one.
        // If nothing is free, the box keeps the value and look it was created with.
        std::vector<SortBale*> free;
        for (auto& limited : AllSortBalesLimited)
            if (SortBale* b = limited.Get(); b && std::find(used.begin(), used.end(), b->Value) == used.end())
                free.push_back(b);
        if (!free.empty())
            kindBale = free[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
        if (kindBale) {
            target->Value = kindBale->Value;
            used.push_back(kindBale->Value);
            if (engine::Transform* mesh = Child(*go, 0))
                if (auto* to = mesh->gameObject().GetComponent<engine::MeshRenderer>())
                    if (auto* from = kindBale->gameObject().GetComponent<engine::MeshRenderer>())
                        to->SetSharedMaterials(from->sharedMaterials());
        }
        // Closed until a bale of its kind is held.
        SetColliderEnabled(*go, false);
        AllTargetBale.emplace_back(target);
    }
}

void SortMachineController::MeasureBaleHeight() {
    _baleYSize = 0.0f;
    SortBale* first = AllSortBales.empty() ? nullptr : AllSortBales.front().Get();
    if (!first) return;
    if (auto* filter = first->gameObject().GetComponent<engine::MeshFilter>(); filter && filter->mesh())
        _baleYSize = filter->mesh()->bounds().size().y * first->transform().localScale().y;
}

// Offers the first bale in list order that is active, unsorted, not held and has a box. The two
// outputs are written only when the result is true.
bool SortMachineController::TutorialDragEnds(engine::Transform*& from, engine::Transform*& to) const {
    for (const auto& b : AllSortBales) {
        SortBale* bale = b.Get();
        if (!bale || bale->IsSorted || !bale->gameObject().activeInHierarchy() ||
            bale == _onMoveSortBale.Get())
            continue;
        if (TargetBale* target = TargetFor(bale->Value)) {
            from = &bale->transform();
            to = &target->transform();
            return true;
        }
    }
    return false;
}

// The first match wins, so the values of the boxes should differ for each to be reachable. Null
// means that no box takes this value.
TargetBale* SortMachineController::TargetFor(int value) const {
    for (const auto& t : AllTargetBale)
        if (t && t->Value == value) return t.Get();
    return nullptr;
}

// Bales join _sortedBales on release, so those still on their way to the box are counted as well.
int SortMachineController::SortedOfValue(int value) const {
    int n = 0;
    for (const auto& b : _sortedBales)
        if (b && b->Value == value) ++n;
    return n;
}

// Based on the count of this kind already sorted, so the dragging height is tied to the pile the
// bale is heading for. The machine's own height stands in for a missing desk point.
float SortMachineController::GlideHeight(int value) const {
    const float deskY = _deskUpPivot ? _deskUpPivot->position().y : transform().position().y;
    return SortRules::PileHeight(deskY, _baleYSize, SortedOfValue(value));
}

void SortMachineController::TouchBegin(const glm::vec2& touchPosition) {
    // A bale still held here lost its touch without an end (a cancelled touch): let go of it first.
    if (_onMoveSortBale) TouchEnded();
    if (_isStateDone) return;
    engine::Camera* camera = Camera();
    if (!camera) return;
    engine::RaycastHit hit;
    const engine::Ray ray = camera->ScreenPointToRay({touchPosition.x, touchPosition.y, 0.0f});
    // The mask limits the ray to the money layer, and triggers are ignored. The bale component
    // must sit on the same object as the collider that was hit, as parents are not searched.
    if (!engine::Physics::Raycast(ray, hit, kPickRayLength, _moneyLayerMask, engine::QueryTriggers::Ignore))
        return;
    if (!hit.collider) return;
    SortBale* bale = hit.collider->gameObject().GetComponent<SortBale>();
    if (!bale || bale->IsSorted) return;

    if (Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(AudioType::HoldBale, false, 0.0f, 1.0f);
    Game::Managers::HapticManager::LightImpact(0.0f, true);

    // Set before the kill below, which ends a running return move through OnDropLanded. That bale
    // is unsorted, so the report lowers the count but cannot end the round.
    _onMoveSortBale = bale;
    engine::Transform& t = bale->transform();
    // A bale still gliding back from a wrong drop is taken out of that move.
    engine::tween::Kill(&t);
    // While held, the position comes from the finger; a body left to physics would fall between
    // touch events.
    SetKinematic(bale->gameObject(), true);
    engine::tween::RotateQuaternion(t, kUpright, kTurnSeconds);

    // Only the box of the held bale's kind has its collider on, so the other boxes cannot register
    // the bale. The setting stays until the next pick changes it.
    for (auto& ref : AllTargetBale) {
        TargetBale* target = ref.Get();
        if (!target) continue;
        const bool mine = target->Value == bale->Value;
        SetColliderEnabled(target->gameObject(), mine);
        if (mine) PulseHighlight(*target);
    }
}

void SortMachineController::PulseHighlight(TargetBale& target) {
    engine::Transform* line = Child(target.gameObject(), 1);
    if (!line) return;
    engine::tween::Kill(line);
    _lineAreaFirstScale = line->localScale();
    // The loop has no end of its own and runs until StopHighlight or a new pulse kills it.
    engine::tween::Scale(*line, _lineAreaFirstScale * kPulseScale, kPulseSeconds)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void SortMachineController::StopHighlight(int value) {
    TargetBale* target = TargetFor(value);
    engine::Transform* line = target ? Child(target->gameObject(), 1) : nullptr;
    if (!line) return;
    // The endless pulse has to be killed first, or both tweens would write the same scale.
    engine::tween::Kill(line);
    engine::tween::Scale(*line, _lineAreaFirstScale, kPulseBackSeconds);
}

void SortMachineController::MovingTouch(const glm::vec2& pointerPosition) {
    SortBale* bale = _onMoveSortBale.Get();
    engine::Camera* camera = bale ? Camera() : nullptr;
    if (!camera) return;
    // Worked out on every call, because the pile may have grown since the bale was picked up.
    const float h = GlideHeight(bale->Value);
    const engine::Ray ray = camera->ScreenPointToRay({pointerPosition.x, pointerPosition.y, 0.0f});
    // The horizontal plane y = h; a ray parallel to it or pointing away never meets it.
    if (std::abs(ray.direction.y) < 1e-6f) return;
    // Solves origin.y + distance * direction.y = h. From height 10 with a direction of -0.8 down
    // to h = 2 the distance is (2 - 10) / -0.8 = 10.
    const float distance = (h - ray.origin.y) / ray.direction.y;
    // Written as a negated test so that a NaN is rejected too, along with planes behind the ray's
    // start.
    if (!(distance > 0.0f)) return;
    bale->transform().SetPosition(ray.GetPoint(distance));
}

void SortMachineController::TouchEnded() {
    SortBale* bale = _onMoveSortBale.Get();
    // Let go before anything else, so a second end event finds nothing held and returns without a
    // second drop.
    _onMoveSortBale.Reset();
    if (!bale) return;
    engine::GameObject& go = bale->gameObject();
    glm::vec3 destination;
    if (bale->IsOnTarget && !bale->IsSorted) {
        if (Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
            audio->Play(AudioType::SortBale, false, 0.0f, 1.0f);
        SetKinematic(go, true);
        SetColliderEnabled(go, false);
        // Counted before this bale joins the list, so it is the number already in the box: 0 for
        // the first, 2 for the third. Adding the bale first would make it count itself.
        const int k = SortedOfValue(bale->Value);
        destination = {bale->OnBoxPosition.x, SortRules::PileHeight(bale->OnBoxPosition.y, _baleYSize, k),
                       bale->OnBoxPosition.z};
        engine::tween::RotateQuaternion(bale->transform(), kUpright, kTurnSeconds);
        // Marked on release, not on landing: from here on the bale cannot be picked, and Update
        // leaves it alone. The drops in flight are what make the end wait for its arrival.
        bale->IsSorted = true;
        _sortedBales.emplace_back(bale);
        ++_rightDrops;
    } else {
        SetKinematic(go, false);
        // Any release off the target takes this path, including one over the empty desk, and
        // counts as a wrong drop.
        destination = bale->StartPosition;
        ++_wrongDrops;
    }
    StopHighlight(bale->Value);

    // Raised before the move exists, so its kill callback always has a drop to take off.
    ++_dropsInFlight;
    engine::Ref<SortMachineController> self = this;
    // Killed fires after completing too, so a move cut short (the bale picked again, the scene
    // cleared) still counts as landed, once.
    engine::tween::Move(bale->transform(), destination, kDropSeconds)
        .OnComplete([] { Game::Managers::HapticManager::LightImpact(0.0f, true); })
        .OnKill([self] {
            if (self) self->OnDropLanded();
        });
}

void SortMachineController::Update() {
    if (_isStateDone || AllSortBales.empty()) return;
    // A bale knocked off the desk (or pushed through it by a hard landing) could never be picked
    // again and the round could never end: it goes back to where it was scattered.
    const float lostBelow =
        (_deskUpPivot ? _deskUpPivot->position().y : transform().position().y) - kLostDepth;
    for (const auto& ref : AllSortBales) {
        SortBale* bale = ref.Get();
        // Sorted bales are placed by their drop and the held one by the finger, so only loose
        // bales are checked for falling.
        if (!bale || bale->IsSorted || bale == _onMoveSortBale.Get()) continue;
        engine::Transform& t = bale->transform();
        if (t.position().y >= lostBelow) continue;
        // A return move still running would pull the bale away from the place set next; killing it
        // also reports it as landed.
        engine::tween::Kill(&t);
        t.SetPosition(bale->StartPosition);
        t.SetRotation(kUpright);
        if (auto* body = bale->gameObject().GetComponent<engine::Rigidbody>()) {
            // Without clearing both speeds the bale would carry the speed of its fall into the new
            // place.
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
        }
        ++_balesRecovered;
        LogManager::LogWarning(this, "A bale fell off the desk; it is back where it was scattered");
    }
}

void SortMachineController::OnDropLanded() {
    // Guarded because InitSortMachine and OnClearScene set the count to 0, and a late kill must
    // not push it below that. If the last two bales are in the air together, the first landing
    // takes 2 to 1 and returns, and the second reaches 0 and goes on.
    if (_dropsInFlight > 0) --_dropsInFlight;
    if (_isStateDone || _dropsInFlight > 0 || AllSortBales.empty()) return;
    // References that have become empty are passed over, so a bale that no longer exists does not
    // block the end.
    for (const auto& b : AllSortBales)
        if (b && !b->IsSorted) return;
    // With the switch off, a fully sorted desk stays in its state.
    if (!EndWhenSorted) return;
    StateDone();
}

void SortMachineController::StateDone() {
    // Overlapping last drops both land here; the state ends once.
    if (_isStateDone) return;
    // Set before the boxes are destroyed and the next mechanic starts, so a landing reported
    // during either cannot come back in here.
    _isStateDone = true;
    _onMoveSortBale.Reset();
    for (auto& t : AllTargetBale)
        if (t) engine::Destroy(&t->gameObject());
    AllTargetBale.clear();
    Game::Managers::LevelManager* lm = _levelManager.Get();
    if (!lm) return;
    if (Helpers::UserData::UserProgress* progress = lm->Progress())
        lm->MarkTutorialDone(progress->IsSortTutorialDone);
    // Comes last, when the boxes are gone and nothing is held, since it hands control to the next
    // mechanic.
    lm->StartNextMechanic();
}

void SortMachineController::OnClearScene() {
    // Killing the moves below reports them landed; that must not end a state being left.
    _isStateDone = true;
    for (auto& ref : AllSortBales) {
        SortBale* bale = ref.Get();
        if (!bale) continue;
        engine::GameObject& go = bale->gameObject();
        engine::tween::Kill(&go.transform());
        // The bales go back to a shared pool, so the sort flags, collider, constraints and drag
        // are put back before the next use; SortBale's disabled collider would otherwise leave it
        // impossible to pick.
        bale->ResetSortState();
        SetColliderEnabled(go, true);
        if (auto* body = go.GetComponent<engine::Rigidbody>()) {
            body->SetConstraints(engine::RigidbodyConstraints::None);
            body->SetDrag(0.0f);
        }
        // Without a pool the bale is only switched off, not destroyed.
        if (Game::Managers::ObjectPooler* pool = _levelManager ? _levelManager->ObjectPooler() : nullptr)
            pool->DestroyObjectInScene(&go);
        else
            go.SetActive(false);
    }
    // Emptied after the loop, which needs the entries to reach each bale; the references in all
    // three lists go together so that none outlives the round.
    AllSortBales.clear();
    AllSortBalesLimited.clear();
    _sortedBales.clear();
    _onMoveSortBale.Reset();
    _dropsInFlight = 0;
}

}  // namespace Game::Controllers
