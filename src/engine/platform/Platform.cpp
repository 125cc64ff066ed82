#include "engine/platform/Platform.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/WebPage.h"

namespace engine {
namespace {

struct PlatformState {
    std::string dataDir;
    bool forcedOffline = false;
    std::function<bool()> networkAnswer;
    bool paused = false;
    std::function<bool(const std::string&)> opener;
    Multicast<bool> onPause;
};

PlatformState& State() {
    static PlatformState state;
    return state;
}

std::string DefaultDataDirectory() {
    // The page mounts the browser's persistent storage here before the game starts.
    if (WebPage::InBrowser()) return "/data";
    if (char* pref = SDL_GetPrefPath("", "Mintline")) {
        std::string dir = pref;
        SDL_free(pref);
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    }
    Log::Warning(std::string("Platform: no per-user data folder (") + SDL_GetError() +
                 "), using ./mintline-data");
    return "mintline-data";
}

// A default route on an interface other than loopback, IPv4 or IPv6.
bool HasDefaultRoute() {
    if (std::ifstream v4("/proc/net/route"); v4) {
        std::string line;
        std::getline(v4, line);  // header
        while (std::getline(v4, line)) {
            std::istringstream ss(line);
            std::string iface, dest, gateway;
            unsigned flags = 0;
            ss >> iface >> dest >> gateway >> std::hex >> flags;
            if (iface != "lo" && dest == "00000000" && (flags & 0x1)) return true;  // RTF_UP
        }
    }
    if (std::ifstream v6("/proc/net/ipv6_route"); v6) {
        std::string line;
        while (std::getline(v6, line)) {
            std::istringstream ss(line);
            std::string dest, destLen, src, srcLen, next, metric, ref, use, flags, iface;
            ss >> dest >> destLen >> src >> srcLen >> next >> metric >> ref >> use >> flags >> iface;
            if (iface != "lo" && destLen == "00" && dest == std::string(32, '0') &&
                next != std::string(32, '0'))
                return true;
        }
    }
    return false;
}

bool LaunchXdgOpen(const std::string& url) {
    // Built before forking: the child may only call async-signal-safe functions.
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // Double fork so the browser is not our child and never becomes a zombie.
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], argv);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool Platform::SetDataDirectory(const std::string& dir) {
    std::string target = dir.empty() ? DefaultDataDirectory() : dir;
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    std::string error;
    if (!EnsureDirectory(target, &error)) {
        Log::Error("Platform: " + error);
        return false;
    }
    State().dataDir = target;
    return true;
}

const std::string& Platform::DataDirectory() {
    PlatformState& s = State();
    if (s.dataDir.empty() && !SetDataDirectory("")) s.dataDir.assign(1, '.');
    return s.dataDir;
}

std::string Platform::DataPath(const std::string& fileName) {
    return JoinPath(DataDirectory(), fileName);
}

bool Platform::HasNetwork() {
    if (auto& answer = State().networkAnswer) return answer();
    return AskNetwork();
}

void Platform::SetNetworkAnswer(std::function<bool()> answer) {
    State().networkAnswer = std::move(answer);
}

bool Platform::AskNetwork() {
    if (State().forcedOffline) return false;
    return WebPage::InBrowser() ? WebPage::Online() : HasDefaultRoute();
}

void Platform::SetForcedOffline(bool offline) {
    State().forcedOffline = offline;
}
bool Platform::forcedOffline() {
    return State().forcedOffline;
}

bool Platform::IsOpenableUrl(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return false;
    if (url.compare(colon, 3, "://") != 0) return false;
    // A host must follow: "http:///etc/passwd" or "https://" alone is not a web page.
    size_t hostStart = colon + 3;
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#')
        return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Platform::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("Platform: refused to open \"" + url + "\" (only http and https addresses are opened)");
        return false;
    }
    auto& opener = State().opener;
    bool ok = opener ? opener(url) : WebPage::InBrowser() ? WebPage::OpenUrl(url) : LaunchXdgOpen(url);
    if (ok)
        Log::Info("Platform: opened " + url);
    else
        Log::Warning("Platform: could not open " + url);
    return ok;
}

void Platform::SetUrlOpenerForTesting(std::function<bool(const std::string&)> opener) {
    State().opener = std::move(opener);
}

Multicast<bool>& Platform::OnPause() {
    return State().onPause;
}

void Platform::NotifyPause(bool paused) {
    PlatformState& s = State();
    if (s.paused == paused) return;  // focus-lost and will-enter-background often come together
    s.paused = paused;
    s.onPause.Invoke(paused);
}

}  // namespace engine
