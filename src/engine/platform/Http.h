#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct HttpResponse {
    bool ok = false;    // transport succeeded (any status, 404 included)
    long status = 0;    // HTTP status; 0 when no response arrived
    std::string body;   // empty unless ok
    std::string error;  // network error text
    bool timedOut = false;
};

/// HTTP GET on libcurl's multi interface: no threads of ours, every callback on the main thread.
class Http {
public:
    using Callback = std::function<void(const HttpResponse&)>;
    /// Bodies above this are refused: nothing the game fetches is anywhere near it.
    static constexpr size_t kMaxBodyBytes = 1u << 20;

    /// Starts a GET (libcurl multi, no threads of ours); the callback runs from Poll() on the main thread.
    /// Refused requests (not http/https, forced offline) also answer from the next Poll, never inside Get.
    static uint64_t Get(const std::string& url, double timeoutSeconds, Callback cb);
    /// Drops the request; its callback never runs. Unknown or finished ids are ignored.
    static void Cancel(uint64_t id);
    /// Advances transfers and runs the callbacks of finished ones; also called every frame by
    /// the platform system (BeginFrame).
    static void Poll();
    /// Requests whose callback has not run yet.
    static size_t pendingCount();
    /// Cancels everything (shutdown, tests).
    static void CancelAll();
    /// Opens the HTTP library on a worker, so the first request does not wait for it; without
    /// this it is opened by the first request.
    static void LoadInBackground();
};

}  // namespace engine
