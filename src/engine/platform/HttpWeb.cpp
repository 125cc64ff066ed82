/*
 * Runs HTTP GETs through Emscripten's fetch and answers them from Poll. Get stores a request under
 * its id and starts the fetch; Complete, reached through the success and error handlers, writes
 * the response into that entry and marks it finished without running the callback. Poll then
 * gathers refusals and finished entries and runs their callbacks. The state is one static object
 * without a lock.
 */
#include "engine/platform/Http.h"

// The browser has no sockets for libcurl: requests go through the page's fetch, which calls back
// between frames; answers are queued and handed out from Poll like the desktop's.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

// `fetch` is null once Complete has closed it. A finished request stays in `active` with its
// response until Poll takes it, so Cancel can still drop it and pendingCount still counts it.
struct Request {
    emscripten_fetch_t* fetch = nullptr;
    Http::Callback callback;
    double startedMs = 0.0;
    double timeoutMs = 0.0;
    bool tooLarge = false;
    bool finished = false;
    HttpResponse response;
};

struct HttpState {
    uint64_t nextId = 1;
    std::map<uint64_t, Request> active;
    std::vector<std::pair<uint64_t, HttpResponse>> refused;
    std::map<uint64_t, Http::Callback> refusedCallbacks;
    bool polling = false;
    std::set<uint64_t> delivering;
};

HttpState& S() {
    static HttpState s;
    return s;
}

bool IsHttpScheme(const std::string& url) {
    auto sep = url.find("://");
    if (sep == std::string::npos) return false;
    std::string scheme = url.substr(0, sep);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

// `id` 0 takes a fresh one; a request that failed to start keeps the id its caller was given.
uint64_t Refuse(const std::string& why, Http::Callback cb, uint64_t id = 0) {
    HttpState& s = S();
    if (id == 0) id = s.nextId++;
    HttpResponse response;
    response.error = why;
    s.refused.emplace_back(id, std::move(response));
    s.refusedCallbacks[id] = std::move(cb);
    Log::Warning("Http: " + why);
    return id;
}

uint64_t IdOf(emscripten_fetch_t* f) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(f->userData));
}

// The size test comes first, so an oversized reply is an error whatever its status; then a failure
// with status 0 becomes a time-out or network error, and the rest count as finished. The body is
// copied because closing the fetch frees its data.
void Complete(emscripten_fetch_t* f, bool loaded) {
    HttpState& s = S();
    auto it = s.active.find(IdOf(f));
    if (it == s.active.end() || it->second.finished) {
        emscripten_fetch_close(f);
        return;
    }
    Request& r = it->second;
    HttpResponse& response = r.response;
    response.status = f->status;
    const bool tooLarge = r.tooLarge || f->numBytes > Http::kMaxBodyBytes;
    if (tooLarge) {
        response.error = "response body larger than " + std::to_string(Http::kMaxBodyBytes) + " bytes";
    } else if (!loaded && f->status == 0) {
        // A time-out and a refused connection both end here; only the clock tells them apart.
        response.timedOut = emscripten_get_now() - r.startedMs >= r.timeoutMs - 1.0;
        // With a limit of 5000 ms, a failure after 4999.5 ms counts as timed out, thanks to the 1
        // ms of slack, and one after 1200 ms as a network error.
        response.error = response.timedOut ? "timed out" : "network error";
    } else {
        // Any HTTP status is a finished transfer, as on the desktop.
        response.ok = true;
        if (f->data && f->numBytes > 0) response.body.assign(f->data, static_cast<size_t>(f->numBytes));
    }
    r.finished = true;
    r.fetch = nullptr;
    emscripten_fetch_close(f);
}

void OnSuccess(emscripten_fetch_t* f) {
    Complete(f, true);
}
// A 404 also arrives here, but its nonzero status makes it count as loaded, so it ends with `ok`
// true unless the body is too large.
void OnError(emscripten_fetch_t* f) {
    Complete(f, f->status != 0);
}
// Just marks the request; Complete turns the mark into the error.
void OnProgress(emscripten_fetch_t* f) {
    HttpState& s = S();
    auto it = s.active.find(IdOf(f));
    if (it != s.active.end() && (f->totalBytes > Http::kMaxBodyBytes || f->dataOffset > Http::kMaxBodyBytes))
        it->second.tooLarge = true;
}

}  // namespace

uint64_t Http::Get(const std::string& url, double timeoutSeconds, Callback cb) {
    if (!IsHttpScheme(url))
        return Refuse("refused \"" + url + "\": only http and https are fetched", std::move(cb));
    if (Platform::forcedOffline()) return Refuse("offline: not fetching " + url, std::move(cb));

    HttpState& s = S();
    uint64_t id = s.nextId++;
    Request& r = s.active[id];
    r.callback = std::move(cb);
    r.startedMs = emscripten_get_now();
    // 2.5 seconds gives 2500. Without the floor, a value below 1 would be cut to 0 by the cast
    // below, which sets no time limit.
    r.timeoutMs = std::max(1.0, timeoutSeconds * 1000.0);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(r.timeoutMs);
    // Carries the id, not a pointer to the request, so a callback that comes after the entry is
    // erased finds nothing instead of freed memory.
    attr.userData = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    attr.onsuccess = &OnSuccess;
    attr.onerror = &OnError;
    attr.onprogress = &OnProgress;
    // `r` stays valid even if Complete runs inside this call, since Complete fills the entry but
    // does not erase it.
    emscripten_fetch_t* f = emscripten_fetch(&attr, url.c_str());
    // A fetch that fails at once may already have answered (and been closed) inside the call.
    if (!r.finished) r.fetch = f;
    if (!f) {
        Callback back = std::move(r.callback);
        s.active.erase(id);
        return Refuse("cannot start the request for " + url, std::move(back), id);
    }
    return id;
}

void Http::Cancel(uint64_t id) {
    HttpState& s = S();
    if (auto it = s.active.find(id); it != s.active.end()) {
        // Closing aborts the transfer; its callbacks then find no request and do nothing.
        emscripten_fetch_t* f = it->second.fetch;
        s.active.erase(it);
        if (f) emscripten_fetch_close(f);
        return;
    }
    std::erase_if(s.refused, [id](const auto& r) { return r.first == id; });
    s.refusedCallbacks.erase(id);
    s.delivering.erase(id);
}

void Http::Poll() {
    HttpState& s = S();
    if (s.polling) return;
    s.polling = true;

    struct Done {
        uint64_t id;
        Callback callback;
        HttpResponse response;
    };
    std::vector<Done> done;
    for (auto& [id, response] : s.refused)
        done.push_back({id, std::move(s.refusedCallbacks[id]), std::move(response)});
    s.refused.clear();
    s.refusedCallbacks.clear();
    // Refusals come first, then finished fetches in order of id, not of completion: if 7 finishes
    // before 6 and both are ready in this Poll, 6 is answered first.
    for (auto it = s.active.begin(); it != s.active.end();) {
        if (!it->second.finished) {
            ++it;
            continue;
        }
        done.push_back({it->first, std::move(it->second.callback), std::move(it->second.response)});
        it = s.active.erase(it);
    }

    // Lets a callback that cancels stop later ones in this batch: their erase below returns 0.
    for (const Done& d : done) s.delivering.insert(d.id);
    s.polling = false;
    for (Done& d : done) {
        if (s.delivering.erase(d.id) == 0) continue;
        if (d.callback) d.callback(d.response);
    }
}

size_t Http::pendingCount() {
    HttpState& s = S();
    return s.active.size() + s.refused.size() + s.delivering.size();
}

void Http::LoadInBackground() {}  // the page fetches for us: nothing to open

void Http::CancelAll() {
    HttpState& s = S();
    // Open fetches are collected before the map is cleared and closed after it, so a callback
    // raised by closing finds no entry to fill.
    std::vector<emscripten_fetch_t*> open;
    for (auto& [id, r] : s.active)
        if (r.fetch) open.push_back(r.fetch);
    s.active.clear();
    for (emscripten_fetch_t* f : open) emscripten_fetch_close(f);
    s.refused.clear();
    s.refusedCallbacks.clear();
    s.delivering.clear();
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
