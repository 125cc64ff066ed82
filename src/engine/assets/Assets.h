#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Finds files the game loads at run time. Search order: the folders listed in the environment
/// variable MINTLINE_ASSETS (':'-separated), the build's generated assets, the source assets.
class Assets {
public:
    /// The first existing file for `relative`; when none exists, the path it would have in the
    /// source assets, so error messages still name a sensible place.
    static std::string Path(const std::string& relative);
    /// Like Path, but empty when no folder holds the file.
    static std::optional<std::string> Find(const std::string& relative);
    /// The folders searched, in order.
    static std::vector<std::string> SearchFolders();
};

}  // namespace engine
