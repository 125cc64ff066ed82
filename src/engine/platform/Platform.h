#pragma once
#include <functional>
#include <string>

#include "engine/core/Delegate.h"

namespace engine {

/// Where the game keeps its files, whether the network is there, and the way out to a browser.
class Platform {
public:
    /// Sets (creating it) the data directory; empty → SDL_GetPrefPath's per-user folder for "Mintline".
    static bool SetDataDirectory(const std::string& dir);
    /// The data directory without a trailing separator; set up on first use if nobody set it.
    static const std::string& DataDirectory();
    /// A file name inside the data directory.
    static std::string DataPath(const std::string& fileName);

    /// Usable non-loopback route; false when forced offline. Answered by SetNetworkAnswer's
    /// function when one is set.
    static bool HasNetwork();
    /// The system's own answer, whatever answer is set.
    static bool AskNetwork();
    /// Replaces HasNetwork's answer (a recorded run keeps it, a replay gives the recorded one);
    /// null restores the system's.
    static void SetNetworkAnswer(std::function<bool()> answer);
    /// --offline: every reachability check answers false and HTTP requests fail at once.
    static void SetForcedOffline(bool offline);
    static bool forcedOffline();

    /// http/https only, argv exec of xdg-open, never a shell. False when refused or not started.
    static bool OpenUrl(const std::string& url);
    /// True for an absolute http or https address with a host and no spaces or control characters.
    static bool IsOpenableUrl(const std::string& url);
    /// Replaces the process launch (tests, the bot); null restores xdg-open.
    static void SetUrlOpenerForTesting(std::function<bool(const std::string&)> opener);

    /// Raised with true when the window loses focus or the app goes to the background, false when
    /// it comes back: the moment to save anything a player would hate to lose.
    static Multicast<bool>& OnPause();
    /// Called by the platform system from SDL's window and app events; public for tests.
    static void NotifyPause(bool paused);
};

}  // namespace engine
