#pragma once
#include <iostream>
#include <string>

namespace Game::Config {

/// `mintline --headless --print-level N`: loads the configuration the way start-up does (the
/// environment's server, or the built-in copy), builds the level record for level N (N ≥ 1) and
/// writes it to `out` as one JSON object keyed by the record's field names.
///  - environment: "local" (default), "development" or "production", any letter case;
///  - configUrl: the configuration server's base address; empty for the built-in default;
///  - remoteSettingsFile: a JSON object of remote key-value settings handed to the desktop
///    analytics SDK (as --remote-settings does); empty leaves the SDK's own source.
/// Returns 0 on success, 2 for bad arguments (the reason goes to `err`).
int PrintLevel(int level, const std::string& environment = "local", const std::string& configUrl = {},
               const std::string& remoteSettingsFile = {}, std::ostream& out = std::cout,
               std::ostream& err = std::cerr);

}  // namespace Game::Config
