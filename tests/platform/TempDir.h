#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/FileUtil.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"

/// A fresh data directory per test, removed afterwards.
struct TempDataDir {
    std::string path;
    TempDataDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "mintline-test-XXXXXX").string();
        path = mkdtemp(tmpl.data());
        engine::Platform::SetDataDirectory(path);
        engine::Prefs::Reload();
    }
    ~TempDataDir() {
        engine::FlushLaterWrites();  // nothing may land in the folder once it is gone
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return path + "/" + name; }
};
