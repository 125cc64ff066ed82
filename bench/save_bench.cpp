// What a save costs the thread that asks for it (the game's main thread), and what the writer
// needs to put a record on disk, for a normal record and for a bloated one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "config/ClientEnvironment.h"
#include "engine/core/Log.h"
#include "userdata/UserDataManager.h"

namespace {

struct SaveDir {
    SaveDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "mintline_save_bench_XXXXXX").string();
        path = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~SaveDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

void Fill(Helpers::UserData::UserProgress& p, int items) {
    for (int i = 0; i < items; ++i) p.OwnedMapItems.push_back("map_item_" + std::to_string(i));
}

/// One save as the caller sees it; the writer coalesces what piles up.
void BM_SaveCallOnMainThread(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    SaveDir dir;
    Helpers::Config::ClientEnvironment env;
    Game::User::UserDataManager manager(env, dir.path);
    manager.OnInitialize();
    Fill(*manager.Progress, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        manager.Progress->CurrentMoney += 1;
        benchmark::DoNotOptimize(manager.SaveUserData());
    }
    (void)manager.FlushSaves();
    state.SetLabel(std::to_string(manager.Progress->ToJson().size()) + " bytes of JSON");
}
BENCHMARK(BM_SaveCallOnMainThread)->Arg(0)->Arg(200000)->Unit(benchmark::kMicrosecond);

/// A save that waits until the record and its backup are on disk.
void BM_SaveUntilOnDisk(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    SaveDir dir;
    Helpers::Config::ClientEnvironment env;
    Game::User::UserDataManager manager(env, dir.path);
    manager.OnInitialize();
    Fill(*manager.Progress, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        manager.Progress->CurrentMoney += 1;
        manager.SaveUserData();
        benchmark::DoNotOptimize(manager.FlushSaves());
    }
}
BENCHMARK(BM_SaveUntilOnDisk)->Arg(0)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
