/*
 * Writes a recording to a new file without replacing an existing one, queues export requests until
 * the owner answers them, and cuts a recording down to its first frames. A request made through
 * the hook only stores its callback; AnswerAll later runs the export function it is given and
 * passes the outcome back.
 */
#include "app/replay/ReplayExporter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/replay/ReplayFile.h"
#include "engine/platform/FileUtil.h"

namespace Game::App {

namespace {
constexpr int kMaxSameSecond = 99;

// UTC, so names do not depend on the local time zone: time 0 gives 19700101-000000.
std::string Stamp(std::time_t now) {
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}
}  // namespace

ReplayExporter::Outcome ReplayExporter::Export(const std::string& dataDir, const std::string& bytes,
                                               std::time_t now) {
    namespace fs = std::filesystem;
    std::string why;
    std::error_code ec;
    const fs::path folder = fs::path(dataDir) / kFolder;
    if (!engine::EnsureDirectory(folder.string(), &why)) return {false, why};
    // Written whole under a private name first, then linked to its own name, which fails
    // rather than replace a file already there.
    const fs::path temp = folder / (".export-" + std::to_string(::getpid()) + ".tmp");
    // The temporary file is in the export folder itself because a hard link cannot cross file
    // systems. The process id keeps two running copies apart.
    if (!engine::WriteFileAtomic(temp.string(), bytes, &why)) return {false, why};
    const std::string base = "mintline-replay-" + Stamp(now);
    for (int i = 1; i <= kMaxSameSecond; ++i) {
        std::string name = base;
        // The first try has no suffix, the second ends in -2, and the last in -99.
        if (i > 1) name.append("-").append(std::to_string(i));
        name.append(".bin");
        const fs::path target = folder / name;
        if (::link(temp.c_str(), target.c_str()) == 0) {
            fs::remove(temp, ec);
            return {true, target.string()};
        }
        // Only a taken name is worth another try; other errors would meet the next name too. The
        // text is copied before the cleanup, which may change errno.
        if (errno != EEXIST) {
            const std::string error = std::strerror(errno);
            fs::remove(temp, ec);
            return {false, "cannot write " + target.string() + ": " + error};
        }
    }
    fs::remove(temp, ec);
    return {false, "too many exports in one second"};
}

std::string ReplayExporter::CutOffNote(const ReplayFile& recording) {
    double seconds = 0.0;
    for (const auto& f : recording.Frames) seconds += f.DeltaTime;
    // Rounded to whole minutes but at least one: 20 seconds gives 1, 150 seconds gives 3.
    const long minutes = std::max(1L, std::lround(seconds / 60.0));
    return "it holds only the first " + std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes") +
           " of this run; the recording stopped there";
}

Game::UI::Popup::ReplayExport ReplayExportQueue::HookFor(const std::shared_ptr<ReplayExportQueue>& queue) {
    Game::UI::Popup::ReplayExport hook;
    // The hook holds a share of the queue, so the queue lives as long as the hook does.
    hook.ExportRun = [queue](Game::UI::Popup::ReplayExport::Done done) {
        queue->_waiting.push_back(std::move(done));
    };
    return hook;
}

void ReplayExportQueue::AnswerAll(const std::function<Outcome()>& exportNow) {
    // Taken first: an answer may ask again, for the next frame.
    std::vector<Game::UI::Popup::ReplayExport::Done> waiting = std::move(_waiting);
    _waiting.clear();
    for (auto& done : waiting) {
        // Runs once for each request, even one with an empty callback.
        const Outcome outcome = exportNow();
        if (done) done(outcome);
    }
}

ReplayFile ReplayUpTo(const ReplayFile& file, uint32_t frames, uint64_t hashNow) {
    ReplayFile out;
    out.GameVersion = file.GameVersion;
    out.Environment = file.Environment;
    out.ConfigUrl = file.ConfigUrl;
    out.Seed = file.Seed;
    out.ConfigDigest = file.ConfigDigest;
    out.ScreenWidth = file.ScreenWidth;
    out.ScreenHeight = file.ScreenHeight;
    out.StartFiles = file.StartFiles;
    const size_t kept = std::min<size_t>(frames, file.Frames.size());
    out.Frames.assign(file.Frames.begin(), file.Frames.begin() + static_cast<std::ptrdiff_t>(kept));
    for (const auto& a : file.Answers)
        if (a.Frame <= kept) out.Answers.push_back(a);
    for (const auto& c : file.Checkpoints)
        if (c.Frame <= kept) out.Checkpoints.push_back(c);
    // The source's own final hash belongs to its full length, so the caller must pass the hash for
    // the point of the cut.
    out.FinalHash = hashNow;
    return out;
}

}  // namespace Game::App
