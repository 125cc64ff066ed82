/*
 * Keeps the outside world's answers in one list stamped with frames, and plays them back by
 * source. Direct questions go through Ask, which calls out, records or replays according to the
 * mode. Answers that come by callback enter through Arrive when live or recording, and through
 * Await or TakeDue in a replay. BeginFrame has to run before the frame's other calls, since it
 * sets the frame they are stamped with or compared to. The first departure from the recording is
 * kept, and the run goes on with fallbacks.
 */
#include "sdk/AnswerTape.h"

#include <algorithm>

namespace sdk {

const std::vector<std::string>& AnswerTape::Sources() {
    static const std::vector<std::string> names = {kNetwork, kConfigDownload, kRemoteSettings,
                                                   kAdvert,  kAdvertReady,    kNotifications};
    return names;
}

AnswerTape& AnswerTape::Get() {
    static AnswerTape tape;
    return tape;
}

void AnswerTape::StartRecording() {
    Stop();
    _mode = Mode::Recording;
}

void AnswerTape::StartReplaying(std::vector<Answer> answers) {
    Stop();
    _mode = Mode::Replaying;
    _answers = std::move(answers);
    // Parallel to _answers by index: a true entry marks an answer already taken.
    _used.assign(_answers.size(), false);
}

void AnswerTape::Stop() {
    // Answers a recording still held for the next frame are the game's all the same.
    auto arrived = _mode == Mode::Recording ? std::move(_arrived) : decltype(_arrived){};
    _mode = Mode::Live;
    _frame = 0;
    _answers.clear();
    _used.clear();
    _waiting.clear();
    _arrived.clear();
    _mismatchFrame = 0;
    _mismatch.clear();
    // Delivered after the reset, so a callback that calls Ask or Arrive finds the tape live.
    for (auto& [answer, deliver] : arrived)
        if (deliver) deliver(answer);
}

void AnswerTape::BeginFrame(uint32_t frame) {
    _frame = frame;
    if (_mode == Mode::Recording && !_arrived.empty()) {
        // Taken out first, so an Arrive made by a callback queues for the next frame instead of
        // changing the list being walked.
        auto arrived = std::move(_arrived);
        _arrived.clear();
        for (auto& [answer, deliver] : arrived) {
            // Stamped again with the delivery frame: an answer that arrived in frame 4 is kept as
            // frame 5, where a replay's Await hands it over.
            answer.Frame = _frame;
            // Stored before delivery, so questions the callback asks follow it on the tape.
            _answers.push_back(answer);
            if (deliver) deliver(answer);
        }
    }
    if (_mode != Mode::Replaying || _waiting.empty()) return;
    // Collected first: a delivery may start another wait or cancel one.
    std::vector<std::pair<std::function<void(const Answer&)>, Answer>> due;
    for (auto it = _waiting.begin(); it != _waiting.end();) {
        const Answer* next = Next(it->source);
        if (next && next->Frame == _frame) {
            due.emplace_back(std::move(it->deliver), *next);
            // Consumed inside the loop, so a second wait on the same source sees the following
            // answer.
            Consume(next);
            it = _waiting.erase(it);
            continue;
        }
        if (next && next->Frame < _frame)
            Mismatch("the recording's " + next->Source + " answer of frame " + std::to_string(next->Frame) +
                     " was not awaited then");
        ++it;
    }
    for (auto& [deliver, answer] : due)
        if (deliver) deliver(answer);
}

const AnswerTape::Answer* AnswerTape::Next(std::string_view source) const {
    // Order matters within one source; answers of other sources in between are passed over.
    for (size_t i = 0; i < _answers.size(); ++i)
        if (!_used[i] && _answers[i].Source == source) return &_answers[i];
    return nullptr;
}

void AnswerTape::Consume(const Answer* answer) {
    // The index comes from pointer distance, so answer must point into _answers, as Next returns
    // it.
    _used[static_cast<size_t>(answer - _answers.data())] = true;
}

void AnswerTape::Mismatch(const std::string& why) {
    if (_mismatchFrame != 0) return;
    // Zero means no mismatch, so one found before the first frame is reported as frame 1.
    _mismatchFrame = std::max<uint32_t>(_frame, 1);
    _mismatch = why;
}

std::string AnswerTape::Ask(std::string_view source, std::string_view key,
                            const std::function<std::string()>& ask, std::string_view fallback) {
    switch (_mode) {
        case Mode::Live:
            return ask();
        case Mode::Recording: {
            std::string value = ask();
            Note(source, key, value);
            return value;
        }
        case Mode::Replaying:
            break;
    }
    const Answer* next = Next(source);
    if (!next) {
        Mismatch("the run asked for " + std::string(source) + " \"" + std::string(key) +
                 "\", which the recording does not hold");
        return std::string(fallback);
    }
    // Both key and frame must match. On a mismatch the answer stays on the tape and can still
    // serve a later question.
    if (next->Key != key || next->Frame != _frame) {
        Mismatch("the run asked for " + std::string(source) + " \"" + std::string(key) +
                 "\" where the recording has \"" + next->Key + "\" of frame " + std::to_string(next->Frame));
        return std::string(fallback);
    }
    Consume(next);
    return next->Value;
}

bool AnswerTape::AskBool(std::string_view source, std::string_view key, const std::function<bool()>& ask,
                         bool fallback) {
    // Booleans travel as "1" and "0"; any other recorded text reads as false.
    return Ask(
               source, key, [&] { return std::string(ask() ? "1" : "0"); }, fallback ? "1" : "0") == "1";
}

void AnswerTape::Note(std::string_view source, std::string_view key, std::string_view value) {
    if (_mode != Mode::Recording) return;
    _answers.push_back({_frame, std::string(source), std::string(key), std::string(value)});
}

std::optional<AnswerTape::Answer> AnswerTape::TakeDue(std::string_view source) {
    if (_mode != Mode::Replaying) return std::nullopt;
    const Answer* next = Next(source);
    // An answer of frame 7 gives nothing in frame 5, is taken in frame 7, and counts as a mismatch
    // in frame 8.
    if (!next || next->Frame > _frame) return std::nullopt;
    if (next->Frame < _frame) {
        Mismatch("the recording's " + next->Source + " answer of frame " + std::to_string(next->Frame) +
                 " came too late");
        return std::nullopt;
    }
    Answer answer = *next;
    Consume(next);
    return answer;
}

void AnswerTape::Arrive(std::string_view source, std::string_view key, std::string_view value,
                        std::function<void(const Answer&)> deliver) {
    // While recording, this frame is provisional: BeginFrame replaces it on delivery.
    Answer answer{_frame, std::string(source), std::string(key), std::string(value)};
    if (_mode == Mode::Live) {
        if (deliver) deliver(answer);
    } else if (_mode == Mode::Recording) {
        _arrived.emplace_back(std::move(answer), std::move(deliver));
    }
}

uint64_t AnswerTape::Await(std::string_view source, std::function<void(const Answer&)> deliver) {
    // Stop does not reset the counter, so a ticket from an earlier session cannot cancel a newer
    // wait.
    const uint64_t ticket = _nextTicket++;
    _waiting.push_back({ticket, std::string(source), std::move(deliver)});
    return ticket;
}

void AnswerTape::Cancel(uint64_t ticket) {
    // A ticket already delivered or unknown removes nothing.
    std::erase_if(_waiting, [ticket](const Waiting& w) { return w.ticket == ticket; });
}

size_t AnswerTape::unused() const {
    // Zero outside a replay, because _used is filled by StartReplaying and emptied by Stop.
    return static_cast<size_t>(std::count(_used.begin(), _used.end(), false));
}

}  // namespace sdk
