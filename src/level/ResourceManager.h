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
/// load on first use of one of their sprites and stay decoded for the run while they fit the
/// budget; at a level end the least recently used ones go until the rest fit.
class ResourceManager {
public:
    static constexpr const char* kLogName = "Game.Managers.ResourceManager";
    static constexpr const char* FileName = "ResourcesDb";
    /// Decoded pixels kept across levels: every sheet the game ships (48 MiB of RGBA today). In a
    /// window they live on the GPU once drawn; headless they are decoded only if something reads
    /// them, so there a kept sheet costs its sprite table.
    static constexpr size_t kDefaultSheetBudgetBytes = size_t{48} << 20;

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
    /// Releases the least recently used sheets until the ones kept fit the budget.
    void OnLevelEnded();
    void SetSheetBudgetBytes(size_t bytes) { _sheetBudget = bytes; }

    const std::vector<std::string>& SpriteNames() const { return _spriteNames; }
    size_t CachedCount() const { return _spriteCache.size(); }
    /// Decoded bytes of the sheets kept now.
    size_t CachedSheetBytes() const;

private:
    struct Sheet {
        std::vector<std::string> spriteNames;
        size_t bytes = 0;
        uint64_t lastUse = 0;
    };
    std::shared_ptr<engine::Sprite> GetSpriteNamed(const std::string& name);
    void DropSheet(const std::string& path);

    TextLoader _textLoader;
    SheetLoader _sheetLoader;
    std::unordered_map<std::string, std::string> _resourceDb;  // sprite name -> sheet path
    std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> _spriteCache;
    std::vector<std::string> _spriteNames;
    std::unordered_map<std::string, Sheet> _sheets;  // loaded sheets by database path
    size_t _sheetBudget = kDefaultSheetBudgetBytes;
    uint64_t _useClock = 0;
};

}  // namespace Game::Managers
