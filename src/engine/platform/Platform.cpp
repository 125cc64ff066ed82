#include "engine/platform/Platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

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

// Reads a text file line by line through a fixed buffer: the network check runs while the game
// plays, so it builds no stream or string. Lines longer than the buffer are cut (route lines are
// far shorter).
template <typename F>
void ForEachLine(const char* path, F&& onLine) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char buf[4096];
    size_t used = 0;
    bool done = false;
    while (!done) {
        ssize_t got = ::read(fd, buf + used, sizeof(buf) - used);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (used > 0) onLine(std::string_view(buf, used));  // a last line without a newline
            break;
        }
        used += static_cast<size_t>(got);
        size_t begin = 0;
        for (size_t i = 0; i < used; ++i) {
            if (buf[i] != '\n') continue;
            if (!onLine(std::string_view(buf + begin, i - begin))) {
                ::close(fd);
                return;
            }
            begin = i + 1;
        }
        if (begin == 0 && used == sizeof(buf)) {
            // One line fills the buffer: hand over what fits and drop the rest of it.
            if (!onLine(std::string_view(buf, used))) break;
            used = 0;
            char c = 0;
            ssize_t r = 0;
            while ((r = ::read(fd, &c, 1)) == 1 && c != '\n') {
            }
            if (r <= 0) done = true;
            continue;
        }
        std::memmove(buf, buf + begin, used - begin);
        used -= begin;
    }
    ::close(fd);
}

// Splits `line` on blanks into at most `max` fields; returns how many were found.
size_t SplitFields(std::string_view line, std::string_view* fields, size_t max) {
    size_t n = 0, i = 0;
    while (n < max) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        fields[n++] = line.substr(start, i - start);
    }
    return n;
}

bool AllZeros(std::string_view s) {
    return !s.empty() && s.find_first_not_of('0') == std::string_view::npos;
}

// A default route on an interface other than loopback, IPv4 or IPv6.
bool HasDefaultRoute() {
    bool found = false;
    bool header = true;
    ForEachLine("/proc/net/route", [&](std::string_view line) {
        if (header) {
            header = false;
            return true;
        }
        std::string_view f[4];
        size_t n = SplitFields(line, f, 4);
        if (n < 3) return true;
        unsigned flags = 0;
        if (n == 4) {
            // Hexadecimal, like the kernel writes it; stops at the first non-digit.
            for (char ch : f[3]) {
                int d = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                        : (ch >= 'a' && ch <= 'f')                   ? ch - 'a' + 10
                        : (ch >= 'A' && ch <= 'F')                   ? ch - 'A' + 10
                                                                     : -1;
                if (d < 0) break;
                flags = flags * 16u + static_cast<unsigned>(d);
            }
        }
        if (f[0] != "lo" && f[1] == "00000000" && (flags & 0x1)) found = true;  // RTF_UP
        return !found;
    });
    if (found) return true;
    ForEachLine("/proc/net/ipv6_route", [&](std::string_view line) {
        std::string_view f[10];
        if (SplitFields(line, f, 10) < 10) return true;
        // dest, dest length, source, source length, next hop, metric, ref, use, flags, interface
        if (f[9] != "lo" && f[1] == "00" && f[0].size() == 32 && AllZeros(f[0]) &&
            !(f[4].size() == 32 && AllZeros(f[4])))
            found = true;
        return !found;
    });
    return found;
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
