#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

/// What the world outside the game answered during a run, frame by frame: network reachability,
/// the configuration download, the remote settings, advert results, the notification service.
/// A recorded run keeps these answers; a replay takes them from here instead of asking, so it
/// needs no network and nobody in front of an advert.
class AnswerTape {
public:
    enum class Mode { Live, Recording, Replaying };
    struct Answer {
        uint32_t Frame = 0;  // the frame it was given in, counting from 1 (0: before the first)
        std::string Source;  // one of Sources()
        std::string Key;
        std::string Value;
        bool operator==(const Answer&) const = default;
    };

    /// The sources a tape may hold; a replay file naming any other is refused.
    static const std::vector<std::string>& Sources();
    static constexpr const char* kNetwork = "network";
    static constexpr const char* kConfigDownload = "config_download";
    static constexpr const char* kRemoteSettings = "remote_settings";
    static constexpr const char* kAdvert = "advert";             // how a shown advert ended
    static constexpr const char* kAdvertReady = "advert_ready";  // which adverts could be shown
    static constexpr const char* kNotifications = "notifications";

    /// The run's one tape.
    static AnswerTape& Get();

    void StartRecording();
    void StartReplaying(std::vector<Answer> answers);
    /// Back to asking the world, keeping nothing.
    void Stop();
    Mode mode() const { return _mode; }
    bool replaying() const { return _mode == Mode::Replaying; }

    /// Before each frame's step. A replay hands over the answers that arrived by themselves at
    /// the start of this frame (see Await).
    void BeginFrame(uint32_t frame);
    uint32_t frame() const { return _frame; }

    /// A question answered at once. Live: `ask()`. Recording: `ask()`, kept. Replaying: the
    /// next kept answer of `source`; if it is for another key or frame, or there is none, the
    /// run has left its recording: that is noted and `fallback` is the answer.
    std::string Ask(std::string_view source, std::string_view key, const std::function<std::string()>& ask,
                    std::string_view fallback);
    bool AskBool(std::string_view source, std::string_view key, const std::function<bool()>& ask,
                 bool fallback);

    /// Recording: an answer that came by itself in this frame (an advert closed, a download ended).
    void Note(std::string_view source, std::string_view key, std::string_view value);
    /// Replaying: the next answer of `source` when it was given in this frame, taken off the
    /// tape; nothing while it is for a later frame. One for an earlier frame is noted as missed.
    std::optional<Answer> TakeDue(std::string_view source);
    /// Replaying: `deliver` gets the next answer of `source` at the start of the frame it was
    /// given in (from BeginFrame); with none on the tape it waits, as the recorded run did.
    /// Returns a ticket for Cancel.
    uint64_t Await(std::string_view source, std::function<void(const Answer&)> deliver);
    void Cancel(uint64_t ticket);

    /// An answer an SDK called back with. Live: `deliver` runs at once. Recording: it runs at
    /// the start of the next frame, where a replay's Await delivers it too, and is kept with
    /// that frame. Replaying: dropped (the replay's answer comes from Await).
    void Arrive(std::string_view source, std::string_view key, std::string_view value,
                std::function<void(const Answer&)> deliver);

    /// Recording: the answers so far, in the order they were given.
    const std::vector<Answer>& recorded() const { return _answers; }
    /// Replaying: answers never asked for; a run that matches leaves none.
    size_t unused() const;
    /// Replaying: the first frame where the run asked for what the recording does not hold
    /// (0 while it follows the recording), and why.
    uint32_t firstMismatch() const { return _mismatchFrame; }
    const std::string& mismatch() const { return _mismatch; }

private:
    struct Waiting {
        uint64_t ticket = 0;
        std::string source;
        std::function<void(const Answer&)> deliver;
    };
    const Answer* Next(std::string_view source) const;
    void Consume(const Answer* answer);
    void Mismatch(const std::string& why);

    Mode _mode = Mode::Live;
    uint32_t _frame = 0;
    std::vector<Answer> _answers;
    std::vector<bool> _used;
    std::vector<Waiting> _waiting;
    std::vector<std::pair<Answer, std::function<void(const Answer&)>>> _arrived;
    uint64_t _nextTicket = 1;
    uint32_t _mismatchFrame = 0;
    std::string _mismatch;
};

}  // namespace sdk
