/*
 * Answers HTTP GETs from a per-frame poll, not from the call that starts them. Get files each
 * request under an id, as a curl transfer or as a ready-made refusal; Poll moves the transfers on,
 * turns finished ones into responses and runs the callbacks. Curl is reached through a function
 * table that is loaded once, by a worker or by the first request that needs it. The request state
 * is one static object without a lock, so its users belong on one thread; the worker touches just
 * the loader.
 */
#include "engine/platform/Http.h"

// The browser build fetches through the page (HttpWeb.cpp).
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

// libcurl and the two dozen libraries behind it are opened when the first request needs them
// (or on a worker once start-up has time), not by the loader before main.
struct CurlApi {
    CURLcode (*global_init)(long) = nullptr;
    CURLM* (*multi_init)() = nullptr;
    CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
    CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
    CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
    CURL* (*easy_init)() = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    // Variadic, so the compiler does not convert to what curl expects: a long option needs a long
    // such as 1L, and a large size needs curl_off_t.
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    bool ready = false;
    std::string why;  // when not ready
};

// Sets `ready` last, after every symbol is bound and the global set-up has run; otherwise `why`
// says what was missing. It runs inside call_once, so a failure holds for the rest of the process
// and is not retried.
CurlApi LoadCurl() {
    CurlApi api;
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* error = dlerror();
        api.why = std::string("no HTTP library: ") + (error ? error : "libcurl.so.4 not found");
        return api;
    }
    bool all = true;
    // Takes the pointer type from the field itself, so the field's declared signature must match
    // curl's. One missing symbol keeps `all` false even if later ones are found.
    auto bind = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
        all = all && fn != nullptr;
    };
    bind(api.global_init, "curl_global_init");
    bind(api.multi_init, "curl_multi_init");
    bind(api.multi_cleanup, "curl_multi_cleanup");
    bind(api.multi_add_handle, "curl_multi_add_handle");
    bind(api.multi_remove_handle, "curl_multi_remove_handle");
    bind(api.multi_perform, "curl_multi_perform");
    bind(api.multi_info_read, "curl_multi_info_read");
    bind(api.easy_init, "curl_easy_init");
    bind(api.easy_cleanup, "curl_easy_cleanup");
    bind(api.easy_setopt, "curl_easy_setopt");
    bind(api.easy_getinfo, "curl_easy_getinfo");
    bind(api.easy_strerror, "curl_easy_strerror");
    if (!all) {
        api.why = "the HTTP library lacks functions this game calls";
        return api;  // the library stays open: unloading what may have started is not worth it
    }
    // Before any other thread uses curl, as its global set-up requires.
    api.global_init(CURL_GLOBAL_DEFAULT);
    api.ready = true;
    return api;
}

// `once` guards the loading and `workerMutex` guards the thread handle. The destructor joins
// because destroying a joinable std::thread ends the program.
struct CurlLoader {
    std::once_flag once;
    CurlApi api;
    std::thread worker;
    std::mutex workerMutex;
    ~CurlLoader() {
        if (worker.joinable()) worker.join();
    }
};

CurlLoader& Loader() {
    static CurlLoader loader;
    return loader;
}

// Waits for a running worker, then loads on this thread if nothing has yet. Joining under the lock
// cannot deadlock, since the worker uses `once` but not the mutex. The table no longer changes
// after this returns, so the reference needs no locking.
const CurlApi& Curl() {
    CurlLoader& l = Loader();
    {
        std::lock_guard<std::mutex> lock(l.workerMutex);
        if (l.worker.joinable()) l.worker.join();
    }
    std::call_once(l.once, [&l] { l.api = LoadCurl(); });
    return l.api;
}

// Curl holds pointers to this object and to `errorText` while the transfer lives. Map nodes do not
// move, so other entries may come and go, but this one's handle must be cleaned up before it is
// erased.
struct Request {
    CURL* easy = nullptr;
    Http::Callback callback;
    std::string body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

struct Refused {
    uint64_t id;
    Http::Callback callback;
    HttpResponse response;
};

struct HttpState {
    CURLM* multi = nullptr;
    uint64_t nextId = 1;
    std::map<uint64_t, Request> active;
    std::vector<Refused> refused;
    bool polling = false;
    std::set<uint64_t> delivering;  // finished, callback not yet run; Cancel still stops them

    // Easy handles leave the multi handle before either is destroyed, the order curl asks for.
    ~HttpState() {
        if (!multi) return;  // nothing was ever fetched
        const CurlApi& curl = Curl();
        for (auto& [id, r] : active) {
            curl.multi_remove_handle(multi, r.easy);
            curl.easy_cleanup(r.easy);
        }
        curl.multi_cleanup(multi);
    }
};

HttpState& S() {
    // The loader first, so it outlives the state, whose clean-up still calls into curl.
    [[maybe_unused]] static CurlLoader& loader = Loader();
    static HttpState s;
    return s;
}

/// The transfer set, made on the first request; null (and `why` set) without a usable libcurl.
CURLM* Multi(std::string& why) {
    HttpState& s = S();
    if (!s.multi) {
        const CurlApi& curl = Curl();
        if (!curl.ready) {
            why = curl.why;
            return nullptr;
        }
        s.multi = curl.multi_init();
        if (!s.multi) why = "cannot start HTTP transfers";
    }
    return s.multi;
}

bool IsHttpScheme(const std::string& url) {
    auto sep = url.find("://");
    if (sep == std::string::npos) return false;
    std::string scheme = url.substr(0, sep);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

// Tests before appending, so the body cannot pass the cap of 1048576 bytes: with 1048000 stored, a
// chunk of 1000 would make 1049000, so it is dropped. Finish reads `tooLarge` to tell this from
// other write errors.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<Request*>(user);
    size_t n = size * count;
    if (r->body.size() + n > Http::kMaxBodyBytes) {
        r->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    r->body.append(data, n);
    return n;
}

// Queues the answer so that the callback runs from Poll and not inside the caller's Get. The id
// comes from the same counter as real transfers, so Cancel works on it too.
uint64_t Refuse(const std::string& why, Http::Callback cb) {
    HttpState& s = S();
    uint64_t id = s.nextId++;
    HttpResponse response;
    response.error = why;
    s.refused.push_back({id, std::move(cb), std::move(response)});
    Log::Warning("Http: " + why);
    return id;
}

// Must run before the easy handle is cleaned up, since it reads the status from it. The size test
// comes first because a transfer stopped by OnBody also ends with an error code. A failed response
// can carry a status but gets no body.
HttpResponse Finish(Request& r, CURLcode code) {
    const CurlApi& curl = Curl();
    HttpResponse response;
    curl.easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &response.status);
    if (r.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.error = "response body larger than " + std::to_string(Http::kMaxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        response.error = r.errorText[0] ? r.errorText : curl.easy_strerror(code);
    } else {
        response.ok = true;
        response.body = std::move(r.body);
    }
    return response;
}

}  // namespace

uint64_t Http::Get(const std::string& url, double timeoutSeconds, Callback cb) {
    if (!IsHttpScheme(url))
        return Refuse("refused \"" + url + "\": only http and https are fetched", std::move(cb));
    if (Platform::forcedOffline()) return Refuse("offline: not fetching " + url, std::move(cb));

    HttpState& s = S();
    std::string why;
    CURLM* multi = Multi(why);
    if (!multi) return Refuse(why + "; not fetching " + url, std::move(cb));
    const CurlApi& curl = Curl();
    CURL* easy = curl.easy_init();
    if (!easy) return Refuse("cannot create a request for " + url, std::move(cb));
    uint64_t id = s.nextId++;
    Request& r = s.active[id];
    r.easy = easy;
    r.callback = std::move(cb);

    // Seconds become whole milliseconds: 2.5 gives 2500, while 0.0004 would be cut to 0, which
    // curl takes as no limit, so it is raised to 1. Zero or less gives 30000.
    long timeoutMs = timeoutSeconds > 0.0 ? std::max(1L, static_cast<long>(timeoutSeconds * 1000.0)) : 30000L;
    curl.easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Redirects may not leave http(s) either (no file:// behind a 302).
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    curl.easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl.easy_setopt(easy, CURLOPT_USERAGENT, "Mintline/0.1");
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &r);
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, r.errorText);
    curl.easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(static_cast<uintptr_t>(id)));
    if (curl.multi_add_handle(multi, easy) != CURLM_OK) {
        curl.easy_cleanup(easy);
        Callback back = std::move(r.callback);
        s.active.erase(id);
        Refuse("cannot start the request for " + url, std::move(back));
        // Keep the caller's id meaningful for Cancel.
        s.refused.back().id = id;
        return id;
    }
    return id;
}

// An id sits in one place at a time: `active` while transferring, `refused` until the next Poll,
// or `delivering` while Poll works through its batch. Removing it there stops the callback.
void Http::Cancel(uint64_t id) {
    HttpState& s = S();
    if (auto it = s.active.find(id); it != s.active.end()) {
        const CurlApi& curl = Curl();
        curl.multi_remove_handle(s.multi, it->second.easy);
        curl.easy_cleanup(it->second.easy);
        s.active.erase(it);
        return;
    }
    std::erase_if(s.refused, [id](const Refused& r) { return r.id == id; });
    s.delivering.erase(id);
}

void Http::Poll() {
    HttpState& s = S();
    if (s.polling) return;  // a callback that polls would deliver out of order
    s.polling = true;

    struct Done {
        uint64_t id;
        Callback callback;
        HttpResponse response;
    };
    std::vector<Done> done;
    for (Refused& r : s.refused) done.push_back({r.id, std::move(r.callback), std::move(r.response)});
    s.refused.clear();

    if (!s.active.empty()) {
        const CurlApi& curl = Curl();
        int running = 0;
        curl.multi_perform(s.multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl.multi_info_read(s.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            char* priv = nullptr;
            curl.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
            uint64_t id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(priv));
            // Copied now because `msg` is no longer valid once its handle is removed from the
            // multi handle.
            CURLcode code = msg->data.result;
            auto it = s.active.find(id);
            if (it == s.active.end()) continue;
            HttpResponse response = Finish(it->second, code);
            curl.multi_remove_handle(s.multi, it->second.easy);
            curl.easy_cleanup(it->second.easy);
            done.push_back({id, std::move(it->second.callback), std::move(response)});
            s.active.erase(it);
        }
    }

    // All ids go in before the first callback runs. If 4 and 5 are both done and the callback of 4
    // cancels 5, Cancel erases 5 from this set, the erase below returns 0 and the callback of 5 is
    // skipped.
    for (const Done& d : done) s.delivering.insert(d.id);
    s.polling = false;
    // Run after the bookkeeping, so a callback may start or cancel requests freely.
    for (Done& d : done) {
        if (s.delivering.erase(d.id) == 0) continue;  // cancelled by an earlier callback
        if (d.callback) d.callback(d.response);
    }
}

size_t Http::pendingCount() {
    HttpState& s = S();
    return s.active.size() + s.refused.size() + s.delivering.size();
}

void Http::CancelAll() {
    HttpState& s = S();
    if (!s.active.empty()) {
        const CurlApi& curl = Curl();
        for (auto& [id, r] : s.active) {
            curl.multi_remove_handle(s.multi, r.easy);
            curl.easy_cleanup(r.easy);
        }
    }
    s.active.clear();
    s.refused.clear();
    s.delivering.clear();
}

// The handle stays joinable after the worker ends, until Curl joins it, so repeated calls start no
// second thread. A call after that join starts one that finds `once` used and ends.
void Http::LoadInBackground() {
    CurlLoader& l = Loader();
    std::lock_guard<std::mutex> lock(l.workerMutex);
    if (l.worker.joinable()) return;
    l.worker = std::thread([&l] { std::call_once(l.once, [&l] { l.api = LoadCurl(); }); });
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
