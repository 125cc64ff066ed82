#pragma once
#include <cstdint>
#include <string>

namespace engine {

/// Key-value preferences kept in one JSON file, "prefs.json", in the data directory. Changes
/// live in memory until Save (the platform system also saves at the end of a frame that changed
/// them, and when the app is paused).
class Prefs {
public:
    /// The stored integer, or `def` when the key is absent or holds another type.
    static int GetInt(const std::string& key, int def = 0);
    static void SetInt(const std::string& key, int value);
    /// The stored number (an integer reads as a float too), or `def`.
    static float GetFloat(const std::string& key, float def = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    /// Writes the file crash-safely; false (old file intact, changes still in memory) on failure.
    static bool Save();
    /// Hands the file to the background writer (see WriteFileAtomicLater), so the frame that
    /// asks does not wait for the disk sync; a failure is only logged.
    static void SaveLater();
    /// Drops what is in memory and re-reads the file (tests: "restart").
    static void Reload();
    /// Changes made since the last successful save or reload.
    static bool dirty();
    /// Bumped by every change; tells a caller whether anything changed since it last looked.
    static uint64_t revision();
    /// The file backing the preferences right now.
    static std::string FilePath();
};

}  // namespace engine
