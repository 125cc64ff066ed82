#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Helpers::Config {

/// What a configuration download came back with.
struct FetchResult {
    bool networkError = false;  // no HTTP answer at all (refused, unreachable, timed out)
    std::string error;          // text of the network error
    long status = 0;
    std::string body;
};

/// The HTTP GET the configuration download needs; the engine's client plugs in behind it.
class IConfigFetcher {
public:
    virtual ~IConfigFetcher() = default;
    /// Starts the request; `done` runs once, on the main thread, in a later frame.
    virtual uint64_t Get(const std::string& url, double timeoutSeconds,
                         std::function<void(const FetchResult&)> done) = 0;
    /// Drops a request; its callback never runs.
    virtual void Cancel(uint64_t id) = 0;
};

/// The engine's HTTP client (polled by the platform system every frame).
class HttpConfigFetcher final : public IConfigFetcher {
public:
    uint64_t Get(const std::string& url, double timeoutSeconds,
                 std::function<void(const FetchResult&)> done) override;
    void Cancel(uint64_t id) override;
};

}  // namespace Helpers::Config
