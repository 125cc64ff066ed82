/*
 * Runs one round of a watermark puzzle: it picks a random design, builds rows of candidate pieces
 * from its strips, and ends the round once the rows show their true pieces. A touch first records
 * a swipe direction; the row's release event then combines that direction with the row's offset
 * into a new position, starts the slide and runs the match check. Positions and flags kept on the
 * rows carry the state from one lift to the next. Solving schedules a delayed hand-over that
 * clears the rows and starts the next mechanic. Delayed callbacks hold engine::Ref handles and
 * test them, since their objects may be gone by then.
 */
#include "mechanics/fligran/FligranMachineController.h"

#include "core/LogManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Tween.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticManager.h"
#include "level/LevelImageController.h"
#include "level/LevelManager.h"
#include "level/TutorialController.h"
#include "mechanics/fligran/FiligranCatalog.h"
#include "userdata/UserProgress.h"

namespace Game::Controllers {

using Game::Audio::AudioType;
using Game::GameObjects::FiligranPieceItem;
using Game::GameObjects::ScrollViewObject;
using Game::Managers::TouchEventKind;
using Game::Rules::FiligranCatalog;
using Game::Rules::FiligranRules;
using LogSystem::LogManager;

void FligranMachineController::SetSceneReferences(SceneRefs refs) {
    _safeArea = refs.SafeArea;
    _scrollViewDefault = std::move(refs.ScrollViewDefault);
    _filigranPieceDefault = std::move(refs.FiligranPieceDefault);
    _filigranImage = refs.FiligranImage;
    _successAnimator = refs.SuccessAnimator;
    _indicatorAnimator = refs.IndicatorAnimator;
    _pieceWidth = refs.PieceWidth;
    _defaultPieceHeight = refs.DefaultPieceHeight;
    _pieceGap = refs.PieceGap;
    _rowInset = refs.RowInset;
    _rowGap = refs.RowGap;
}

void FligranMachineController::OnInstaller(engine::Container& c) {
    _levelManager = c.TryResolve<Game::Managers::LevelManager>();
    _levelImageController = c.TryResolve<LevelImageController>();
    _tutorialController = c.TryResolve<TutorialController>();
    _allScrollViewObjects.clear();
    _currentFiligranPieceItems.clear();
    // Only logged here. BuildPuzzle returns early on the same condition with no rows, and
    // FirstCheck then completes the empty puzzle, so the level still moves on.
    if (!_safeArea || !_scrollViewDefault || !_filigranPieceDefault)
        LogManager::LogError(this,
                             "The watermark panel or its templates are missing; the puzzle cannot be built");
}

void FligranMachineController::EnterState(Game::Managers::LevelManager& levelManager) {
    _levelManager = &levelManager;
    InitFiligranMachine(kColumnCount);
}

void FligranMachineController::OnTouch(TouchEventKind kind, const engine::Touch& touch) {
    switch (kind) {
        case TouchEventKind::Begin:
            OnTouchBegin();
            break;
        case TouchEventKind::Moved:
            TouchMoved();
            break;
        case TouchEventKind::SwipeLeft:
            LeftSwipe();
            break;
        case TouchEventKind::SwipeRight:
            RightSwipe();
            break;
        default:
            break;
    }
}

// Clears what the last touch left behind. Without it a plain tap would reuse the old swipe
// direction on release and play the slide sound and buzz again.
void FligranMachineController::OnTouchBegin() {
    _scrollValue = 0;
    _isScrollMoving = false;
}

void FligranMachineController::MarkTutorial() {
    if (!_levelManager) return;
    if (Helpers::UserData::UserProgress* progress = _levelManager->Progress())
        _levelManager->MarkTutorialDone(progress->IsFligranTutorialDone);
}

void FligranMachineController::LeftSwipe() {
    // Positive means towards the next column: the content moves left as the row's position grows,
    // so a left swipe counts up and a right swipe counts down. SetActiveScrollView reads the value
    // when the row is released.
    _scrollValue = 1;
    MarkTutorial();
}

void FligranMachineController::RightSwipe() {
    _scrollValue = -1;
    MarkTutorial();
}

void FligranMachineController::TutorialCompleted() {
    MarkTutorial();
}

std::shared_ptr<engine::Sprite> FligranMachineController::GetCurrentMoneyFiligranSprite() const {
    // Works from the sprite the picture holds now. StateDone leaves that picture in place, so the
    // overlay can still be looked up after the round has ended.
    engine::ui::Image* image = _filigranImage.Get();
    if (!image || !image->sprite || !_levelImageController) return nullptr;
    const std::string overlay = FiligranCatalog::OverlayName(image->sprite->name);
    return _levelImageController->GetSprite([&](const std::string& name) { return name == overlay; });
}

std::vector<int> FligranMachineController::TrueColumns() const {
    // A row with no true piece keeps -1, for example one BuildPuzzle left out. After StateDone has
    // emptied the piece list the row count stays, so each entry is then -1.
    std::vector<int> out(static_cast<size_t>(_rowCount), -1);
    for (const auto& ref : _currentFiligranPieceItems)
        if (const FiligranPieceItem* p = ref.Get(); p && p->IsTruePiece && p->FiligranRowId < _rowCount)
            out[static_cast<size_t>(p->FiligranRowId)] = p->FiligranColumnId;
    return out;
}

void FligranMachineController::InitFiligranMachine(int columnCount) {
    // These resets must come before anything below: StateDone and FirstCheck return at once while
    // _isStateDone is set, and Complete also does nothing while _isCompleted is set.
    _isScrollMoving = false;
    _isCompleted = false;
    _isStateDone = false;
    _slides = 0;
    if (Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(AudioType::PaintAmbience, true, 0.0f, 1.0f);

    std::shared_ptr<engine::Sprite> design = _levelImageController
                                                 ? _levelImageController->GetRandom([](const std::string& n) {
                                                       return FiligranCatalog::IsDesign(n);
                                                   })
                                                 : nullptr;
    const std::optional<int> k = design ? FiligranCatalog::DesignId(design->name) : std::nullopt;
    if (!k) {
        LogManager::LogError(
            this, "The sprite catalogue holds no watermark design; the watermark state is skipped");
        // StateDone goes through a zero-second delayed call and not a direct one, so the next
        // mechanic is not started from inside this controller's own EnterState.
        engine::Ref<FligranMachineController> self = this;
        engine::tween::DelayedCall(
            0.0f,
            [self] {
                if (self) self->StateDone();
            },
            this);
        return;
    }
    _designName = FiligranCatalog::DesignName(*k);
    if (engine::ui::Image* image = _filigranImage.Get())
        image->sprite =
            _levelImageController->GetSprite([this](const std::string& n) { return n == _designName; });

    const int design_k = *k;
    // The count is enough to build from, because a row's index doubles as its strip number: row 0
    // takes strip 0, and so on up to rows - 1.
    const int rows = _levelImageController->GetCount(
        [design_k](const std::string& n) { return FiligranCatalog::IsStripOf(n, design_k); });
    if (rows == 0)
        LogManager::LogWarning(this, _designName + " has no strips; the puzzle is solved as it stands");
    BuildPuzzle(rows, columnCount, design_k);

    // The handlers go onto rows that BuildPuzzle has just created, so a row carries one handler
    // and a release is processed once. Subscribing before the build would attach to nothing.
    engine::Ref<FligranMachineController> self = this;
    for (auto& ref : _allScrollViewObjects)
        if (ScrollViewObject* row = ref.Get())
            row->OnPointerExitEvent +=
                engine::Delegate<ScrollViewObject*>([self](ScrollViewObject* released) {
                    if (self) self->SetActiveScrollView(released);
                });
    engine::tween::DelayedCall(
        kFirstCheckDelay,
        [self] {
            if (self) self->FirstCheck();
        },
        this);
}

void FligranMachineController::BuildPuzzle(int rows, int columns, int design) {
    // A state left without finishing (the scene cleared) may have left its rows behind.
    if (engine::ui::RectTransform* area = _safeArea.Get())
        for (engine::Transform* child : area->transform().children()) engine::Destroy(&child->gameObject());
    _allScrollViewObjects.clear();
    _currentFiligranPieceItems.clear();
    _rowCount = rows;
    _columnCount = columns;
    // Both lists are already empty here, so leaving early gives a puzzle without rows, which
    // FirstCheck completes.
    engine::ui::RectTransform* area = _safeArea.Get();
    if (!area || !_scrollViewDefault || !_filigranPieceDefault || !_levelImageController) return;

    // Every strip of a design has the same shape: the first one sets the rows' height.
    std::shared_ptr<engine::Sprite> first = _levelImageController->GetSprite(
        [design](const std::string& n) { return FiligranCatalog::IsTruePiece(n, design, 0); });
    // Scales the strip to the piece width and keeps its proportions; rect.z is the width and
    // rect.w the height. A 1200 by 300 strip at piece width 600 gives 600 * 300 / 1200 = 150. With
    // an inset of 6 the row is 162 high, and a gap of 8 makes the step 170.
    const float pieceHeight =
        first && first->rect.z > 0.0f ? _pieceWidth * first->rect.w / first->rect.z : _defaultPieceHeight;
    const float rowHeight = pieceHeight + 2.0f * _rowInset;
    const float rowStep = rowHeight + _rowGap;

    for (int i = 0; i < rows; ++i) {
        engine::GameObject* rowObject = engine::Instantiate(_scrollViewDefault, &area->transform());
        rowObject->SetActive(true);
        ScrollViewObject* row = rowObject->GetComponent<ScrollViewObject>();
        if (!row || !row->Content) {
            LogManager::LogError(
                this, "The row template has no scroll view; row " + std::to_string(i) + " is left out");
            // The row joins neither list, so it cannot block completion, yet _rowCount still
            // includes it and the later rows keep their own strip numbers and places.
            engine::Destroy(rowObject);
            continue;
        }
        row->ScrollViewId = i;
        row->PreviousScrollValue = 0;
        row->PreviousScrollBarValue = 0.0f;
        row->IsRightPlace = false;
        if (auto* rt = rowObject->GetComponent<engine::ui::RectTransform>()) {
            rt->SetSizeDelta({_pieceWidth + 2.0f * _rowInset, rowHeight});
            // Centres the stack on the container's anchor with row 0 at the highest y. Three rows
            // with a step of 170 sit at 170, 0 and -170.
            rt->SetAnchoredPosition(
                {0.0f, (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(i)) * rowStep});
        }
        row->Content->SetSizeDelta({_pieceWidth, pieceHeight});

        // The column of the true piece. It has to stay below columns, or no piece in the row would
        // be flagged true and the row could never be solved.
        const int t = engine::Random::Range(0, columns);
        for (int j = 0; j < columns; ++j) {
            engine::GameObject* pieceObject =
                engine::Instantiate(_filigranPieceDefault, &row->Content->transform());
            pieceObject->SetActive(true);
            FiligranPieceItem* piece = pieceObject->GetComponent<FiligranPieceItem>();
            if (!piece) piece = pieceObject->AddComponent<FiligranPieceItem>();
            piece->FiligranColumnId = j;
            piece->FiligranRowId = i;
            // The match check reads this flag and never the picture, so the sprite chosen below
            // has to follow the same j == t test.
            piece->IsTruePiece = j == t;
            std::shared_ptr<engine::Sprite> sprite =
                j == t ? _levelImageController->GetSprite([design, i](const std::string& n) {
                    return FiligranCatalog::IsTruePiece(n, design, i);
                })
                       : _levelImageController->GetRandom([design, i](const std::string& n) {
                             return FiligranCatalog::IsOtherPiece(n, design, i);
                         });
            if (auto* image = pieceObject->GetComponent<engine::ui::Image>())
                image->sprite = std::move(sprite);
            if (auto* rt = pieceObject->GetComponent<engine::ui::RectTransform>())
                rt->SetSizeDelta({_pieceWidth, pieceHeight});
            _currentFiligranPieceItems.emplace_back(piece);
        }
        // The spacing is piece width plus gap, 660 with the default sizes, and ScrollBarValue and
        // SetScrollBarValue both convert with it. The ring is therefore set up before the row is
        // positioned, and after the pieces exist, since fewer than two pieces make
        // SetScrollBarValue do nothing.
        if (engine::ui::InfiniteScroll* ring = row->Ring.Get())
            ring->Initialize(row->Content.Get(), _pieceWidth + _pieceGap);
        // The row opens on column 0 wherever its true piece is, so a row whose t came out as 0
        // starts in the right place.
        row->SetScrollBarValue(0.0f);
        _allScrollViewObjects.emplace_back(row);
    }
}

bool FligranMachineController::TutorialHandShown() const {
    const TutorialController* tutorial = _tutorialController.Get();
    return tutorial && tutorial->IsHandShown();
}

bool FligranMachineController::IsStartHintShown() const {
    const engine::Animator* indicator = _indicatorAnimator.Get();
    return indicator && indicator->gameObject().activeInHierarchy();
}

void FligranMachineController::Update() {
    // The start hint and the tutorial's hand are the same picture in the same place: one hand.
    if (engine::Animator* indicator = _indicatorAnimator.Get();
        indicator && indicator->gameObject().activeSelf() && TutorialHandShown())
        indicator->gameObject().SetActive(false);
}

void FligranMachineController::FirstCheck() {
    if (_isStateDone) return;
    // On a first visit the tutorial's hand teaches the swipe, so the start hint stays away.
    const Helpers::UserData::UserProgress* progress = _levelManager ? _levelManager->Progress() : nullptr;
    // With no progress record nothing counts as pending, so the start hint is shown unless the
    // tutorial's hand is already up.
    const bool tutorialPending = progress && !progress->IsFligranTutorialDone;
    if (engine::Animator* indicator = _indicatorAnimator.Get();
        indicator && !tutorialPending && !TutorialHandShown()) {
        indicator->gameObject().SetActive(true);
        indicator->SetTrigger("PlaySuccess");
        // The hint's object is held by a Ref, so the timer does nothing if it was destroyed in the
        // meantime.
        engine::Ref<engine::GameObject> shown = &indicator->gameObject();
        engine::tween::DelayedCall(
            kHintSeconds,
            [shown] {
                if (shown) shown->SetActive(false);
            },
            this);
    }
    // Marks the rows that already open on their true piece. Without this pass such a row would
    // stay wrong until the player touched it, and a puzzle dealt fully solved would never finish.
    for (auto& ref : _allScrollViewObjects)
        if (ScrollViewObject* row = ref.Get()) CheckMatchCompleted(0, row->ScrollViewId, row, nullptr);
    // No row means no release event and no match check, so completion has to be started here.
    if (_allScrollViewObjects.empty()) Complete();
}

void FligranMachineController::SetActiveScrollView(ScrollViewObject* row) {
    // Releases after the puzzle is solved (or of a row from an earlier round) change nothing.
    if (!row || _isCompleted || _isStateDone) return;
    bool moved = false;
    // Works out the new logical position from the old one, the distance dragged since the last
    // settle and the swipe direction. The result is unbounded and may run past the last column.
    const int p =
        FiligranRules::PositionAfterLift(row->PreviousScrollValue, row->ScrollBarValue(),
                                         row->PreviousScrollBarValue, _scrollValue, _columnCount, moved);
    // Only ever raised here; OnTouchBegin lowers it for the next touch. SlideContent reads it to
    // decide on sound and buzz, so a lift that moved nothing stays silent.
    if (moved) _isScrollMoving = true;
    if (p != row->PreviousScrollValue) ++_slides;
    row->PreviousScrollValue = p;
    SlideContent(p, *row);
    // Holds the release offset for now; the slide's completion replaces it with the exact target,
    // the reference point for the next drag.
    row->PreviousScrollBarValue = row->ScrollBarValue();
}

void FligranMachineController::SlideContent(int scrollValue, ScrollViewObject& row) {
    const int n = row.PieceCount();
    // Turns a position into a scroll-bar value, where n pieces span n - 1 steps. Position 7 with
    // five pieces gives 7 / 4 = 1.75, beyond 1 because the row has wrapped round. With a single
    // piece the target is 0, which also avoids dividing by zero.
    const float target = n > 1 ? static_cast<float>(scrollValue) / static_cast<float>(n - 1) : 0.0f;
    if (_isScrollMoving)
        if (Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
            audio->Play(AudioType::PuzzleSlide, false, 0.0f, 1.0f);
    // Stops an earlier slide of this row first, so two tweens do not write its position at the
    // same time.
    engine::tween::Kill(&row);
    engine::Ref<ScrollViewObject> rowRef = &row;
    // Copied now because a new touch may clear _isScrollMoving before the slide ends.
    const bool buzz = _isScrollMoving;
    engine::tween::Float(
        row.ScrollBarValue(), target, kSlideSeconds,
        [rowRef](float v) {
            if (rowRef) rowRef->SetScrollBarValue(v);
        },
        &row)
        .SetEase(engine::Ease::Linear)
        .OnComplete([rowRef, target, buzz] {
            ScrollViewObject* r = rowRef.Get();
            if (!r) return;
            // Writes the exact target again so that the stored value and the row's real offset
            // agree and no rounding error builds up over many slides.
            r->SetScrollBarValue(target);
            r->PreviousScrollBarValue = target;
            if (buzz) Game::Managers::HapticManager::LightImpact(0.0f, true);
        });
    // The slide itself brings the shown piece to the centre, so the check needs no content.
    CheckMatchCompleted(scrollValue, row.ScrollViewId, &row, nullptr);
}

void FligranMachineController::CheckMatchCompleted(int scrollIndex, int scrollViewId, ScrollViewObject* row,
                                                   engine::ui::RectTransform* content) {
    if (_isCompleted) return;
    // Folds the unbounded position back into a column: position 7 with five columns shows column
    // 2.
    const int s = FiligranRules::ShownColumn(scrollIndex, _columnCount);
    FiligranPieceItem* piece = nullptr;
    for (auto& ref : _currentFiligranPieceItems)
        if (FiligranPieceItem* p = ref.Get();
            p && p->FiligranColumnId == s && p->FiligranRowId == scrollViewId) {
            piece = p;
            break;
        }
    if (!piece) {
        LogManager::Log(this, "null cj-heckk");
        return;
    }
    if (content) {
        glm::vec2 at = content->anchoredPosition();
        at.x = -piece->gameObject().GetComponent<engine::ui::RectTransform>()->anchoredPosition().x;
        content->SetAnchoredPosition(at);
    }
    if (!row) {
        LogManager::LogError(this, "scvo is null");
        return;
    }
    // Set again on each check, so a row that was right turns wrong when the player swipes it away.
    // The round completes only when no living row is still marked wrong.
    row->IsRightPlace = piece->IsTruePiece;
    for (auto& ref : _allScrollViewObjects)
        if (ScrollViewObject* r = ref.Get(); r && !r->IsRightPlace) return;
    Complete();
}

void FligranMachineController::Complete() {
    // Two rows released in one frame, or a release while the last slide runs, both land here.
    if (_isCompleted || _isStateDone) return;
    _isCompleted = true;
    LogManager::Log(this, "State Completed");
    // The rows stay visible until StateDone, so their images stop taking raycasts to keep new
    // presses off them during the delay. The selection frame is hidden as well, since a row may
    // still be held.
    for (auto& ref : _allScrollViewObjects) {
        ScrollViewObject* row = ref.Get();
        if (!row) continue;
        if (auto* image = row->gameObject().GetComponent<engine::ui::Image>()) image->raycastTarget = false;
        if (row->transform().childCount() > 0)
            if (auto* image = row->transform().GetChild(0)->gameObject().GetComponent<engine::ui::Image>())
                image->raycastTarget = false;
        if (engine::GameObject* selection = row->Selection.Get()) selection->SetActive(false);
    }
    Game::Managers::HapticManager::HeavyImpact();
    if (engine::Animator* success = _successAnimator.Get()) {
        success->gameObject().SetActive(true);
        success->SetTrigger("PlaySuccess");
    }
    if (_levelManager) _levelManager->LevelState = System::LevelStates::OnWaiting;
    if (Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Play(AudioType::FligranConfirm, false, 0.0f, 1.0f);
    Game::Managers::HapticManager::LightImpact(2.0f, false);
    engine::Ref<FligranMachineController> self = this;
    // Leaves the success animation and sounds time to play before StateDone removes the rows.
    engine::tween::DelayedCall(
        kStateDoneDelay,
        [self] {
            if (self) self->StateDone();
        },
        this);
}

void FligranMachineController::StateDone() {
    if (_isStateDone) return;
    // Set before the clean-up, so a second delayed call cannot start another mechanic.
    _isStateDone = true;
    if (engine::ui::RectTransform* area = _safeArea.Get())
        for (engine::Transform* child : area->transform().children()) engine::Destroy(&child->gameObject());
    _allScrollViewObjects.clear();
    _currentFiligranPieceItems.clear();
    if (engine::Animator* success = _successAnimator.Get()) success->gameObject().SetActive(false);
    if (Game::Audio::AudioManager* audio = _levelManager ? _levelManager->AudioManager() : nullptr)
        audio->Stop(AudioType::PaintAmbience, 0.0f);
    // Also covers a round that ended without a swipe, such as one dealt solved or skipped for lack
    // of a design.
    MarkTutorial();
    // Comes last: if the next mechanic enters this controller again, EnterState builds a new
    // round, and any clean-up after this call would wipe it.
    if (_levelManager) _levelManager->StartNextMechanic();
}

}  // namespace Game::Controllers
