#pragma once
#include <ctime>
#include <string>

#include "ui/popup/ReplayExport.h"

namespace Game::App {

/// Hands the newest kept recording to the player: a copy named for the moment of export,
/// "mintline-replay-YYYYMMDD-HHMMSS.bin" (UTC), in the data directory's "exports" folder. An
/// existing file is never replaced: a second export in the same second gets "-2", and so on.
struct ReplayExporter {
    static constexpr const char* kFolder = "exports";
    static Game::UI::Popup::ReplayExport::Outcome ExportNewest(const std::string& dataDir, std::time_t now);
    /// The settings dialog's hook, reading the run's data directory when pressed.
    static Game::UI::Popup::ReplayExport ForThisRun();
};

}  // namespace Game::App
