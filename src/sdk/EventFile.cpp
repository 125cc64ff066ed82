#include "sdk/EventFile.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace sdk {

bool AppendEventLine(const std::string& fileName, nlohmann::json event) {
    event["time"] = UnixNow();
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string path = engine::Platform::DataPath(fileName);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    bool ok = f && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) engine::Log::Warning("sdk: could not append to " + path);
    return ok;
}

double UnixNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string FormatUtc(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

}  // namespace sdk
