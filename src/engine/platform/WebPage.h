#pragma once
#include <glm/glm.hpp>
#include <string>

namespace engine {

/// What only a browser page has: its viewport, its persistent storage, its own way of opening
/// addresses. Outside a browser every call answers "nothing here" and does nothing.
class WebPage {
public:
    static bool InBrowser();
    /// The page's visible size in CSS pixels; zero outside a browser.
    static glm::ivec2 ViewportSize();
    /// Copies the data folder to the browser's persistent storage, after the file just written.
    /// Syncs run one at a time; a request during one is served by a second sync after it.
    static void PersistDataFolder();
    /// True once every requested sync has finished (tests wait on it before a reload).
    static bool dataFolderPersisted();
    /// Opens a checked http(s) address in a new tab, without giving it a handle on this page.
    static bool OpenUrl(const std::string& url);
    /// The browser's own view of connectivity.
    static bool Online();
};

}  // namespace engine
