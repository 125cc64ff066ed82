/*
 * Finds sprites by name through a catalogue that says which sheet holds each one, and loads a
 * sheet the first time one of its sprites is asked for. Initialize must run before any lookup,
 * since the predicate searches walk the name list it fills. A lookup ends in GetSpriteNamed, which
 * caches all the sheet's sprites and stamps the sheet with a rising use counter. OnLevelEnded
 * reads those stamps to drop the oldest sheets once their decoded size exceeds the budget.
 */
#include "level/ResourceManager.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/LogManager.h"
#include "core/TavoUtils.h"

namespace Game::Managers {

namespace {

// A file that cannot be opened gives no value, while an empty file gives an empty string, which
// the callers then reject as unreadable JSON.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::shared_ptr<engine::Sprite>> LoadSheetFile(const std::string& root, const std::string& path) {
    std::vector<std::shared_ptr<engine::Sprite>> out;
    auto text = ReadFile(root + "/" + path + ".json");
    if (!text) {
        LogSystem::LogManager::LogError(ResourceManager::kLogName, "Sprite sheet " + path + " is missing");
        return out;
    }
    // With exceptions turned off, malformed text parses to a discarded value that is not an
    // object, so it takes the same error path as a table without an image name.
    nlohmann::json table = nlohmann::json::parse(*text, nullptr, false);
    if (!table.is_object() || !table.contains("image") || !table["image"].is_string()) {
        LogSystem::LogManager::LogError(ResourceManager::kLogName, "Sprite sheet " + path + " is unreadable");
        return out;
    }
    // The image name is relative to the sheet's own folder: "sheets/notes" gives "sheets/", and a
    // path without a slash gives an empty folder.
    std::string dir =
        path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // A sheet is large and its sprites are usually wanted a while after they are looked up
    // (behind the menu), so the image decodes off the main thread until something reads it.
    auto texture = engine::Texture::LoadPngInBackground(root + "/" + dir + table["image"].get<std::string>());
    if (!texture) return out;
    const nlohmann::json& sprites = table.value("sprites", nlohmann::json::object());
    for (auto it = sprites.begin(); it != sprites.end(); ++it) {
        const nlohmann::json& s = it.value();
        if (!s.is_object()) continue;
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = it.key();
        sprite->texture = texture;
        // A coordinate that is absent from the table reads as 0.
        sprite->rect = {s.value("x", 0.0f), s.value("y", 0.0f), s.value("w", 0.0f), s.value("h", 0.0f)};
        // Pivot and border are taken only at their full length of 2 and 4 numbers; otherwise the
        // sprite keeps its defaults.
        if (s.contains("pivot") && s["pivot"].is_array() && s["pivot"].size() == 2)
            sprite->pivot = {s["pivot"][0].get<float>(), s["pivot"][1].get<float>()};
        if (s.contains("border") && s["border"].is_array() && s["border"].size() == 4)
            sprite->border = {s["border"][0].get<float>(), s["border"][1].get<float>(),
                              s["border"][2].get<float>(), s["border"][3].get<float>()};
        out.push_back(std::move(sprite));
    }
    return out;
}

}  // namespace

// Each loader keeps its own copy of the root, so neither depends on the lifetime of the argument.
ResourceManager::ResourceManager(std::string assetRoot)
    : ResourceManager(
          [root = assetRoot](const std::string& name) { return ReadFile(root + "/" + name + ".json"); },
          [root = assetRoot](const std::string& path) { return LoadSheetFile(root, path); }) {}

ResourceManager::ResourceManager(TextLoader textLoader, SheetLoader sheetLoader)
    : _textLoader(std::move(textLoader)), _sheetLoader(std::move(sheetLoader)) {}

void ResourceManager::Initialize() {
    // Everything is emptied before reading, so a failed read leaves no entries from an earlier
    // catalogue. The budget and the use counter carry over.
    _resourceDb.clear();
    _spriteCache.clear();
    _sheets.clear();
    _spriteNames.clear();
    std::optional<std::string> text = _textLoader ? _textLoader(FileName) : std::nullopt;
    if (!text) {
        LogSystem::LogManager::LogError(this,
                                        std::string("The sprite catalogue ") + FileName + " is missing");
        return;
    }
    // Ordered so the names keep the catalogue's order: "first name that matches" depends on it.
    nlohmann::ordered_json db = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (!db.is_object() || !db.contains("sprites") || !db["sprites"].is_object()) {
        LogSystem::LogManager::LogError(this,
                                        std::string("The sprite catalogue ") + FileName + " is unreadable");
        return;
    }
    for (auto it = db["sprites"].begin(); it != db["sprites"].end(); ++it) {
        // Skipping an entry before either container is touched keeps the name list and the path
        // map on the same set of names.
        if (!it.value().is_string()) continue;
        _spriteNames.push_back(it.key());
        _resourceDb[it.key()] = it.value().get<std::string>();
    }
}

std::shared_ptr<engine::Sprite> ResourceManager::GetSpriteNamed(const std::string& name) {
    auto path = _resourceDb.find(name);
    if (path == _resourceDb.end()) return nullptr;
    if (auto loadedSheet = _sheets.find(path->second); loadedSheet != _sheets.end()) {
        // Asking counts as use even when the sprite turns out to be missing. A loaded sheet is not
        // read again for a name it lacks.
        loadedSheet->second.lastUse = ++_useClock;
        if (auto cached = _spriteCache.find(name); cached != _spriteCache.end()) return cached->second;
        LogSystem::LogManager::LogWarning(this, "Sprite " + name + " is not on its sheet " + path->second);
        return nullptr;
    }
    if (!_sheetLoader) return nullptr;
    // The entry exists before the loader's result is known, so a sheet that fails to load stays
    // recorded with 0 bytes and is not tried again until it is dropped or the catalogue is
    // reinitialized.
    Sheet& sheet = _sheets[path->second];
    sheet.lastUse = ++_useClock;
    std::vector<const engine::Texture*> counted;
    for (auto& sprite : _sheetLoader(path->second)) {
        if (!sprite) continue;
        // The first sprite cached under a name wins, and only the sheet that supplied it lists the
        // name. DropSheet relies on this to leave other sheets' sprites in the cache.
        if (_spriteCache.try_emplace(sprite->name, sprite).second) sheet.spriteNames.push_back(sprite->name);
        const engine::Texture* t = sprite->texture.get();
        // Sprites of one sheet share a texture, so each texture is counted once at 4 bytes a
        // pixel: 30 sprites on a 1024 by 1024 image add 4,194,304 bytes in total.
        if (t && std::find(counted.begin(), counted.end(), t) == counted.end()) {
            counted.push_back(t);
            sheet.bytes += static_cast<size_t>(t->width()) * static_cast<size_t>(t->height()) * 4;
        }
    }
    auto loaded = _spriteCache.find(name);
    if (loaded == _spriteCache.end()) {
        LogSystem::LogManager::LogWarning(this, "Sprite " + name + " is not on its sheet " + path->second);
        return nullptr;
    }
    return loaded->second;
}

std::shared_ptr<engine::Sprite> ResourceManager::GetSprite(const Predicate& predicate) {
    // The search stops at the first matching name, even if its sprite then cannot be loaded.
    for (const std::string& name : _spriteNames)
        if (predicate(name)) return GetSpriteNamed(name);
    return nullptr;
}

int ResourceManager::GetCount(const Predicate& predicate) const {
    int count = 0;
    for (const std::string& name : _spriteNames)
        if (predicate(name)) ++count;
    return count;
}

std::shared_ptr<engine::Sprite> ResourceManager::GetRandom(const Predicate& predicate) {
    // Names are gathered before choosing, so only the chosen sprite's sheet may need loading.
    std::vector<std::string> matching;
    for (const std::string& name : _spriteNames)
        if (predicate(name)) matching.push_back(name);
    if (matching.empty()) return nullptr;
    return GetSpriteNamed(Helpers::Utils::TavoUtils::RandomElement(matching));
}

void ResourceManager::OnLevelEnded() {
    // Decoding and uploading a sheet again costs far more than keeping it, so only the budget
    // sends one away.
    while (CachedSheetBytes() > _sheetBudget) {
        // The end iterator stands for "none found yet". With three sheets of 20 MiB stamped 3, 7
        // and 5 and a budget of 48 MiB, the one stamped 3 goes and the remaining 40 MiB fit.
        auto oldest = _sheets.end();
        for (auto it = _sheets.begin(); it != _sheets.end(); ++it)
            if (oldest == _sheets.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
        if (oldest == _sheets.end()) break;
        // The key is copied so that the argument does not refer into the entry DropSheet erases.
        DropSheet(std::string(oldest->first));
    }
}

size_t ResourceManager::CachedSheetBytes() const {
    size_t total = 0;
    for (const auto& [path, sheet] : _sheets) total += sheet.bytes;
    return total;
}

// Gives up this class's shared references only; a sprite still held elsewhere stays alive together
// with its texture.
void ResourceManager::DropSheet(const std::string& path) {
    auto it = _sheets.find(path);
    if (it == _sheets.end()) return;
    for (const std::string& sprite : it->second.spriteNames) _spriteCache.erase(sprite);
    _sheets.erase(it);
}

}  // namespace Game::Managers
