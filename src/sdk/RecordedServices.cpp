/*
 * Puts answers from outside the game on the answer tape and takes them back from it. Each question
 * passes Tape() a category, a key, a callback that asks the wrapped service, and a fallback text.
 * Since the tape holds text, values are turned into text or JSON on the way in and parsed on the
 * way out, with a default for text that does not parse. RecordOutsideAnswers swaps the wrappers in
 * and StopRecordingOutsideAnswers restores the services held in the two Wrapped slots.
 */
#include "sdk/RecordedServices.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Platform.h"
#include "sdk/AnswerTape.h"

namespace sdk {
namespace {

AnswerTape& Tape() {
    return AnswerTape::Get();
}

// A remote value as the tape keeps it: absent is null, so it is told apart from "".
std::string Encode(const std::optional<std::string>& value) {
    // Going through JSON quotes the value, so a setting whose text is null is kept as "null" in
    // quotes and still decodes as a string.
    return value ? nlohmann::json(*value).dump() : std::string("null");
}
std::optional<std::string> Decode(const std::string& text) {
    // Parsing without exceptions gives a discarded value for malformed text; that is not a string,
    // so it reads as absent.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_string()) return j.get<std::string>();
    return std::nullopt;
}

// Holds the service that was installed before wrapping. A non-null pointer here also marks
// recording as on, which both functions at the end of the namespace test first.
std::shared_ptr<IAnalytics>& WrappedAnalytics() {
    static std::shared_ptr<IAnalytics> p;
    return p;
}
std::shared_ptr<INotificationService>& WrappedNotifications() {
    static std::shared_ptr<INotificationService> p;
    return p;
}

}  // namespace

void RecordedAnalytics::LevelStarted(int level) {
    _inner->LevelStarted(level);
}
void RecordedAnalytics::LevelCompleted(int level) {
    _inner->LevelCompleted(level);
}
void RecordedAnalytics::LevelFailed(int level) {
    _inner->LevelFailed(level);
}
void RecordedAnalytics::CustomEvent(const std::string& name, int level) {
    _inner->CustomEvent(name, level);
}

int RecordedAnalytics::GetRemoteInt(const std::string& key, int def) {
    // The "int:" and "string:" prefixes keep the two readings of one setting apart on the tape.
    const std::string text = Tape().Ask(
        AnswerTape::kRemoteSettings, "int:" + key,
        [&] { return std::to_string(_inner->GetRemoteInt(key, def)); }, std::to_string(def));
    try {
        // stoi throws when the text does not start with a number or the number does not fit an
        // int; both cases end in def.
        return std::stoi(text);
    } catch (const std::exception&) {
        return def;
    }
}

std::string RecordedAnalytics::GetRemoteString(const std::string& key, const std::string& def) {
    // Only an absent value takes def; a setting that is present but empty stays "".
    return TryGetRemoteString(key).value_or(def);
}

std::optional<std::string> RecordedAnalytics::TryGetRemoteString(const std::string& key) {
    return Decode(Tape().Ask(
        AnswerTape::kRemoteSettings, "string:" + key, [&] { return Encode(_inner->TryGetRemoteString(key)); },
        "null"));
}

void RecordedNotificationService::RegisterChannel(const NotificationChannel& channel) {
    if (!Tape().replaying()) _inner->RegisterChannel(channel);
}

int RecordedNotificationService::Schedule(const LocalNotification& notification,
                                          const std::string& channelId) {
    // The key carries neither the notification nor the channel, so the question is the same for
    // every call.
    const std::string text = Tape().Ask(
        AnswerTape::kNotifications, "schedule",
        [&] { return std::to_string(_inner->Schedule(notification, channelId)); }, "-1");
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        return -1;
    }
}

std::vector<int> RecordedNotificationService::ScheduleAll(const std::vector<LocalNotification>& notifications,
                                                          const std::string& channelId) {
    const std::string text = Tape().Ask(
        AnswerTape::kNotifications, "schedule_all",
        [&] { return nlohmann::json(_inner->ScheduleAll(notifications, channelId)).dump(); }, "[]");
    auto j = nlohmann::json::parse(text, nullptr, false);
    // Ids 7 and 8 travel as "[7,8]". If three notifications were passed, the caller gets 7, 8, -1;
    // an answer longer than the request is cut to its size.
    std::vector<int> ids;
    if (j.is_array())
        for (const auto& id : j)
            if (id.is_number_integer()) ids.push_back(id.get<int>());
    // The caller reads one id per notification; a short answer reads as refusals.
    ids.resize(notifications.size(), -1);
    return ids;
}

void RecordedNotificationService::CancelAllScheduled() {
    if (!Tape().replaying()) _inner->CancelAllScheduled();
}

std::vector<ScheduledNotification> RecordedNotificationService::Scheduled() const {
    // Nothing is scheduled on this machine by a replay.
    return Tape().replaying() ? std::vector<ScheduledNotification>{} : _inner->Scheduled();
}

void RecordOutsideAnswers() {
    // A second call would otherwise wrap the wrappers and lose the original services.
    if (WrappedAnalytics()) return;
    // The originals must be fetched before Set replaces them in the shared slot.
    WrappedAnalytics() = Analytics::Shared();
    WrappedNotifications() = NotificationService::Shared();
    Analytics::Set(std::make_shared<RecordedAnalytics>(WrappedAnalytics()));
    NotificationService::Set(std::make_shared<RecordedNotificationService>(WrappedNotifications()));
    engine::Platform::SetNetworkAnswer([] {
        return Tape().AskBool(
            AnswerTape::kNetwork, "reachable", [] { return engine::Platform::AskNetwork(); }, false);
    });
}

void StopRecordingOutsideAnswers() {
    if (!WrappedAnalytics()) return;
    // Moving out empties the slot, and an empty slot is what lets a later RecordOutsideAnswers
    // wrap afresh.
    Analytics::Set(std::move(WrappedAnalytics()));
    NotificationService::Set(std::move(WrappedNotifications()));
    WrappedAnalytics().reset();
    WrappedNotifications().reset();
    engine::Platform::SetNetworkAnswer(nullptr);
}

}  // namespace sdk
