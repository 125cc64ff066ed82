#include "scenes/TavoSceneManager.h"

#include <memory>

#include "core/EventExtensionMethods.h"
#include "core/LogManager.h"
#include "core/TavoCoroutine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace SceneUtils {

std::string SceneName(TavoScene scene) {
    switch (scene) {
        case TavoScene::None:
            return "None";
        case TavoScene::Opening:
            return "Opening";
        case TavoScene::Loading:
            return "Loading";
        case TavoScene::Common:
            return "Common";
        case TavoScene::Main:
            return "Main";
        case TavoScene::Game:
            return "Game";
        case TavoScene::Map:
            return "Map";
    }
    return "None";
}

namespace {

engine::Routine LoadRoutine(TavoScene scene, std::shared_ptr<engine::AsyncOperation> prepared,
                            std::function<void()> hide) {
    engine::SceneManager& scenes = engine::Runtime::Get().scenes();
    // A prepared load goes on from what it has built, on the frames a fresh one would take.
    auto op =
        prepared && scenes.ShowWhenLoaded(prepared) ? prepared : scenes.LoadSceneAsync(SceneName(scene));
    if (!op) {
        // Unknown scene: the engine has logged it; uncover the screen rather than stay black.
        LogSystem::LogManager::LogError(TavoSceneManager::kLogName, "Cannot load " + SceneName(scene));
        if (hide) hide();
        co_return;
    }
    while (op->progress < 0.9f && !op->isDone && !op->dropped) {
        Helpers::Utils::SafeInvoke(TavoSceneManager::OnProgressChangedCallback, op->progress * 50.0f);
        co_await engine::NextFrame{};
    }
    Helpers::Utils::SafeInvoke(TavoSceneManager::OnProgressChangedCallback,
                               static_cast<float>(engine::Random::Range(90, 100)));
    while (!op->isDone && !op->dropped) co_await engine::NextFrame{};
    if (op->dropped) {
        // Unloaded before it showed: nothing to show, so uncover rather than stay black.
        if (hide) hide();
        co_return;
    }
    op->allowSceneActivation = true;
    Helpers::Utils::SafeInvoke(TavoSceneManager::OnSceneLoadCompleted, scene);
    if (hide) hide();
}

}  // namespace

void TavoSceneManager::Prepare(TavoScene scene) {
    if (scene == TavoScene::None || (_prepared && _preparedScene == scene && !_prepared->dropped)) return;
    DropPrepared(nullptr);
    engine::SceneManager& scenes = engine::Runtime::Get().scenes();
    // An unknown scene is said once, by the load that asks for it.
    if (scenes.IndexOf(SceneName(scene)) < 0) return;
    auto op = scenes.LoadSceneAsync(SceneName(scene));
    if (!op) return;
    op->allowSceneActivation = false;
    _prepared = std::move(op);
    _preparedScene = scene;
}

void TavoSceneManager::DropPrepared(const std::shared_ptr<engine::AsyncOperation>& keep) {
    // A held load that is not the one wanted would block every load queued behind it.
    if (_prepared && _prepared != keep)
        if (engine::Runtime* rt = engine::Runtime::TryGet()) rt->scenes().CancelLoad(_prepared);
    _prepared = nullptr;
    _preparedScene = TavoScene::None;
}

void TavoSceneManager::LoadScene(TavoScene scene, const SceneTransition* transition) {
    engine::Log::Info("Loading Scene => " + SceneName(scene));
    // Nothing to unload by hand here: assets go when their last holder does.
    ActiveScene = scene;
    if (scene == TavoScene::None) return;
    Helpers::Utils::SafeInvoke(OnSceneLoadStarted, scene);

    std::function<void()> hide = transition ? transition->Hide : nullptr;
    auto start = [scene, hide] {
        auto& timers = Helpers::Utils::TavoCoroutine::Instance();
        std::shared_ptr<engine::AsyncOperation> prepared;
        if (_prepared && _preparedScene == scene && !_prepared->isDone && !_prepared->dropped)
            prepared = _prepared;
        DropPrepared(prepared);
        _loading = true;
        timers.Coroutine([](TavoScene s, std::shared_ptr<engine::AsyncOperation> p,
                            std::function<void()> h) -> engine::Routine {
            co_await LoadRoutine(s, std::move(p), std::move(h));
            _loading = false;
        }(scene, prepared, hide));
    };
    if (transition && transition->Show) {
        // The scene's parts are built behind the cover's fade-in, one a frame; it still shows
        // on the frames a load started once covered would.
        Prepare(scene);
        transition->Show(start);
    } else
        start();
}

}  // namespace SceneUtils
