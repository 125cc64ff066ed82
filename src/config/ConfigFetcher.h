#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
    /// Whether a request may be given up on by the wall clock. A replay's answers come at the
    /// frames they were recorded at, and nothing else may end a request early or late.
    virtual bool UsesWallClock() const { return true; }
};

/// The engine's HTTP client (polled by the platform system every frame). Its answers go on the
/// answer tape: a recorded run keeps them, a replay gets them from there and sends nothing.
class HttpConfigFetcher final : public IConfigFetcher {
public:
    uint64_t Get(const std::string& url, double timeoutSeconds,
                 std::function<void(const FetchResult&)> done) override;
    void Cancel(uint64_t id) override;
    bool UsesWallClock() const override;

    /// A download's outcome as the tape keeps it, and back; nothing for text that is not one.
    static std::string EncodeResult(const FetchResult& result);
    static std::optional<FetchResult> DecodeResult(const std::string& text);

private:
    // Replay tickets, told apart from the HTTP client's ids by the top bit.
    static constexpr uint64_t kTapeTicket = 1ull << 63;
};

}  // namespace Helpers::Config
