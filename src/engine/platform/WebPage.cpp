/*
 * Bridges C++ and the browser page in an Emscripten build, and supplies fixed answers in any other
 * build. Storage syncs are asynchronous: PersistDataFolder starts one, and the script calls back
 * into mintline_storage_synced when it ends. Two flags shared by these functions keep syncs from
 * overlapping.
 */
#include "engine/platform/WebPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {
bool g_syncing = false;
// Remembers that a request came during a sync, not how many: three such requests lead to one
// further sync.
bool g_syncAgain = false;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void mintline_storage_synced(int ok) {
    // A failed sync is logged and still counts as finished; it runs again only if another request
    // was made.
    if (!ok) emscripten_log(EM_LOG_WARN, "WebPage: the data folder could not be written to browser storage");
    g_syncing = false;
    if (g_syncAgain) {
        // Both flags must be down before this call, or it would queue itself instead of starting.
        g_syncAgain = false;
        WebPage::PersistDataFolder();
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE int mintline_data_persisted() {
    return WebPage::dataFolderPersisted() ? 1 : 0;
}

// clang-format off
EM_JS(void, mintline_start_sync, (), {
    FS.syncfs(false, function(err) { Module._mintline_storage_synced(err ? 0 : 1); });
});
EM_JS(int, mintline_viewport_width, (), { return Math.round(window.innerWidth); });
EM_JS(int, mintline_viewport_height, (), { return Math.round(window.innerHeight); });
EM_JS(int, mintline_open_url, (const char* url), {
    // With noopener the browser answers null even when the tab opened; only a throw is a failure.
    try {
        window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(int, mintline_online, (), { return navigator.onLine ? 1 : 0; });
// clang-format on

bool WebPage::InBrowser() {
    return true;
}

glm::ivec2 WebPage::ViewportSize() {
    return {mintline_viewport_width(), mintline_viewport_height()};
}

void WebPage::PersistDataFolder() {
    if (g_syncing) {
        g_syncAgain = true;
        return;
    }
    // Raised before the script starts, because the completion callback is what lowers it.
    g_syncing = true;
    mintline_start_sync();
}

bool WebPage::dataFolderPersisted() {
    return !g_syncing && !g_syncAgain;
}

bool WebPage::OpenUrl(const std::string& url) {
    return mintline_open_url(url.c_str()) != 0;
}

bool WebPage::Online() {
    return mintline_online() != 0;
}

#else

bool WebPage::InBrowser() {
    return false;
}
glm::ivec2 WebPage::ViewportSize() {
    return {0, 0};
}
void WebPage::PersistDataFolder() {}
// Nothing is ever pending here, so code waiting for a sync passes at once.
bool WebPage::dataFolderPersisted() {
    return true;
}
bool WebPage::OpenUrl(const std::string&) {
    return false;
}
bool WebPage::Online() {
    return false;
}

#endif

}  // namespace engine
