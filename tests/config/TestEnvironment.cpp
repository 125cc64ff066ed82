#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/platform/Platform.h"

namespace {

/// Keeps every file the configuration tests touch (the SDK's settings file included) in a
/// directory of their own instead of the user's data directory.
class IsolatedDataDirectory : public ::testing::Environment {
public:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "mintline_config_XXXXXX";
        if (mkdtemp(tmpl.data())) _dir = tmpl;
        engine::Platform::SetDataDirectory(_dir);
    }
    void TearDown() override {
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }

private:
    std::string _dir;
};

[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new IsolatedDataDirectory);

}  // namespace
