#include "engine/platform/Prefs.h"

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

// Preferences are a handful of keys; anything this large is not a preferences file.
constexpr size_t kMaxPrefsBytes = 4u * 1024u * 1024u;

struct PrefsState {
    std::string loadedFrom;  // the file the values came from; empty before the first use
    nlohmann::json values = nlohmann::json::object();
    bool dirty = false;
    uint64_t revision = 1;
};

PrefsState& S() {
    static PrefsState s;
    return s;
}

void LoadFrom(const std::string& path) {
    // A write handed over earlier lands first, so what is read is the newest, and no temporary
    // of it is taken for a leftover.
    FlushLaterWrites();
    PrefsState& s = S();
    s.loadedFrom = path;
    s.values = nlohmann::json::object();
    s.dirty = false;
    ++s.revision;
    // Nothing is saving the file while it is read, so temporaries beside it are a crash's leftovers.
    if (int stale = RemoveStaleTemporaries(path); stale > 0)
        Log::Info("Prefs: removed " + std::to_string(stale) + " temporary files of interrupted saves");
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return;  // first run
    // A FIFO or a device in its place must not hang start-up or fill the memory.
    std::string why = "it is not a JSON object";
    if (auto text = ReadRegularFile(path, kMaxPrefsBytes, &why)) {
        auto parsed = nlohmann::json::parse(*text, nullptr, false);
        if (parsed.is_object()) {
            s.values = std::move(parsed);
            return;
        }
        why = "it is not a JSON object";
    }
    // Keep the unreadable file for inspection instead of overwriting it at the next save.
    std::string aside = path + ".corrupt";
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        Log::Error("Prefs: " + path + " cannot be used (" + why + "); moved it to " + aside +
                   " and started empty");
    else
        Log::Error("Prefs: " + path + " cannot be used (" + why + "); starting empty");
}

// Follows the data directory, so a --data-dir given after an early read still wins.
nlohmann::json& Values() {
    std::string path = Prefs::FilePath();
    if (S().loadedFrom != path) LoadFrom(path);
    return S().values;
}

void Set(const std::string& key, nlohmann::json value) {
    nlohmann::json& v = Values();
    v[key] = std::move(value);
    S().dirty = true;
    ++S().revision;
}

}  // namespace

std::string Prefs::FilePath() {
    return Platform::DataPath("prefs.json");
}

int Prefs::GetInt(const std::string& key, int def) {
    const nlohmann::json& v = Values();
    auto it = v.find(key);
    return it != v.end() && it->is_number_integer() ? it->get<int>() : def;
}

void Prefs::SetInt(const std::string& key, int value) {
    Set(key, value);
}

float Prefs::GetFloat(const std::string& key, float def) {
    const nlohmann::json& v = Values();
    auto it = v.find(key);
    return it != v.end() && it->is_number() ? it->get<float>() : def;
}

void Prefs::SetFloat(const std::string& key, float value) {
    Set(key, value);
}

std::string Prefs::GetString(const std::string& key, const std::string& def) {
    const nlohmann::json& v = Values();
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : def;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool Prefs::HasKey(const std::string& key) {
    return Values().contains(key);
}

void Prefs::DeleteKey(const std::string& key) {
    if (Values().erase(key) > 0) {
        S().dirty = true;
        ++S().revision;
    }
}

void Prefs::DeleteAll() {
    Values() = nlohmann::json::object();
    S().dirty = true;
    ++S().revision;
}

bool Prefs::Save() {
    const std::string text = Values().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string error;
    if (!WriteFileAtomic(S().loadedFrom, text, &error)) {
        Log::Error("Prefs: save failed, keeping the previous file: " + error);
        return false;
    }
    S().dirty = false;
    return true;
}

void Prefs::SaveLater() {
    WriteFileAtomicLater(S().loadedFrom,
                         Values().dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    S().dirty = false;
}

void Prefs::Reload() {
    LoadFrom(FilePath());
}

bool Prefs::dirty() {
    return S().dirty;
}

uint64_t Prefs::revision() {
    return S().revision;
}

}  // namespace engine
