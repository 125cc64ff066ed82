#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

namespace Game::Managers {

/// The sprite catalogue: "ResourcesDb" maps every sprite name to the sheet holding it. Sheets
/// load on first use of one of their sprites and are dropped at each level end.
class ResourceManager {
public:
    static constexpr const char* kLogName = "Game.Managers.ResourceManager";
    static constexpr const char* FileName = "ResourcesDb";

    using Predicate = std::function<bool(const std::string&)>;
    /// The text of a named text resource, or nothing when it does not exist.
    using TextLoader = std::function<std::optional<std::string>(const std::string& name)>;
    /// Every sprite of the sheet at a database path.
    using SheetLoader = std::function<std::vector<std::shared_ptr<engine::Sprite>>(const std::string& path)>;

    /// Reads the catalogue and sheets as files under `assetRoot` ("ResourcesDb.json",
    /// "sheets/<name>.json" with its PNG beside it).
    explicit ResourceManager(std::string assetRoot);
    ResourceManager(TextLoader textLoader, SheetLoader sheetLoader);

    /// Reads the catalogue once. A missing or malformed catalogue is logged and leaves it
    /// empty: every lookup then finds nothing.
    void Initialize();
    /// The first catalogue name that satisfies the predicate, its sheet loaded when needed;
    /// null when no name does (nothing is loaded then).
    std::shared_ptr<engine::Sprite> GetSprite(const Predicate& predicate);
    int GetCount(const Predicate& predicate) const;
    /// One of the matching names at random; null when none matches.
    std::shared_ptr<engine::Sprite> GetRandom(const Predicate& predicate);
    /// Empties the cache so the sheets can be released.
    void OnLevelEnded();

    const std::vector<std::string>& SpriteNames() const { return _spriteNames; }
    size_t CachedCount() const { return _spriteCache.size(); }

private:
    std::shared_ptr<engine::Sprite> GetSpriteNamed(const std::string& name);

    TextLoader _textLoader;
    SheetLoader _sheetLoader;
    std::unordered_map<std::string, std::string> _resourceDb;  // sprite name -> sheet path
    std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> _spriteCache;
    std::vector<std::string> _spriteNames;
};

}  // namespace Game::Managers
