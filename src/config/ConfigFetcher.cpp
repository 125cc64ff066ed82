#include "config/ConfigFetcher.h"

#include "engine/platform/Http.h"

namespace Helpers::Config {

uint64_t HttpConfigFetcher::Get(const std::string& url, double timeoutSeconds,
                                std::function<void(const FetchResult&)> done) {
    return engine::Http::Get(url, timeoutSeconds, [done = std::move(done)](const engine::HttpResponse& r) {
        FetchResult result;
        result.networkError = !r.ok;
        result.error = r.error.empty() && r.timedOut ? std::string("request timed out") : r.error;
        result.status = r.status;
        result.body = r.body;
        if (done) done(result);
    });
}

void HttpConfigFetcher::Cancel(uint64_t id) {
    engine::Http::Cancel(id);
}

}  // namespace Helpers::Config
