/*
 * Runs a table where a stack of notes is sorted by swiping: entering the state builds a small
 * bale, roughens it, and hands its notes to a list whose last entry is the top. A swipe takes the
 * topmost note not yet marked as separated, moves it to one end, scores the choice and schedules a
 * delayed check. The check moves the level on once no unseparated note is left. Since checks run
 * later, each carries the session number it was made in, and a new table or a cleared scene raises
 * that number so that older checks do nothing.
 */
#include "mechanics/separate/SeparateMoneyController.h"

#include "core/LogManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/core/Tween.h"
#include "engine/render/MeshRenderer.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "level/GameHud.h"
#include "level/LevelImageController.h"
#include "level/LevelManager.h"
#include "level/MoneyObject.h"
#include "model/LevelData.h"
#include "sdk/Haptics.h"

namespace Game::Controllers {

using Game::Audio::AudioType;
using Game::GameObjects::MoneyObject;
using LogSystem::LogManager;

namespace {

// Null covers both a note whose object is gone and one without the component, so callers need a
// single test.
MoneyObject* MoneyOf(const engine::Ref<engine::GameObject>& note) {
    engine::GameObject* obj = note.Get();
    return obj ? obj->GetComponent<MoneyObject>() : nullptr;
}

/// A note's size along its own axis, times its own scale on that axis.
float SizeOf(engine::GameObject* note, int axis) {
    // A missing note, filter or mesh gives 0, which later turns into no sideways shift rather than
    // an error.
    if (!note) return 0.0f;
    auto* filter = note->GetComponent<engine::MeshFilter>();
    if (!filter || !filter->mesh()) return 0.0f;
    return filter->mesh()->bounds().size()[axis] * note->transform().localScale()[axis];
}

}  // namespace

void SeparateMoneyController::SetScenePoints(engine::Transform* createPoint, engine::Transform* leftEndPoint,
                                             engine::Transform* rightEndPoint) {
    _createPoint = createPoint;
    _leftEndPoint = leftEndPoint;
    _rightEndPoint = rightEndPoint;
}

void SeparateMoneyController::OnInstaller(engine::Container& c) {
    _levelManager = c.TryResolve<Game::Managers::LevelManager>();
    _levelImageController = c.TryResolve<LevelImageController>();
    // Only a log, not a stop: Swipe tests the end again, and a note without one is still scored
    // and marked as separated, so the state can finish.
    if (!_leftEndPoint || !_rightEndPoint)
        LogManager::LogError(this,
                             "An end point of the separation table is missing; notes stay on the table");
}

glm::vec3 SeparateMoneyController::GetBaleCreatePoint() const {
    return _createPoint ? _createPoint->position() : transform().position();
}

void SeparateMoneyController::EnterState(Game::Managers::LevelManager& lm) {
    _levelManager = &lm;
    // The bale has to be built first, because the next call reads the bale and the note list from
    // the level manager. The extra share is added in points: a level at 20 percent asks for 30.
    lm.CreateSmallBale(kNoteCount, GetBaleCreatePoint(), lm.BadMoneyPercentage() + kExtraBadPercentage,
                       {0.0f, -90.0f, 90.0f});
    InitSeparationMachine(lm.BaleObject(), lm.AllMoneyObject());
}

// Looks in the cache first, then in the level's image catalogue, and loads the PNG only when both
// fail. For "a/b/note.png" the stem is "note"; a path without a slash also works, as npos + 1
// wraps to 0 and the whole string is kept.
std::shared_ptr<engine::Sprite> SeparateMoneyController::NoteSprite(const std::string& imagePath) {
    if (imagePath.empty()) return nullptr;
    if (auto it = _noteSprites.find(imagePath); it != _noteSprites.end()) return it->second;
    // The catalogue names a sprite by the picture's file stem.
    std::string stem = imagePath.substr(imagePath.find_last_of('/') + 1);
    stem = stem.substr(0, stem.find_last_of('.'));
    std::shared_ptr<engine::Sprite> sprite;
    if (_levelImageController)
        sprite = _levelImageController->GetSprite([&stem](const std::string& n) { return n == stem; });
    if (!sprite)
        if (auto texture = engine::Texture::LoadPng(engine::Assets::Path(imagePath))) {
            sprite = std::make_shared<engine::Sprite>();
            sprite->name = stem;
            sprite->texture = texture;
            sprite->rect = {0.0f, 0.0f, static_cast<float>(texture->width()),
                            static_cast<float>(texture->height())};
        }
    if (!sprite) LogManager::LogWarning(this, "No picture for " + imagePath);
    // A failed lookup is cached as null too, so a missing picture is searched for and warned about
    // once per path.
    _noteSprites[imagePath] = sprite;
    return sprite;
}

void SeparateMoneyController::InitSeparationMachine(
    engine::Transform* baleObject, const std::vector<engine::GameObject*>& allMoneyObjectList) {
    // Raised before anything else, so a check still waiting from an earlier table no longer
    // matches and cannot end this one.
    ++_session;
    _isStateDone = false;
    Game::Managers::LevelManager* lm = _levelManager.Get();
    if (Game::Audio::AudioManager* audio = lm ? lm->AudioManager() : nullptr)
        audio->Play(AudioType::PaintAmbience, false, 0.0f, 1.0f);

    _baleObject = baleObject;
    _allMoney.clear();
    for (engine::GameObject* note : allMoneyObjectList)
        if (note) _allMoney.emplace_back(note);
    // One note's size stands for the whole stack. With fewer than two notes both sizes are 0, and
    // the loop below then only turns the note without shifting it.
    engine::GameObject* second = _allMoney.size() > 1 ? _allMoney[1].Get() : nullptr;
    _moneyXScale = SizeOf(second, 0);
    _moneyZScale = SizeOf(second, 2);
    _remainMoney = static_cast<int>(_allMoney.size());
    _rightCount = _wrongCount = 0;
    _sentLeft = _sentRight = 0;

    if (baleObject) {
        // Only the x angle is forced to 90 degrees; the other two are written back as they were
        // read.
        const glm::vec3 e = baleObject->eulerAngles();
        baleObject->SetEulerAngles({90.0f, e.y, e.z});
    }
    // A hand-made stack is never square.
    for (auto& ref : _allMoney) {
        engine::Transform& t = ref->transform();
        // The shift scales with the note: one 2 units wide moves by at most 0.08 either way along
        // x, one 1 unit deep by at most 0.02 along z. The height is left alone so the stacking
        // order stays intact.
        const float dx = engine::Random::Range(-0.04f * _moneyXScale, 0.04f * _moneyXScale);
        const float dz = engine::Random::Range(-0.02f * _moneyZScale, 0.02f * _moneyZScale);
        const int h = engine::Random::Range(-2, 2);
        t.SetLocalPosition(t.localPosition() + glm::vec3(dx, 0.0f, dz));
        glm::vec3 euler = t.localEulerAngles();
        euler.y += static_cast<float>(h);
        t.SetLocalEulerAngles(euler);
    }

    if (Game::Views::GameHud* hud = lm ? lm->Hud() : nullptr) {
        const System::LevelData* level = lm->CurrentLevelData.get();
        const System::MoneyData* kind = level ? level->MoneyData.get() : nullptr;
        hud->SetSeparateMoneyImage(kind ? NoteSprite(kind->ColoredImage) : nullptr);
        hud->DisableWrongImage();
        hud->DisableCheckImages();
    }
    if (_allMoney.empty()) {
        LogManager::LogError(this, "The separation table got no notes; its state is skipped");
        // Without notes no swipe could ever schedule the end, so it is scheduled here. Going
        // through a delayed call keeps the change of mechanic out of the state's own entry.
        engine::Ref<SeparateMoneyController> self = this;
        const unsigned session = _session;
        engine::tween::DelayedCall(
            0.0f,
            [self, session] {
                if (self) self->StateDone(session);
            },
            this);
    }
}

void SeparateMoneyController::OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch&) {
    using Game::Managers::TouchEventKind;
    if (kind == TouchEventKind::SwipeRight)
        SwipeRight();
    else if (kind == TouchEventKind::SwipeLeft)
        SwipeLeft();
}

// Walks from the back of the list, where the top of the stack is. Separated notes stay in the
// list, so it is the flag, not the list's length, that moves the top down: after three swipes on
// ten notes, index 6 is returned.
MoneyObject* SeparateMoneyController::TopNote() const {
    for (auto it = _allMoney.rbegin(); it != _allMoney.rend(); ++it)
        if (MoneyObject* money = MoneyOf(*it); money && !money->Separated) return money;
    return nullptr;
}

int SeparateMoneyController::RemainingNotes() const {
    int left = 0;
    for (const auto& note : _allMoney)
        if (MoneyObject* money = MoneyOf(note); money && !money->Separated) ++left;
    return left;
}

// Plays one decision through: pick the note, send it off, mark it, score it, schedule the check.
// The note is chosen before it is marked, and marked before the check is scheduled, so the count
// of what is left is right by then.
void SeparateMoneyController::Swipe(SeparationSide side) {
    Game::Managers::LevelManager* lm = _levelManager.Get();
    if (lm) lm->SeparateStateDone();
    MoneyObject* money = TopNote();
    if (!money || _isStateDone) return;

    engine::Transform& t = money->transform();
    const bool left = side == SeparationSide::Left;
    engine::Transform* end = (left ? _leftEndPoint : _rightEndPoint).Get();
    engine::Transform* other = (left ? _rightEndPoint : _leftEndPoint).Get();
    // A reference, so the increment further down reaches the chosen side's own counter. It is read
    // before that increment: the first note lands at the end point, the third 0.024 above it.
    int& pile = left ? _sentLeft : _sentRight;
    if (end) {
        // Each note lands on the one sent there before it, so both ends read as piles.
        const glm::vec3 target = end->position() + glm::vec3(0.0f, 0.012f * static_cast<float>(pile), 0.0f);
        engine::tween::Move(t, target, kMoveSeconds);
        const glm::vec3 euler = t.localEulerAngles();
        const float turn = other ? other->localEulerAngles().z : euler.y;
        engine::tween::LocalRotate(t, {euler.x, turn, euler.z}, kMoveSeconds);
    }
    ++pile;
    // Set at once, not on arrival, so a quick second swipe takes the next note while this one is
    // still moving.
    money->Separated = true;

    Game::Audio::AudioManager* audio = lm ? lm->AudioManager() : nullptr;
    Game::Views::GameHud* hud = lm ? lm->Hud() : nullptr;
    if (IsRightSeparation(money->IsBadMoney, side)) {
        ++_rightCount;
        LogManager::Log(this, "true separation");
        if (hud) hud->RightSeparation();
        if (audio) audio->Play(AudioType::Approved, false, 0.0f, 1.0f);
        Game::Managers::HapticManager::MediumImpact();
    } else {
        ++_wrongCount;
        LogManager::Log(this, "false separation");
        if (hud) hud->WrongSeparation();
        if (audio) audio->Play(AudioType::Detected, false, 0.0f, 1.0f);
        // A player who turned vibration off is not buzzed for a mistake either.
        if (Game::Managers::HapticManager::enabled()) sdk::Haptics::Get().Haptic(sdk::HapticType::Failure);
    }
    CheckStateCompleted();
}

// Called after every scored swipe, not just the last one; whether the table is finished is decided
// in StateDone when the delay is over.
void SeparateMoneyController::CheckStateCompleted() {
    Game::Managers::LevelManager* lm = _levelManager.Get();
    if (Game::Audio::AudioManager* audio = lm ? lm->AudioManager() : nullptr)
        audio->Play(AudioType::MoneyControl_MoneySound, false, 0.0f, 1.0f);
    if (lm) lm->SeparateStateDone();
    engine::Ref<SeparateMoneyController> self = this;
    // Copied by value now, so the callback compares the session it was made in with the current
    // one. A call made in session 1 is dropped after a clear has raised the number to 2.
    const unsigned session = _session;
    engine::tween::DelayedCall(
        kStateDoneDelay,
        [self, session] {
            if (self) self->StateDone(session);
        },
        this);
}

void SeparateMoneyController::StateDone(unsigned session) {
    // Runs of an earlier table, or after the state has moved on, leave the next machine alone:
    // the colour machine plays this same ambience.
    Game::Managers::LevelManager* lm = _levelManager.Get();
    if (!lm || session != _session || lm->LevelState != State()) return;
    if (Game::Audio::AudioManager* audio = lm->AudioManager();
        audio && audio->IsPlaying(AudioType::PaintAmbience))
        audio->Stop(AudioType::PaintAmbience, 0.0f);
    // Quick swipes can leave several checks waiting that all find the table empty; the flag lets
    // one of them start the next mechanic.
    if (_isStateDone || RemainingNotes() > 0) return;
    _isStateDone = true;
    lm->StartNextMechanic();
}

void SeparateMoneyController::OnClearScene() {
    // Makes the checks still waiting stale before the notes go; with an empty list they would
    // otherwise count nothing left and take the table for finished.
    ++_session;
    _allMoney.clear();
    _baleObject.Reset();
}

}  // namespace Game::Controllers
