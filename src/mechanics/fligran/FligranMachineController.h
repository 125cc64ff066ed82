#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Container.h"
#include "engine/core/Prefab.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "level/MechanicController.h"
#include "mechanics/fligran/FiligranPieceItem.h"
#include "mechanics/fligran/ScrollViewObject.h"

namespace engine {
class Animator;
}
namespace engine::ui {
class Image;
}
namespace Game::Controllers {
class LevelImageController;
class TutorialController;
}  // namespace Game::Controllers

namespace Game::Controllers {

/// The watermark machine: a watermark picture above its strips, each strip a row scrolling
/// sideways through five candidate pieces. The player swipes every row to its true piece; the
/// machine confirms and hands over. The chosen watermark is also the overlay the level's cutter
/// notes carry.
class FligranMachineController : public MechanicController {
public:
    static constexpr const char* kLogName = "Game.Controllers.FligranMachineController";
    static constexpr int kColumnCount = 5;
    static constexpr float kFirstCheckDelay = 0.2f;
    static constexpr float kHintSeconds = 2.0f;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kStateDoneDelay = 2.4f;

    /// Authored scene references: the rows' container, the row and piece templates (a row
    /// template sets its ScrollViewObject's Scroll, Content and Ring), the picture and both
    /// animators (trigger "PlaySuccess"), and the sizes: a piece is `PieceWidth` wide and as tall
    /// as its strip's picture makes it; a row frames it with `RowInset` on every side.
    struct SceneRefs {
        engine::ui::RectTransform* SafeArea = nullptr;
        engine::Prefab ScrollViewDefault;
        engine::Prefab FiligranPieceDefault;
        engine::ui::Image* FiligranImage = nullptr;
        engine::Animator* SuccessAnimator = nullptr;
        engine::Animator* IndicatorAnimator = nullptr;
        float PieceWidth = 600.0f;
        /// Height of a piece whose strip has no picture.
        float DefaultPieceHeight = 150.0f;
        /// Empty space between neighbouring pieces as a row slides.
        float PieceGap = 60.0f;
        float RowInset = 6.0f;
        float RowGap = 8.0f;
    };
    void SetSceneReferences(SceneRefs refs);

    void OnInstaller(engine::Container& container) override;

    System::LevelStates State() const override { return System::LevelStates::OnFiligranMachineState; }
    void EnterState(Game::Managers::LevelManager& levelManager) override;
    void OnTouch(Game::Managers::TouchEventKind kind, const engine::Touch& touch) override;
    void Update() override;

    void InitFiligranMachine(int columnCount);
    void OnTouchBegin();
    void LeftSwipe();
    void RightSwipe();
    void TutorialCompleted();
    void TouchMoved() {}
    /// The row handler: a press on `row` was released.
    void SetActiveScrollView(Game::GameObjects::ScrollViewObject* row);

    /// The overlay of the watermark last shown ("money_" + its name), or null.
    std::shared_ptr<engine::Sprite> GetCurrentMoneyFiligranSprite() const;

    const std::vector<engine::Ref<Game::GameObjects::ScrollViewObject>>& Rows() const {
        return _allScrollViewObjects;
    }
    const std::vector<engine::Ref<Game::GameObjects::FiligranPieceItem>>& Pieces() const {
        return _currentFiligranPieceItems;
    }
    int RowCount() const { return _rowCount; }
    int ColumnCount() const { return _columnCount; }
    /// The true piece's column of every row, in row order.
    std::vector<int> TrueColumns() const;
    /// The design shown ("fligran_k"), empty before the first initialisation.
    const std::string& DesignName() const { return _designName; }
    bool IsCompleted() const { return _isCompleted; }
    bool IsStateDone() const { return _isStateDone; }
    /// Lifts that moved a row, this state.
    int Slides() const { return _slides; }
    /// The machine's own start hint (its swiping hand) is on screen.
    bool IsStartHintShown() const;

private:
    void BuildPuzzle(int rows, int columns, int design);
    void FirstCheck();
    void SlideContent(int scrollValue, Game::GameObjects::ScrollViewObject& row);
    void CheckMatchCompleted(int scrollIndex, int scrollViewId, Game::GameObjects::ScrollViewObject* row,
                             engine::ui::RectTransform* content);
    void Complete();
    void StateDone();
    void MarkTutorial();
    bool TutorialHandShown() const;

    engine::Ref<engine::ui::RectTransform> _safeArea;
    engine::Prefab _scrollViewDefault;
    engine::Prefab _filigranPieceDefault;
    engine::Ref<engine::ui::Image> _filigranImage;
    engine::Ref<engine::Animator> _successAnimator;
    engine::Ref<engine::Animator> _indicatorAnimator;
    float _pieceWidth = 600.0f;
    float _defaultPieceHeight = 150.0f;
    float _pieceGap = 60.0f;
    float _rowInset = 6.0f;
    float _rowGap = 8.0f;

    std::vector<engine::Ref<Game::GameObjects::ScrollViewObject>> _allScrollViewObjects;
    std::vector<engine::Ref<Game::GameObjects::FiligranPieceItem>> _currentFiligranPieceItems;
    int _rowCount = 0;
    int _columnCount = 0;
    bool _isScrollMoving = false;
    int _scrollValue = 0;
    /// The puzzle has been solved; later checks and releases change nothing.
    bool _isCompleted = false;
    bool _isStateDone = true;
    int _slides = 0;
    std::string _designName;

    engine::Ref<Game::Managers::LevelManager> _levelManager;
    LevelImageController* _levelImageController = nullptr;
    engine::Ref<TutorialController> _tutorialController;
};

}  // namespace Game::Controllers
