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

engine::Routine LoadRoutine(TavoScene scene, std::function<void()> hide) {
    auto op = engine::Runtime::Get().scenes().LoadSceneAsync(SceneName(scene));
    if (!op) {
        // Unknown scene: the engine has logged it; uncover the screen rather than stay black.
        LogSystem::LogManager::LogError(TavoSceneManager::kLogName, "Cannot load " + SceneName(scene));
        if (hide) hide();
        co_return;
    }
    while (op->progress < 0.9f && !op->isDone) {
        Helpers::Utils::SafeInvoke(TavoSceneManager::OnProgressChangedCallback, op->progress * 50.0f);
        co_await engine::NextFrame{};
    }
    Helpers::Utils::SafeInvoke(TavoSceneManager::OnProgressChangedCallback,
                               static_cast<float>(engine::Random::Range(90, 100)));
    while (!op->isDone) co_await engine::NextFrame{};
    op->allowSceneActivation = true;
    Helpers::Utils::SafeInvoke(TavoSceneManager::OnSceneLoadCompleted, scene);
    if (hide) hide();
}

}  // namespace

void TavoSceneManager::LoadScene(TavoScene scene, const SceneTransition* transition) {
    engine::Log::Info("Loading Scene => " + SceneName(scene));
    // Nothing to unload by hand here: assets go when their last holder does.
    ActiveScene = scene;
    if (scene == TavoScene::None) return;
    Helpers::Utils::SafeInvoke(OnSceneLoadStarted, scene);

    std::function<void()> hide = transition ? transition->Hide : nullptr;
    auto start = [scene, hide] {
        auto& timers = Helpers::Utils::TavoCoroutine::Instance();
        _loading = true;
        timers.Coroutine([](TavoScene s, std::function<void()> h) -> engine::Routine {
            co_await LoadRoutine(s, std::move(h));
            _loading = false;
        }(scene, hide));
    };
    if (transition && transition->Show)
        transition->Show(start);
    else
        start();
}

}  // namespace SceneUtils
