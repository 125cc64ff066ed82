#pragma once
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Helpers::Config {

/// The analytics SDK's remote key-value settings, as the configuration step reads them.
class IRemoteSettings {
public:
    virtual ~IRemoteSettings() = default;
    /// The integer for `key`, or `def` when it is absent or not a whole number.
    virtual int GetRemoteInt(const std::string& key, int def) = 0;
    /// The string for `key`, or nothing when it is absent.
    virtual std::optional<std::string> GetRemoteString(const std::string& key) = 0;
};

/// Remote settings held in one JSON object (a developer's settings file, tests). Numbers also
/// read as strings and numeric strings as integers, the way the SDK converts its values.
class JsonRemoteSettings final : public IRemoteSettings {
public:
    JsonRemoteSettings() = default;
    explicit JsonRemoteSettings(nlohmann::json values);
    /// Reads a settings file; nothing (and `error` set) when it is missing or not a JSON object.
    static std::unique_ptr<JsonRemoteSettings> FromFile(const std::string& path,
                                                        std::string* error = nullptr);

    int GetRemoteInt(const std::string& key, int def) override;
    std::optional<std::string> GetRemoteString(const std::string& key) override;

private:
    nlohmann::json _values = nlohmann::json::object();
};

/// The analytics SDK's settings (whichever analytics service is installed), read at call time.
class SdkRemoteSettings final : public IRemoteSettings {
public:
    int GetRemoteInt(const std::string& key, int def) override;
    std::optional<std::string> GetRemoteString(const std::string& key) override;
};

/// The settings the game runs with: the analytics SDK's.
std::shared_ptr<IRemoteSettings> CreateDefaultRemoteSettings();

}  // namespace Helpers::Config
