/*
 * Resolves relative asset names by trying a list of folders in order and taking the first regular
 * file. The list is rebuilt from the environment on each lookup, so nothing is cached.
 */
#include "Assets.h"

#include <cstdlib>
#include <filesystem>

#ifndef MINTLINE_ASSET_DIR
#define MINTLINE_ASSET_DIR "assets"
#endif

namespace engine {

std::vector<std::string> Assets::SearchFolders() {
    std::vector<std::string> folders;
    if (const char* env = std::getenv("MINTLINE_ASSETS")) {
        std::string list = env;
        size_t start = 0;
        // Empty entries are skipped: "a::b:" yields "a" and "b". The loop ends because start moves
        // one past the end of the list after the last entry.
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            if (end > start) folders.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
#ifdef MINTLINE_GENERATED_ASSET_DIR
    folders.emplace_back(MINTLINE_GENERATED_ASSET_DIR);
#endif
    folders.emplace_back(MINTLINE_ASSET_DIR);
    return folders;
}

std::optional<std::string> Assets::Find(const std::string& relative) {
    // Passing an error code makes an unreadable path count as not found instead of throwing.
    std::error_code ec;
    if (std::filesystem::path(relative).is_absolute()) {
        if (std::filesystem::is_regular_file(relative, ec)) return relative;
        return std::nullopt;
    }
    for (const std::string& folder : SearchFolders()) {
        std::filesystem::path candidate = std::filesystem::path(folder) / relative;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
    }
    return std::nullopt;
}

std::string Assets::Path(const std::string& relative) {
    if (auto found = Find(relative)) return *found;
    // Joining is skipped for an absolute path, so the caller gets back the name it asked for.
    if (std::filesystem::path(relative).is_absolute()) return relative;
    return (std::filesystem::path(MINTLINE_ASSET_DIR) / relative).string();
}

}  // namespace engine
