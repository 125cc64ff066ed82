/*
 * Runs the sort-ATM state, in which each attempt begins with a card step and goes on to dragging
 * notes from bales into a slot. InitSortAtmMachine builds the attempt and fixes its target;
 * CreditCardStateDone later hands that target to the screen and opens the note step.
 * AtmMachineStates decides whether a touch goes to the card or to the notes. An inserted note
 * reaches the screen twice: its value at once through MoneyInSlot, its arrival later through
 * NoteArrived. The screen answers through callbacks that lock the drag, restart the attempt or end
 * the state, and ClearState undoes what the attempt added to its notes.
 */
#include "vault/SortAtmMachineController.h"

#include <algorithm>
#include <cmath>

#include "core/Extensions.h"
#include "core/LogManager.h"
#include "engine/core/Random.h"
#include "engine/core/Tween.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "level/BaleCreateController.h"
#include "level/GameHud.h"
#include "level/GameManager.h"
#include "level/LevelConfigManager.h"
#include "level/LevelManager.h"
#include "level/MoneyObject.h"
#include "level/ObjectPooler.h"
#include "level/TutorialController.h"
#include "userdata/UserDataManager.h"
#include "vault/AtmMoneyObject.h"
#include "vault/AtmRules.h"
#include "vault/CreditCard.h"
#include "vault/SortAtmCreditCardController.h"
#include "vault/SortAtmScreenController.h"

namespace Game::Controllers {

using Game::Audio::AudioType;
using Game::GameObjects::AtmMoneyObject;
using Game::GameObjects::MoneyObject;
using Game::Managers::HapticManager;
using LogSystem::LogManager;

namespace {
constexpr glm::vec3 kBaleRotation{-16.0f, 0.0f, 0.0f};

/// A pickable note needs a volume for the ray and a body for the slot's trigger; pooled notes
/// may come without either, so the attempt lends them and takes them back.
void MakePickable(engine::GameObject& note, AtmMoneyObject& atm) {
    // A note that came with a collider keeps it as it is, and nothing is recorded for ClearState
    // to remove.
    if (!note.GetComponent<engine::Collider>()) {
        auto* box = note.AddComponent<engine::BoxCollider>();
        glm::vec3 size{0.42f, 0.03f, 0.9f};
        // Extents are half sizes, hence the doubling: extents of (0.2, 0.01, 0.45) give 0.4 by
        // 0.02 by 0.9, and the height is then raised to 0.12. Without a mesh the preset size is
        // used.
        if (auto* renderer = note.GetComponent<engine::MeshRenderer>())
            if (engine::Mesh* mesh = renderer->mesh()) size = mesh->bounds().extents * 2.0f;
        // Thicker than the note, so a tap near its edge still finds it.
        box->SetSize({size.x, std::max(size.y, 0.12f), size.z});
        box->SetTrigger(true);
        atm.AddedCollider = box;
    }
    auto* body = note.GetComponent<engine::Rigidbody>();
    // The gravity setting has to be read before it is switched off below. ClearState writes it
    // back to a body the note owned, whereas a body lent here is noted in AddedBody and destroyed.
    if (body) atm.BodyUsedGravity = body->useGravity();
    if (!body) {
        body = note.AddComponent<engine::Rigidbody>();
        atm.AddedBody = body;
    }
    // Drags and tweens place the note directly, so gravity and forces must not move it as well.
    body->SetUseGravity(false);
    body->SetKinematic(true);
}
}  // namespace

void SortAtmMachineController::SetSceneReferences(SceneReferences refs) {
    _baleCreateLeftBorder = refs.BaleCreateLeftBorder;
    _baleCreateRightBorder = refs.BaleCreateRightBorder;
    _moneyStartPosInSlot = refs.MoneyStartPosInSlot;
    _moneyEndPosInSlot = refs.MoneyEndPosInSlot;
    _defaultBaleParent = std::move(refs.DefaultBaleParent);
    _noteMaterial = std::move(refs.NoteMaterial);
    _sortAtmCreditCardController = refs.CreditCard;
    _sortAtmScreenController = refs.Screen;
}

void SortAtmMachineController::OnInstaller(engine::Container& c) {
    _baleCreateController = c.TryResolve<BaleCreateController>();
    _levelConfigManager = c.TryResolve<Game::Config::LevelConfigManager>();
    // The machine has to be bound before the screen is installed, because the screen resolves it
    // there to hook itself to MoneyInSlot.
    if (!c.HasBinding<SortAtmMachineController>()) c.BindInstance<SortAtmMachineController>(this);
    if (auto* card = _sortAtmCreditCardController.Get()) {
        c.BindInstance<SortAtmCreditCardController>(card);
        card->OnInstaller(c);
    }
    if (auto* screen = _sortAtmScreenController.Get()) {
        c.BindInstance<SortAtmScreenController>(screen);
        screen->OnInstaller(c);
    }
    _levelManager = c.TryResolve<Game::Managers::LevelManager>();
    _userDataManager = c.TryResolve<Game::User::UserDataManager>();
    _tutorialController = c.TryResolve<TutorialController>();
    _gameManager = c.TryResolve<Game::Managers::GameManager>();
    _baleCount = kBaleCount;
    AllMoneyData.clear();
    if (_levelConfigManager) AllMoneyData = _levelConfigManager->GetAllMoneyData();
    if (auto* screen = _sortAtmScreenController.Get()) {
        // The callbacks hold a Ref and test it, so one that is raised after this component is gone
        // does nothing.
        engine::Ref<SortAtmMachineController> self = this;
        screen->ScreenLock = [self] {
            if (self) self->Lock();
        };
        screen->ScreenRestart = [self] {
            if (self) self->Unlock();
        };
        screen->LevelFailed = [self] {
            if (self) self->Restart();
        };
    } else {
        LogManager::LogError(this, "The sort-ATM has no screen; the amount cannot be paid");
    }
    if (!_sortAtmCreditCardController)
        LogManager::LogError(this, "The sort-ATM has no card; the card step cannot be played");
    _cameraMain = engine::Camera::main();
}

// Resets the counters of the state and builds its first attempt. The done flag starts out true and
// is cleared here, so StateDone has no effect until the state has been entered.
void SortAtmMachineController::EnterState(Game::Managers::LevelManager& levelManager) {
    _levelManager = &levelManager;
    _attempts = 0;
    _isStateDone = false;
    // An empty configuration does not replace the list taken when the machine was installed.
    if (_levelConfigManager && !_levelConfigManager->GetAllMoneyData().empty())
        AllMoneyData = _levelConfigManager->GetAllMoneyData();
    if (auto* screen = _sortAtmScreenController.Get()) screen->ResetCounts();
    // This must be false before the attempt is built, or InitSortAtmMachine would begin the
    // tutorial while the camera is still on its way.
    _inView = false;
    InitSortAtmMachine(kBaleCount);
    _skipPending = !_sortAtmCreditCardController || !_sortAtmScreenController;
}

// Carries out the skip that EnterState only marks. It waits until the level reports this state as
// the current one, so the next mechanic is not started from inside EnterState. The flag is dropped
// first, which keeps the error to one log entry.
void SortAtmMachineController::Update() {
    Game::Managers::LevelManager* level = _levelManager.Get();
    if (!_skipPending || !level || level->LevelState != State()) return;
    _skipPending = false;
    LogManager::LogError(this, "The sort-ATM has no card or screen in the scene; skipping its state");
    StateDone();
}

// Starts an attempt from nothing, on the first entry as well as after a reset. The old notes are
// given back before new bales are made, and the lock left by the last payment is lifted.
void SortAtmMachineController::InitSortAtmMachine(int baleCount) {
    Game::Managers::LevelManager* level = _levelManager.Get();
    if (level)
        if (auto* hud = level->Hud()) hud->ShowSortAtmResetButton(false);
    ClearState();
    _isLock = false;
    _targetAmount = 0;
    _currentHoldingMoney.Reset();
    ++_attempts;

    AtmMachineStates = Game::Controllers::AtmMachineStates::CardState;
    if (auto* card = _sortAtmCreditCardController.Get()) {
        card->InitCreditCard();
        engine::Ref<SortAtmMachineController> self = this;
        card->CreditCardStateDone = [self] {
            if (self) self->CreditCardStateDone();
        };
        card->CreditCardMoveStart = [self] {
            if (self) self->CreditCardMoveStart();
        };
    }
    // A new attempt after a reset is played where the camera already is; the first waits for it.
    if (_inView && _tutorialController) _tutorialController->EnableTutorialBegin();
    if (auto* screen = _sortAtmScreenController.Get()) screen->InitBeforeScreen();
    // Bales and target are made while the card is still to be played, because CreditCardStateDone
    // passes _targetAmount to the screen.
    CreateBalePoints(baleCount);
    _stateBales.clear();
}

// Only the first arrival after EnterState counts; a repeated call does not begin the tutorial
// again.
void SortAtmMachineController::OnCameraArrived() {
    if (_inView) return;
    _inView = true;
    if (_tutorialController) _tutorialController->EnableTutorialBegin();
}

void SortAtmMachineController::CreditCardMoveStart() {
    if (auto* screen = _sortAtmScreenController.Get()) screen->StartReading();
    HapticManager::MediumImpact(2.0f, false);
}

// The screen gets its amount before the state changes, since notes can be picked up from then on.
// The tutorial is started last because TutorialStep reports AtmMachineStates, which by then must
// name the note step.
void SortAtmMachineController::CreditCardStateDone() {
    if (auto* screen = _sortAtmScreenController.Get()) screen->InitAfterScreen(_targetAmount);
    AtmMachineStates = Game::Controllers::AtmMachineStates::ScreenState;
    if (_gameManager) _gameManager->StartTutorial();
}

// Appends the drawn values to _stateBales, so the caller clears it first. The values need to
// differ, because TouchBegin recognises a bale by the value of its first note. Null entries of the
// configuration are not offered.
void SortAtmMachineController::DrawBaleValues(int n) {
    std::vector<int> offered;
    for (const auto& data : AllMoneyData)
        if (data) offered.push_back(data->Value);
    const AtmRules::ValueDraw draw =
        AtmRules::DrawBaleValues(offered, n, [](int count) { return engine::Random::Range(0, count); });
    if (draw.FellBack)
        LogManager::LogWarning(this, "The configuration offers fewer than " + std::to_string(n) +
                                         " different note values; the built-in values are used");
    for (int v : draw.Values) _stateBales.push_back({v});
}

// Point i belongs to value i throughout. The draw is copied to _drawnBales because
// InitSortAtmMachine empties _stateBales as soon as this returns.
void SortAtmMachineController::CreateBalePoints(int n) {
    _baleCount = n;
    _baleCreatePoints.clear();
    _stateBales.clear();
    DrawBaleValues(n);
    _drawnBales = _stateBales;
    // A missing border is replaced by the machine's own position; if both are missing, the two
    // ends of the row coincide.
    const glm::vec3 origin = transform().position();
    const glm::vec3 left = _baleCreateLeftBorder ? _baleCreateLeftBorder->position() : origin;
    const glm::vec3 right = _baleCreateRightBorder ? _baleCreateRightBorder->position() : origin;
    _baleCreatePoints = AtmRules::BalePoints(left, right, static_cast<int>(_stateBales.size()));
    if (!_baleCreateController) {
        LogManager::LogError(this, "No bale builder is bound; the sort-ATM gets no bales");
        return;
    }
    std::vector<int> values;
    for (size_t i = 0; i < _stateBales.size(); ++i) {
        const int value = _stateBales[i].Value;
        values.push_back(value);
        const glm::vec3 p = _baleCreatePoints[i];
        engine::GameObject* bale =
            _baleCreateController->CreateSmallBale(AtmRules::kNotesPerSortAtmBale, p, 0, kBaleRotation);
        if (!bale) continue;

        if (_defaultBaleParent) {
            engine::GameObject* tagObject = engine::Instantiate(_defaultBaleParent, nullptr);
            tagObject->transform().SetPosition(p);
            tagObject->SetActive(true);
            if (auto* tag = tagObject->GetComponent<Game::GameObjects::BaleParent>()) {
                tag->SetValue(value);
                _allBaleParents.emplace_back(tag);
            } else {
                // Without a BaleParent the instance can neither take the value nor be listed for
                // ClearState, so it is not left in the scene.
                engine::Destroy(tagObject);
            }
        }

        // If the configuration lists a value twice, its first entry wins. With no match, as can
        // happen with the built-in values, the notes keep the material they came with.
        std::shared_ptr<const System::MoneyData> kind;
        for (const auto& data : AllMoneyData)
            if (data && data->Value == value) {
                kind = data;
                break;
            }
        for (MoneyObject* money : bale->GetComponentsInChildren<MoneyObject>()) {
            engine::GameObject& note = money->gameObject();
            // The mark has to exist before MakePickable runs, which writes into it what the note
            // was lent.
            auto* atm = note.AddComponent<AtmMoneyObject>();
            MakePickable(note, *atm);
            if (kind && _noteMaterial)
                if (auto* renderer = note.GetComponent<engine::MeshRenderer>())
                    if (auto material = _noteMaterial(kind->ClearMaterial))
                        renderer->SetSharedMaterial(material);
            money->MoneyValue = value;
            // The rest pose is taken while the note lies in its bale; ReturnHeld tweens back to
            // it.
            atm->StartPosition = note.transform().position();
            atm->StartRotation = note.transform().eulerAngles();
            _AllMoneyObject.emplace_back(money);
        }
        _allBaleObject.emplace_back(bale);
        _bales.emplace_back(bale);
    }
    _targetAmount = AtmRules::SortAtmTarget(values);
}

void SortAtmMachineController::OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) {
    RouteDrag(*this, kind, touch);
}

void SortAtmMachineController::TouchBegin(const glm::vec2& position) {
    if (AtmMachineStates == Game::Controllers::AtmMachineStates::CardState) {
        if (auto* card = _sortAtmCreditCardController.Get()) card->TouchBegin(position);
        return;
    }
    if (AtmMachineStates != Game::Controllers::AtmMachineStates::ScreenState) return;
    // A touch on nothing holds nothing: the last note must not follow the next drag.
    _currentHoldingMoney.Reset();
    engine::Camera* cam = _cameraMain ? _cameraMain.Get() : engine::Camera::main();
    if (!cam) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay({position, 0.0f}), hit, kRayLength)) return;
    engine::GameObject* hitObject = hit.gameObject();
    auto* touched = hitObject ? hitObject->GetComponent<MoneyObject>() : nullptr;
    if (!touched) return;
    // A note already in the slot belongs to no bale any more.
    if (auto* atm = hitObject->GetComponent<AtmMoneyObject>(); atm && atm->IsInMachine) return;
    if (auto* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(AudioType::ATM2Money);
    const int value = touched->MoneyValue;
    // The note lifted need not be the one touched. The hit only supplies the value, and the last
    // uncounted note among the matching bale's children is taken: of five notes whose last two are
    // already paid, the third. If all are counted, nothing is held.
    for (auto& baleRef : _bales) {
        engine::GameObject* bale = baleRef.Get();
        if (!bale) continue;
        std::vector<MoneyObject*> notes = bale->GetComponentsInChildren<MoneyObject>();
        if (notes.empty() || notes.front()->MoneyValue != value) continue;
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            if (!(*it)->IsCounted) {
                _currentHoldingMoney = *it;
                break;
            }
        break;
    }
    // Takes out the bale's tilt for the drag; ReturnHeld turns the note back to its start
    // rotation.
    if (MoneyObject* held = _currentHoldingMoney.Get()) held->transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
}

void SortAtmMachineController::TouchMoving(const glm::vec2& position) {
    if (AtmMachineStates == Game::Controllers::AtmMachineStates::CardState) {
        if (auto* card = _sortAtmCreditCardController.Get()) card->TouchMoving(position);
        return;
    }
    MoneyObject* held = _currentHoldingMoney.Get();
    // IsMoving is set once the note is inserted, so the rest of the same drag leaves it to its
    // slot tween. The lock acts here and not in TouchBegin: a note can still be chosen while
    // locked, but it does not follow the finger.
    if (!held || AtmMachineStates != Game::Controllers::AtmMachineStates::ScreenState || held->IsMoving ||
        _isLock)
        return;
    engine::Camera* cam = _cameraMain ? _cameraMain.Get() : engine::Camera::main();
    if (!cam) return;
    engine::Transform& t = held->transform();
    const float planeY = _moneyStartPosInSlot ? _moneyStartPosInSlot->position().y : t.position().y;
    const engine::Ray ray = cam->ScreenPointToRay({position, 0.0f});
    // Finds where the touch ray meets the horizontal plane at the slot's height. From an origin at
    // y 10, with a y direction of -0.8 and the plane at 2, the distance is (2 - 10) / -0.8 = 10. A
    // nearly level ray would divide by almost zero and a negative distance lies behind the origin;
    // in both cases the note stays where it is.
    if (std::abs(ray.direction.y) > 1e-6f) {
        const float distance = (planeY - ray.origin.y) / ray.direction.y;
        if (distance >= 0.0f) {
            // A return started earlier in this drag may still be running and would pull against
            // the finger.
            engine::tween::Kill(&t);
            t.SetPosition(ray.GetPoint(distance));
        }
    }
    auto* atm = held->gameObject().GetComponent<AtmMoneyObject>();
    if (atm && atm->IsOnSlot) {
        MoneyOnSlot(*held);
        // Handlers run inside this call and must not clear the notes there, because held is still
        // written to below. The screen keeps to this by ending the state through a delayed call.
        MoneyInSlot.Invoke(held->MoneyValue);
        held->IsMoving = true;
        held->IsCounted = true;
        return;
    }
    // The note stays held, so the next move can stop the return and put it under the finger again.
    // A local z of 2.1 sends it back, 2.0 does not.
    if (t.localPosition().z > kReturnLimit) ReturnHeld();
}

void SortAtmMachineController::TouchEnded(const glm::vec2& position) {
    if (AtmMachineStates == Game::Controllers::AtmMachineStates::CardState) {
        if (auto* card = _sortAtmCreditCardController.Get()) card->TouchEnded(position);
        return;
    }
    if (AtmMachineStates == Game::Controllers::AtmMachineStates::ScreenState) ReturnHeld();
}

// An inserted note is left alone, since killing its tween would stop it short of NoteArrived. The
// hold itself is not released here; the next TouchBegin does that.
void SortAtmMachineController::ReturnHeld() {
    MoneyObject* held = _currentHoldingMoney.Get();
    if (!held || held->IsMoving) return;
    auto* atm = held->gameObject().GetComponent<AtmMoneyObject>();
    if (!atm) return;
    engine::Transform& t = held->transform();
    engine::tween::Kill(&t);
    engine::tween::Move(t, atm->StartPosition, kReturnSeconds);
    engine::tween::Rotate(t, atm->StartRotation, kReturnSeconds);
}

glm::vec3 SortAtmMachineController::SlotPoint() const {
    if (_moneyEndPosInSlot) return _moneyEndPosInSlot->position();
    return _moneyStartPosInSlot ? _moneyStartPosInSlot->position() : transform().position();
}

void SortAtmMachineController::MoneyOnSlot(MoneyObject& money) {
    if (auto* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(AudioType::ATM2MoneyInsert);
    HapticManager::MediumImpact(1.0f, false);
    if (auto* atm = money.gameObject().GetComponent<AtmMoneyObject>()) atm->IsInMachine = true;
    engine::Transform& t = money.transform();
    engine::tween::Kill(&t);
    const glm::vec3 entry = _moneyStartPosInSlot ? _moneyStartPosInSlot->position() : t.position();
    const glm::vec3 end = SlotPoint();
    // The tweens outlive this call, so note and screen are captured as Refs and tested, while the
    // end point is fixed now by value.
    engine::Ref<engine::Transform> ref = &t;
    engine::Ref<SortAtmScreenController> screen = _sortAtmScreenController;
    engine::tween::Move(t, entry, kSlotEntrySeconds).OnComplete([ref, screen, end] {
        if (!ref) return;
        engine::tween::Move(*ref, end, kSlotDrawSeconds).OnComplete([screen] {
            if (screen) screen->NoteArrived();
        });
    });
}

// Runs when the screen raises LevelFailed. The new attempt starts at the card step again, with the
// same number of bales but freshly drawn values.
void SortAtmMachineController::Restart() {
    if (auto* card = _sortAtmCreditCardController.Get())
        if (auto* c = card->GetCreditCard()) c->ReadyToUse = false;
    ClearState();
    InitSortAtmMachine(_baleCount);
}

// Takes the attempt apart and empties its lists, so a second call in a row, as when Restart leads
// into InitSortAtmMachine, finds nothing left to do.
void SortAtmMachineController::ClearState() {
    for (auto& tag : _allBaleParents)
        if (tag) engine::Destroy(&tag->gameObject());
    _allBaleParents.clear();
    // The level's own pool goes before the shared instance; with neither, objects are only hidden.
    Game::Managers::ObjectPooler* pool = Game::Managers::ObjectPooler::Instance.Get();
    if (Game::Managers::LevelManager* level = _levelManager.Get(); level && level->ObjectPooler())
        pool = level->ObjectPooler();
    auto giveBack = [pool](engine::GameObject& obj) {
        if (pool)
            pool->DestroyObjectInScene(&obj);
        else
            obj.SetActive(false);
    };
    for (auto& ref : _AllMoneyObject) {
        MoneyObject* money = ref.Get();
        if (!money) continue;
        engine::GameObject& note = money->gameObject();
        // A note may be cleared on its way to the slot or back to its bale, and the tween would go
        // on moving it after it was given back.
        engine::tween::Kill(&note.transform());
        giveBack(note);
        money->Reset();
        if (auto* atm = note.GetComponent<AtmMoneyObject>()) {
            // Lent parts go at once, because Restart builds new bales in the same call and
            // MakePickable would take a leftover collider for the note's own. They also have to go
            // before the AtmMoneyObject that records them.
            if (atm->AddedCollider) engine::DestroyImmediate(atm->AddedCollider);
            if (atm->AddedBody)
                engine::DestroyImmediate(atm->AddedBody);
            else if (auto* own = note.GetComponent<engine::Rigidbody>())
                own->SetUseGravity(atm->BodyUsedGravity);
        }
        if (auto* body = note.GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
        Helpers::Utils::Extensions::RemoveComponentsIfExistsImmediate<AtmMoneyObject>(note);
    }
    _AllMoneyObject.clear();
    for (auto& bale : _allBaleObject)
        if (bale) giveBack(*bale);
    _allBaleObject.clear();
    _bales.clear();
    _currentHoldingMoney.Reset();
}

// Reached from the screen's delayed call or from the skip in Update; the flag lets only the first
// through, so the next mechanic is started once. Notes are given back before that start, and
// without a level only the cleanup takes place.
void SortAtmMachineController::StateDone() {
    if (_isStateDone) return;
    _isStateDone = true;
    ClearState();
    Game::Managers::LevelManager* level = _levelManager.Get();
    if (level)
        if (auto* hud = level->Hud()) hud->ShowSortAtmResetButton(false);
    if (_tutorialController) _tutorialController->DisableTutorialHand();
    if (!level) return;
    if (_userDataManager && _userDataManager->Progress)
        level->MarkTutorialDone(_userDataManager->Progress->IsSortAtmTutorialDone);
    level->StartNextMechanic();
}

// Leaves without StateDone, so no tutorial is marked as done and no next mechanic starts.
void SortAtmMachineController::OnClearScene() {
    engine::tween::Kill(this);
    ClearState();
    // A note marked for an attempt must never reach another machine with the mark on.
    if (Game::Managers::LevelManager* level = _levelManager.Get())
        for (engine::GameObject* note : level->AllMoneyObject())
            if (note) Helpers::Utils::Extensions::RemoveComponentsIfExistsImmediate<AtmMoneyObject>(*note);
}

}  // namespace Game::Controllers
