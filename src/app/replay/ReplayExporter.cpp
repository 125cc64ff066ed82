#include "app/replay/ReplayExporter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/replay/ReplayFile.h"
#include "app/replay/ReplaySession.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Platform.h"

namespace Game::App {

using Outcome = Game::UI::Popup::ReplayExport::Outcome;

namespace {
constexpr int kMaxSameSecond = 99;

std::string Stamp(std::time_t now) {
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}
}  // namespace

Outcome ReplayExporter::ExportNewest(const std::string& dataDir, std::time_t now) {
    namespace fs = std::filesystem;
    const std::string newest = KeptReplays::Newest(dataDir);
    std::error_code ec;
    if (!fs::exists(newest, ec)) return {false, "no run has been recorded yet"};
    std::string why;
    auto bytes = engine::ReadRegularFile(newest, ReplayFile::kMaxFileBytes, &why);
    if (!bytes) return {false, "the last recording cannot be read (" + why + ")"};
    // A copy nobody can replay helps nobody; say so now rather than in the bug report.
    auto parsed = ReplayFile::Parse(*bytes);
    if (!parsed.File) return {false, "the last recording is unusable: " + parsed.Message};

    const fs::path folder = fs::path(dataDir) / kFolder;
    if (!engine::EnsureDirectory(folder.string(), &why)) return {false, why};
    // Written whole under a private name first, then linked to its own name, which fails
    // rather than replace a file already there.
    const fs::path temp = folder / (".export-" + std::to_string(::getpid()) + ".tmp");
    if (!engine::WriteFileAtomic(temp.string(), *bytes, &why)) return {false, why};
    const std::string base = "mintline-replay-" + Stamp(now);
    for (int i = 1; i <= kMaxSameSecond; ++i) {
        std::string name = base;
        if (i > 1) name.append("-").append(std::to_string(i));
        name.append(".bin");
        const fs::path target = folder / name;
        if (::link(temp.c_str(), target.c_str()) == 0) {
            fs::remove(temp, ec);
            return {true, target.string()};
        }
        if (errno != EEXIST) {
            const std::string error = std::strerror(errno);
            fs::remove(temp, ec);
            return {false, "cannot write " + target.string() + ": " + error};
        }
    }
    fs::remove(temp, ec);
    return {false, "too many exports in one second"};
}

Game::UI::Popup::ReplayExport ReplayExporter::ForThisRun() {
    Game::UI::Popup::ReplayExport hook;
    hook.ExportLast = [] { return ExportNewest(engine::Platform::DataDirectory(), std::time(nullptr)); };
    return hook;
}

}  // namespace Game::App
