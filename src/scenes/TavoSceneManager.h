#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/Scene.h"
#include "scenes/TavoScene.h"

namespace SceneUtils {

/// A full-screen cover to load a scene behind: Show calls back once the screen is covered;
/// Hide uncovers it. Adapts the transition canvas (or a test double) without depending on it.
struct SceneTransition {
    std::function<void(std::function<void()> onCovered)> Show;
    std::function<void()> Hide;

    /// Wraps any canvas with Show(callback) and Hide(callback).
    template <typename Canvas>
    static SceneTransition Of(Canvas& canvas) {
        Canvas* c = &canvas;
        return {[c](std::function<void()> onCovered) { c->Show(std::move(onCovered)); },
                [c] { c->Hide(nullptr); }};
    }
};

/// The one way the game changes scenes after start-up.
class TavoSceneManager {
public:
    static constexpr const char* kLogName = "SceneUtils.TavoSceneManager";

    /// The scene most recently requested.
    static inline TavoScene ActiveScene = TavoScene::None;
    static inline engine::Multicast<TavoScene> OnSceneLoadStarted;
    static inline engine::Multicast<TavoScene> OnSceneLoadCompleted;
    /// Load progress in percent.
    static inline engine::Multicast<float> OnProgressChangedCallback;

    /// Loads `scene` in place of every loaded scene, behind `transition` when one is given.
    /// None is only recorded as active. The load runs on the shared timer service.
    static void LoadScene(TavoScene scene, const SceneTransition* transition = nullptr);
    template <typename Canvas>
    requires(!std::is_same_v<Canvas, const SceneTransition> &&
             !std::is_same_v<Canvas, SceneTransition>) static void LoadScene(TavoScene scene,
                                                                             Canvas* transitionCanvas) {
        if (!transitionCanvas) return LoadScene(scene, static_cast<const SceneTransition*>(nullptr));
        const SceneTransition t = SceneTransition::Of(*transitionCanvas);
        LoadScene(scene, &t);
    }
    /// Starts building `scene` behind the scene on screen, a part a frame, so that a LoadScene of
    /// it later shows at once, on the frame a fresh load would. A load of another scene drops it.
    static void Prepare(TavoScene scene);
    /// The run's transition cover once one exists (the transition canvas); null loads uncovered.
    static inline const SceneTransition* AppTransition = nullptr;
    /// A load is between its start and its completion.
    static bool IsLoading() { return _loading; }

private:
    static inline bool _loading = false;
    static inline TavoScene _preparedScene = TavoScene::None;
    static inline std::shared_ptr<engine::AsyncOperation> _prepared;
    /// Forgets the prepared load, cancelling it unless it is `keep`.
    static void DropPrepared(const std::shared_ptr<engine::AsyncOperation>& keep);
};

}  // namespace SceneUtils
