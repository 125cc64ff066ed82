/*
 * Keeps notification channels and scheduled notifications in one JSON file. Each change loads the
 * whole state, edits that copy and hands it to Store, while queries just load and return what they
 * need. No state is held in the object between calls, so the id counter lives in the file too. A
 * channel has to be registered before anything can be scheduled on it.
 */
#include "sdk/NotificationService.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Platform.h"
#include "sdk/EventFile.h"

namespace sdk {
namespace {

nlohmann::json ToJson(const NotificationChannel& c) {
    return {{"id", c.id},
            {"name", c.name},
            {"description", c.description},
            {"importance", c.importance},
            {"can_bypass_dnd", c.canBypassDnd},
            {"can_show_badge", c.canShowBadge},
            {"enable_lights", c.enableLights},
            {"enable_vibration", c.enableVibration},
            {"lock_screen_visibility", c.lockScreenVisibility},
            {"vibration_pattern", c.vibrationPattern}};
}

// A missing key takes the default given here, but a key of the wrong type makes value() throw,
// which Load catches.
NotificationChannel ChannelFromJson(const nlohmann::json& j) {
    NotificationChannel c;
    c.id = j.value("id", "");
    c.name = j.value("name", "");
    c.description = j.value("description", "");
    c.importance = j.value("importance", 3);
    c.canBypassDnd = j.value("can_bypass_dnd", false);
    c.canShowBadge = j.value("can_show_badge", false);
    c.enableLights = j.value("enable_lights", false);
    c.enableVibration = j.value("enable_vibration", false);
    c.lockScreenVisibility = j.value("lock_screen_visibility", 0);
    // The pattern is more lenient than the other fields: a value that is not an array is ignored,
    // and elements that are not integers are skipped.
    if (auto it = j.find("vibration_pattern"); it != j.end() && it->is_array())
        for (const auto& v : *it)
            if (v.is_number_integer()) c.vibrationPattern.push_back(v.get<int64_t>());
    return c;
}

// "fire_time_utc" is there for people reading the file; ScheduledFromJson takes the time from
// "fire_time" alone.
nlohmann::json ToJson(const ScheduledNotification& s) {
    return {{"id", s.id},
            {"channel", s.channelId},
            {"title", s.notification.title},
            {"text", s.notification.text},
            {"small_icon", s.notification.smallIcon},
            {"large_icon", s.notification.largeIcon},
            {"fire_time", s.notification.fireTime},
            {"fire_time_utc", FormatUtc(s.notification.fireTime)}};
}

ScheduledNotification ScheduledFromJson(const nlohmann::json& j) {
    ScheduledNotification s;
    s.id = j.value("id", 0);
    s.channelId = j.value("channel", "");
    s.notification.title = j.value("title", "");
    s.notification.text = j.value("text", "");
    s.notification.smallIcon = j.value("small_icon", "");
    s.notification.largeIcon = j.value("large_icon", "");
    s.notification.fireTime = j.value("fire_time", int64_t{0});
    return s;
}

// Leading zero units are dropped but inner ones stay: 65 gives "in 1m 5s", and 86405 gives "in 1d
// 0h 0m 5s". Expects a positive count, which PrintableList checks first.
std::string Countdown(int64_t seconds) {
    int64_t d = seconds / 86400, h = seconds % 86400 / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    std::string out = "in ";
    if (d) out += std::to_string(d) + "d ";
    if (d || h) out += std::to_string(h) + "h ";
    if (d || h || m) out += std::to_string(m) + "m ";
    return out + std::to_string(s) + "s";
}

}  // namespace

template <>
std::shared_ptr<INotificationService> MakeDesktopService<INotificationService>() {
    return std::make_shared<DesktopNotificationService>();
}

std::string DesktopNotificationService::Path() {
    return engine::Platform::DataPath(kFile);
}

DesktopNotificationService::State DesktopNotificationService::Load(const std::string& path) {
    State state;
    std::string why;
    // The schedule is capped at a few dozen entries; a FIFO or a huge file is not one. A write of
    // this run still on its way to the disk is read as written.
    auto text = engine::ReadRegularFile(path, 4u * 1024u * 1024u, &why);
    if (!text) {
        std::error_code ec;
        // No file yet is the normal first run and passes silently. The link itself is examined,
        // not its target, so a dangling symlink counts as present and is warned about.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return state;
        engine::Log::Warning("Notifications: " + path + " cannot be used (" + why +
                             "); treating the schedule as empty");
        return state;
    }
    // Kept exactly as read, because Store compares its new text with this to decide whether to
    // write.
    state.stored = *text;
    // Type errors in a hand-edited file must not take the game down with them.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    // With exceptions off, a syntax error yields a discarded value, which is not an object either,
    // so this covers both broken text and valid JSON of another shape such as a bare array.
    if (!j.is_object()) {
        engine::Log::Warning("Notifications: " + path + " is unreadable; treating the schedule as empty");
        return state;
    }
    // Entries read before a throw stay in the state; whatever follows the bad one is skipped,
    // including "next_id".
    try {
        if (auto it = j.find("channels"); it != j.end() && it->is_array())
            for (const auto& c : *it) state.channels.push_back(ChannelFromJson(c));
        if (auto it = j.find("scheduled"); it != j.end() && it->is_array())
            for (const auto& s : *it) state.scheduled.push_back(ScheduledFromJson(s));
        // Ids start at 1, which keeps them apart from the −1 that reports a failure.
        state.nextId = std::max(1, j.value("next_id", 1));
    } catch (const nlohmann::json::exception& e) {
        engine::Log::Warning("Notifications: " + path + " has bad entries (" + e.what() + "); ignoring them");
    }
    // Lifts the counter above the ids in the list, so a new one cannot collide: "next_id" 3 beside
    // an entry with id 7 gives 8.
    for (const auto& s : state.scheduled) state.nextId = std::max(state.nextId, s.id + 1);
    return state;
}

bool DesktopNotificationService::Store(const std::string& path, const State& state) {
    nlohmann::json j{{"channels", nlohmann::json::array()},
                     {"scheduled", nlohmann::json::array()},
                     {"next_id", state.nextId}};
    for (const auto& c : state.channels) j["channels"].push_back(ToJson(c));
    for (const auto& s : state.scheduled) j["scheduled"].push_back(ToJson(s));
    // Broken UTF-8 in a title is replaced instead of making dump throw. Object keys come out
    // sorted, so equal states give equal text, as the comparison below needs.
    const std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    // A change that leaves the schedule as it was (a channel registered again, nothing to cancel)
    // is not written: each write syncs to the disk, and the opening sequence makes several.
    if (state.stored && *state.stored == text) return true;
    // The disk sync happens off the frame, as a phone's own scheduler would take the request;
    // reads in this run see the new schedule at once, and a failure is logged by the writer.
    engine::WriteFileAtomicLater(path, text);
    // True means the text was handed to the writer, not that it has reached the disk.
    return true;
}

void DesktopNotificationService::RegisterChannel(const NotificationChannel& channel) {
    const std::string path = Path();
    State state = Load(path);
    // Removing before appending keeps the id unique in the list; a replaced channel moves to the
    // end.
    std::erase_if(state.channels, [&](const NotificationChannel& c) { return c.id == channel.id; });
    state.channels.push_back(channel);
    if (Store(path, state)) engine::Log::Info("[Notifications] channel " + channel.id + " registered");
}

int DesktopNotificationService::Schedule(const LocalNotification& notification,
                                         const std::string& channelId) {
    // A list of one always gives back one id, so front() has an element even when the channel is
    // unknown.
    return ScheduleAll({notification}, channelId).front();
}

std::vector<int> DesktopNotificationService::ScheduleAll(const std::vector<LocalNotification>& notifications,
                                                         const std::string& channelId) {
    // Filled with −1 up front, so the early return for an unknown channel already reports a
    // failure for each notification.
    std::vector<int> ids(notifications.size(), -1);
    if (notifications.empty()) return ids;
    const std::string path = Path();
    State state = Load(path);
    // The channel is checked once for the whole batch, before any id is taken: an unknown one
    // schedules nothing and leaves the file alone.
    if (std::none_of(state.channels.begin(), state.channels.end(),
                     [&](const NotificationChannel& c) { return c.id == channelId; })) {
        for (const auto& n : notifications)
            engine::Log::Error("[Notifications] no channel \"" + channelId + "\"; notification \"" + n.title +
                               "\" not scheduled");
        return ids;
    }
    // Marks where this call's entries begin, so the log loop below leaves out those scheduled
    // earlier.
    const size_t first = state.scheduled.size();
    for (size_t i = 0; i < notifications.size(); ++i) {
        // Ids follow the input order: with nextId at 5, three notifications get 5, 6 and 7, and 8
        // is stored for the next call.
        ids[i] = state.nextId++;
        state.scheduled.push_back({ids[i], channelId, notifications[i]});
    }
    if (!Store(path, state)) return std::vector<int>(notifications.size(), -1);
    for (size_t i = first; i < state.scheduled.size(); ++i) {
        const auto& s = state.scheduled[i];
        engine::Log::Info("[Notifications] #" + std::to_string(s.id) + " \"" + s.notification.title +
                          "\" at " + FormatUtc(s.notification.fireTime));
    }
    return ids;
}

void DesktopNotificationService::CancelAllScheduled() {
    const std::string path = Path();
    State state = Load(path);
    size_t n = state.scheduled.size();
    // Channels and nextId stay, so scheduling can go on without registering again and cancelled
    // ids are not handed out anew.
    state.scheduled.clear();
    if (Store(path, state))
        engine::Log::Info("[Notifications] cancelled " + std::to_string(n) + " scheduled");
}

std::vector<ScheduledNotification> DesktopNotificationService::Scheduled() const {
    return Load(Path()).scheduled;
}

std::vector<NotificationChannel> DesktopNotificationService::channels() const {
    return Load(Path()).channels;
}

// Takes the directory and the current time as arguments, so it needs neither a service object nor
// the platform's own data directory.
std::vector<std::string> DesktopNotificationService::PrintableList(const std::string& dataDir, int64_t now) {
    State state = Load(engine::JoinPath(dataDir, kFile));
    // A stable sort keeps notifications with the same fire time in the order they were scheduled.
    std::stable_sort(state.scheduled.begin(), state.scheduled.end(), [](const auto& a, const auto& b) {
        return a.notification.fireTime < b.notification.fireTime;
    });
    std::vector<std::string> lines;
    for (const auto& s : state.scheduled) {
        // With a fire time of 1000, now at 910 leaves 90 and prints "in 1m 30s"; now at 1000
        // leaves 0, which already counts as due.
        int64_t left = s.notification.fireTime - now;
        std::string line(1, '#');
        line += std::to_string(s.id);
        line += "  " + FormatUtc(s.notification.fireTime);
        line += "  (" + (left > 0 ? Countdown(left) : std::string("due")) + ")";
        line += "  [" + s.channelId + "]  " + s.notification.title + ": " + s.notification.text;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace sdk
