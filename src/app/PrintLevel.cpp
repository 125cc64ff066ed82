/*
 * Turns a level number into one line of JSON without starting the game. The arguments are checked
 * first, so a bad one returns before a runtime is created or a rule is reset. The configuration is
 * then pumped by hand until it is ready, and its result feeds the level builder.
 */
#include "app/PrintLevel.h"

#include <chrono>
#include <memory>
#include <thread>

#include "config/GameConfigManager.h"
#include "config/GameRules.h"
#include "content/money/MoneyKinds.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Http.h"
#include "level/LevelConfigManager.h"
#include "level/LevelManager.h"
#include "sdk/DesktopAnalytics.h"

namespace Game::Config {

int PrintLevel(int level, const std::string& environment, const std::string& configUrl,
               const std::string& remoteSettingsFile, std::ostream& out, std::ostream& err) {
    auto env = Helpers::Config::TryParseEnvironmentType(environment);
    if (!env) {
        err << "Unknown environment \"" << environment << "\" (use local, development or production)\n";
        return 2;
    }
    if (level < 1) {
        err << "The level must be 1 or more\n";
        return 2;
    }
    if (!remoteSettingsFile.empty()) {
        // Checked here so a mistyped path is an error, not a silent run on the defaults.
        std::string why;
        if (!Helpers::Config::JsonRemoteSettings::FromFile(remoteSettingsFile, &why)) {
            err << "Remote settings: " << why << "\n";
            return 2;
        }
        // Registered before the remote settings are created on the next step, which take no path
        // of their own.
        sdk::DesktopAnalytics::SetRemoteSettingsFile(remoteSettingsFile);
    }
    auto remote = Helpers::Config::CreateDefaultRemoteSettings();

    // An existing runtime is borrowed and left running. One made here is declared before `config`
    // and `levels`, so it is destroyed after them.
    std::unique_ptr<engine::Runtime> ownRuntime;
    if (!engine::Runtime::TryGet()) ownRuntime = std::make_unique<engine::Runtime>();
    engine::Runtime& runtime = engine::Runtime::Get();

    GameRules::Reset();
    Helpers::Config::GameConfigManager config(remote);
    if (!configUrl.empty()) config.SetUrlPrefix(configUrl);
    config.OnInitialize(*env);
    // The download gives up on its own after its time-out; the bound here only guards the loop.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // No frame loop runs here, so each pass polls HTTP and steps the engine itself. The deadline
    // is wall-clock time, while engine time advances 1/60 s per pass: 30 s of 5 ms sleeps allows
    // at most 6000 passes, or 100 engine seconds.
    while (!config.IsInitialized && std::chrono::steady_clock::now() < giveUp) {
        engine::Http::Poll();
        runtime.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Exit code 1 keeps a failed load distinct from the 2 for bad arguments.
    if (!config.IsInitialized) {
        err << "The configuration did not load\n";
        return 1;
    }

    LevelConfigManager levels;
    levels.SetMoneyDatas(Game::Content::MoneyKinds());
    levels.Initialize(config.GetConfig(), Game::Managers::LevelManager::MechanicDictionary());
    // Levels count from 1 for the caller but from 0 here: level 1 asks for 0.
    auto data = levels.GetLevelDataFor(level - 1);
    out << System::LevelDataToJson(*data).dump() << "\n";
    return 0;
}

}  // namespace Game::Config
