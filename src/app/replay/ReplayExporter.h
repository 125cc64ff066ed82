#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/popup/ReplayExport.h"

namespace Game::App {

struct ReplayFile;

/// Hands a recording to the player: a copy named for the moment of export,
/// "mintline-replay-YYYYMMDD-HHMMSS.bin" (UTC), in the data directory's "exports" folder. An
/// existing file is never replaced: a second export in the same second gets "-2", and so on.
struct ReplayExporter {
    using Outcome = Game::UI::Popup::ReplayExport::Outcome;
    static constexpr const char* kFolder = "exports";
    static Outcome Export(const std::string& dataDir, const std::string& bytes, std::time_t now);
    /// What a copy of a recording that stopped at its frame limit must say: it is not the whole run.
    static std::string CutOffNote(const ReplayFile& recording);
};

/// The settings dialog's exports, held until the frame they were asked in has ended; the main
/// loop then answers each with a copy of the run up to that frame.
class ReplayExportQueue {
public:
    using Outcome = Game::UI::Popup::ReplayExport::Outcome;
    /// The hook the dialog is given; every request lands in `queue`.
    static Game::UI::Popup::ReplayExport HookFor(const std::shared_ptr<ReplayExportQueue>& queue);

    bool empty() const { return _waiting.empty(); }
    /// Runs `exportNow` once for each waiting request and tells its asker the outcome.
    void AnswerAll(const std::function<Outcome()>& exportNow);

private:
    std::vector<Game::UI::Popup::ReplayExport::Done> _waiting;
};

/// The first `frames` frames of a replay, ending in state `hashNow`: what a replay being played
/// exports of itself.
ReplayFile ReplayUpTo(const ReplayFile& file, uint32_t frames, uint64_t hashNow);

}  // namespace Game::App
