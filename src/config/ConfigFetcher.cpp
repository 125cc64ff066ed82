/*
 * Fetches the configuration over HTTP, or replays a recorded download from the answer tape. A live
 * Get notes its encoded result on the tape before calling back, and a live Cancel notes a timeout;
 * in a replay, Get waits for the tape's answer and decodes it. The top bit of the returned id
 * tells Cancel which of the two issued it.
 */
#include "config/ConfigFetcher.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Http.h"
#include "sdk/AnswerTape.h"

namespace Helpers::Config {

namespace {
constexpr const char* kAnswered = "answered";
constexpr const char* kTimedOut = "timed_out";
}  // namespace

std::string HttpConfigFetcher::EncodeResult(const FetchResult& r) {
    // The replace handler substitutes invalid UTF-8 in the body or error, where the default
    // handler would make dump throw.
    return nlohmann::json{
        {"network_error", r.networkError}, {"error", r.error}, {"status", r.status}, {"body", r.body}}
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<FetchResult> HttpConfigFetcher::DecodeResult(const std::string& text) {
    // With exceptions off, malformed text yields a discarded value, which is not an object and so
    // returns nothing.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    FetchResult r;
    // A record without this key counts as a network error, not as a success.
    r.networkError = j.value("network_error", true);
    r.error = j.value("error", std::string());
    r.status = j.value("status", 0L);
    r.body = j.value("body", std::string());
    return r;
}

uint64_t HttpConfigFetcher::Get(const std::string& url, double timeoutSeconds,
                                std::function<void(const FetchResult&)> done) {
    sdk::AnswerTape& tape = sdk::AnswerTape::Get();
    if (tape.replaying()) {
        const uint64_t ticket = tape.Await(
            sdk::AnswerTape::kConfigDownload, [done = std::move(done)](const sdk::AnswerTape::Answer& a) {
                // A download given up on reads exactly as the watchdog's own result.
                std::optional<FetchResult> r = a.Key == kAnswered ? DecodeResult(a.Value) : std::nullopt;
                if (done) done(r ? *r : FetchResult{true, "request timed out", 0, {}});
            });
        return ticket | kTapeTicket;
    }
    return engine::Http::Get(url, timeoutSeconds, [done = std::move(done)](const engine::HttpResponse& r) {
        FetchResult result;
        result.networkError = !r.ok;
        // A timeout that brings no text gets the same wording the replay branch uses.
        result.error = r.error.empty() && r.timedOut ? std::string("request timed out") : r.error;
        result.status = r.status;
        result.body = r.body;
        sdk::AnswerTape::Get().Note(sdk::AnswerTape::kConfigDownload, kAnswered, EncodeResult(result));
        if (done) done(result);
    });
}

void HttpConfigFetcher::Cancel(uint64_t id) {
    if (id & kTapeTicket) {
        // The tape knows its ticket without the marker bit, so the bit is removed first.
        sdk::AnswerTape::Get().Cancel(id & ~kTapeTicket);
        return;
    }
    // Only a download still waiting is cancelled: the frame it was given up in is its answer.
    sdk::AnswerTape::Get().Note(sdk::AnswerTape::kConfigDownload, kTimedOut, "");
    engine::Http::Cancel(id);
}

bool HttpConfigFetcher::UsesWallClock() const {
    return !sdk::AnswerTape::Get().replaying();
}

}  // namespace Helpers::Config
