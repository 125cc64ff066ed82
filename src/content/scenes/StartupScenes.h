#pragma once
#include <memory>
#include <string>

#include "engine/core/Container.h"
#include "engine/core/Delegate.h"
#include "scenes/StartupSettings.h"

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace Game::Content {

/// The whole run from the splash on: owns the application-wide container and registers every
/// scene in build order (Splash, UserAgreement, Opening, Loading, Game, Map). Create it after
/// the engine's runtime and systems, destroy it before them.
class StartupChain {
public:
    static constexpr const char* kLogName = "Game.Content.StartupChain";

    explicit StartupChain(Game::App::StartupSettings settings);
    ~StartupChain();
    StartupChain(const StartupChain&) = delete;
    StartupChain& operator=(const StartupChain&) = delete;

    /// Registers the scenes and loads the first at the end of this frame: the splash for a
    /// player, the opening scene for tests and tools that skip the splash and the agreement.
    void Start(engine::SceneManager& scenes, const std::string& firstScene = kSplashScene);
    static constexpr const char* kSplashScene = "Splash";
    engine::Container& container() { return *_container; }
    const Game::App::StartupSettings& settings() const { return _settings; }

private:
    Game::App::StartupSettings _settings;
    std::unique_ptr<engine::Container> _container;
    engine::SceneManager* _scenes = nullptr;
    engine::Delegate<engine::Scene&> _onSceneLoaded;
};

/// Starts decoding the start-up screens' sprite sheet on a worker, so that it runs while the
/// window opens rather than in the splash's first frame.
void PrefetchStartupArt();
void BuildSplashScene(engine::Scene& scene, int nextBuildIndex);
void BuildUserAgreementScene(engine::Scene& scene, const Game::App::StartupSettings& settings);
/// The services' scene: its installer binds everything into `appContainer`.
void BuildOpeningScene(engine::Scene& scene, engine::Container& appContainer,
                       const Game::App::StartupSettings& settings);
void BuildLoadingScene(engine::Scene& scene);
/// The map until its own scene exists: every item's state at a glance and a close button back to the game.
void BuildMapScene(engine::Scene& scene, engine::Container& appContainer);

}  // namespace Game::Content
