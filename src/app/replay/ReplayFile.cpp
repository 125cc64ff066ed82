/*
 * Turns a recorded run into one block of bytes and back. Serialize writes the fields in a fixed
 * order through a Writer, then fills in a header that carries the body's length and checksum.
 * Parse walks the same order through a Reader, after the header has vouched for the length and the
 * checksum. The two functions are mirror images: a field added, moved or resized in one must
 * change in the other, along with the size sum in Serialize, the per-item minimums in Parse and
 * the format number.
 */
#include "app/replay/ReplayFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/replay/ReplayChecksum.h"

namespace Game::App {
namespace {

// An array of eight characters with no closing zero, so sizeof gives exactly the bytes that are
// written and compared.
constexpr char kMagic[8] = {'M', 'N', 'T', 'L', 'R', 'P', 'L', 'Y'};
constexpr size_t kHeaderSize = 8 + 4 + 8 + 8;  // magic, format, body length, body checksum
// Bounds on what a file may ask for, far above any real run, so a hostile count cannot make us allocate.
constexpr uint64_t kMaxBody = 512ull << 20;
constexpr uint32_t kMaxText = 1u << 10;
// 16 MiB. It bounds the contents of a start file and also the value of an answer; names, sources
// and keys use the smaller kMaxText.
constexpr uint32_t kMaxStartFile = 16u << 20;
constexpr uint32_t kMaxEventsPerFrame = 4096;
// Kind, source, x, y, button and key: 25 bytes. Serialize sizes its buffer with this and Parse
// bounds event counts by it, so it must match the event loop in both.
constexpr size_t kEventSize = 1 + 8 + 4 + 4 + 4 + 4;
// Parse refuses kinds above this one. An enumerator added after KeyUp would be written by
// Serialize but refused on reading until this constant moves with it.
constexpr int kLastKind = static_cast<int>(engine::InputEvent::Kind::KeyUp);

class Writer {
public:
    void U8(uint8_t v) { _out.push_back(static_cast<char>(v)); }
    void U32(uint32_t v) {
        // Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02
        // 01.
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float f) {
        uint32_t v;
        // The bits are copied, not converted to text or rounded, so a time step or position comes
        // back exactly as it was recorded.
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Text(std::string_view s) {
        // The length goes first and no terminator follows, so a text may hold zero bytes. This is
        // how whole start files are stored.
        U32(static_cast<uint32_t>(s.size()));
        _out.append(s);
    }
    std::string& out() { return _out; }

private:
    std::string _out;
};

// Reads in the Writer's byte order. Failure is sticky: once a read runs short, later reads give 0
// or an empty string and ok() stays false. Parse can therefore read several fields in a row and
// test ok() once, before it relies on them.
class Reader {
public:
    explicit Reader(std::string_view in) : _in(in) {}
    bool ok() const { return _ok; }
    size_t left() const { return _in.size() - _at; }
    uint8_t U8() { return Need(1) ? static_cast<uint8_t>(_in[_at++]) : 0; }
    uint32_t U32() {
        if (!Need(4)) return 0;
        uint32_t v = 0;
        // The step through uint8_t matters where char is signed: a byte F0 would otherwise widen
        // to FFFFFFF0 and overwrite the higher bits.
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(_in[_at++])) << (8 * i);
        return v;
    }
    uint64_t U64() {
        // Two separate statements fix the order of the reads: the low half comes first, as
        // Writer::U64 lays it out.
        uint64_t lo = U32();
        return lo | static_cast<uint64_t>(U32()) << 32;
    }
    float F32() {
        uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    std::string Text(uint32_t max) {
        uint32_t n = U32();
        // The length is tested against both the caller's limit and the bytes left before anything
        // is copied, so a false length cannot cause a large allocation.
        if (n > max || !Need(n)) return Fail();
        std::string s(_in.substr(_at, n));
        _at += n;
        return s;
    }
    std::string Fail() {
        _ok = false;
        return {};
    }

private:
    bool Need(size_t n) {
        // Comparing n with what is left, rather than adding n to _at, cannot overflow. _at moves
        // only after this succeeds, so left() never wraps below zero.
        if (!_ok || left() < n) _ok = false;
        return _ok;
    }
    std::string_view _in;
    size_t _at = 0;
    bool _ok = true;
};

// File stays empty in the result, which is how a caller such as LoadReplay recognises a failure.
ReplayFile::ParseResult Bad(ReplayFile::Problem p, std::string message) {
    ReplayFile::ParseResult r;
    r.Error = p;
    r.Message = std::move(message);
    return r;
}

}  // namespace

// Shared by the recorder, which looks for these files, and by Parse, which accepts no others. They
// are bare names without a folder part, so joining one to a directory stays inside it.
const std::vector<std::string>& ReplayFile::StartFileNames() {
    static const std::vector<std::string> names = {"prefs.json",
                                                   "device_id",
                                                   "remote_settings.json",
                                                   "PlayerProgress_Local.dat",
                                                   "PlayerProgress_Development.dat",
                                                   "PlayerProgress_Production.dat"};
    return names;
}

std::string ReplayFile::Serialize() const {
    // Sized first and written once with its header in place: a long run's recording is
    // megabytes, and growing it, then copying it behind the header, held it up to three times.
    auto text = [](std::string_view t) { return 4 + t.size(); };
    // This sum follows the writes below field by field: three texts, seed, digest, width, height
    // and the start file count. If it falls behind them the output is still right, but the buffer
    // has to grow and be copied.
    size_t size = text(GameVersion) + text(Environment) + text(ConfigUrl) + 4 + 8 + 4 + 4 + 4;
    for (const auto& [name, bytes] : StartFiles) size += text(name) + text(bytes);
    size += 4;
    for (const Frame& f : Frames) size += 4 + 4 + f.Events.size() * kEventSize;
    size += 4;
    for (const sdk::AnswerTape::Answer& a : Answers) size += 4 + text(a.Source) + text(a.Key) + text(a.Value);
    size += 4 + Checkpoints.size() * (4 + 8) + 8;

    Writer body;
    body.out().reserve(kHeaderSize + size);
    // Leaves 28 zero bytes at the front for the header, whose length and checksum are known only
    // once the body is complete.
    body.out().resize(kHeaderSize);
    body.Text(GameVersion);
    body.Text(Environment);
    body.Text(ConfigUrl);
    body.U32(Seed);
    body.U64(ConfigDigest);
    body.U32(static_cast<uint32_t>(ScreenWidth));
    body.U32(static_cast<uint32_t>(ScreenHeight));
    body.U32(static_cast<uint32_t>(StartFiles.size()));
    for (const auto& [name, bytes] : StartFiles) {
        body.Text(name);
        body.Text(bytes);
    }
    body.U32(static_cast<uint32_t>(Frames.size()));
    for (const Frame& f : Frames) {
        body.F32(f.DeltaTime);
        body.U32(static_cast<uint32_t>(f.Events.size()));
        for (const engine::InputEvent& e : f.Events) {
            body.U8(static_cast<uint8_t>(e.kind));
            body.U64(static_cast<uint64_t>(e.source));
            body.F32(e.position.x);
            body.F32(e.position.y);
            body.U32(static_cast<uint32_t>(e.button));
            body.U32(static_cast<uint32_t>(e.key));
        }
    }
    body.U32(static_cast<uint32_t>(Answers.size()));
    for (const sdk::AnswerTape::Answer& a : Answers) {
        body.U32(a.Frame);
        body.Text(a.Source);
        body.Text(a.Key);
        body.Text(a.Value);
    }
    body.U32(static_cast<uint32_t>(Checkpoints.size()));
    for (const Checkpoint& c : Checkpoints) {
        body.U32(c.Frame);
        body.U64(c.Hash);
    }
    body.U64(FinalHash);

    std::string& out = body.out();
    // The checksum covers the body alone, without the reserved header bytes, matching the part
    // Parse checks.
    const std::string_view written(out.data() + kHeaderSize, out.size() - kHeaderSize);
    Writer head;
    head.out().append(kMagic, sizeof kMagic);
    head.U32(kFormat);
    head.U64(written.size());
    head.U64(ReplayChecksum(written));
    std::memcpy(out.data(), head.out().data(), kHeaderSize);
    // out is a reference to the Writer's string, so a plain return would copy the whole recording;
    // the move hands the buffer over.
    return std::move(out);
}

// Checks run from the outside in: magic, format, length, checksum, then each field. The first
// failure decides the reported problem, and a partly read file is never returned.
ReplayFile::ParseResult ReplayFile::Parse(std::string_view bytes) {
    using P = Problem;
    // Fewer than eight bytes that agree with the start of the magic count as a cut-off replay:
    // "MNT", or an empty file, gives Truncated, while "ABC" gives NotAReplay.
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return Bad(bytes.size() < sizeof kMagic && std::string_view(kMagic, bytes.size()) == bytes
                       ? P::Truncated
                       : P::NotAReplay,
                   "not a Mintline replay file");
    if (bytes.size() < kHeaderSize)
        return Bad(P::Truncated, "the file is truncated (its header is cut short)");
    Reader head(bytes.substr(sizeof kMagic, kHeaderSize - sizeof kMagic));
    const uint32_t format = head.U32();
    const uint64_t length = head.U64();
    const uint64_t checksum = head.U64();
    // Tested before length and checksum, so that a file of another format is reported as such and
    // not as damaged.
    if (format != kFormat)
        return Bad(P::OtherFormat, "the file has replay format " + std::to_string(format) +
                                       "; this game reads format " + std::to_string(kFormat));
    if (length > kMaxBody) return Bad(P::Damaged, "the file is damaged (it claims an impossible size)");
    const std::string_view body = bytes.substr(kHeaderSize);
    if (body.size() < length)
        return Bad(P::Truncated, "the file is truncated (" + std::to_string(body.size()) + " of " +
                                     std::to_string(length) + " bytes after the header)");
    if (body.size() > length) return Bad(P::Damaged, "the file is damaged (bytes after its end)");
    if (ReplayChecksum(body) != checksum)
        return Bad(P::Damaged, "the file is damaged (its checksum does not match)");

    // The checksum only proves the bytes are as written; every field is still checked.
    Reader in(body);
    ReplayFile f;
    auto damaged = [](const std::string& what) {
        return Bad(P::Damaged, "the file is damaged (" + what + ")");
    };
    f.GameVersion = in.Text(kMaxText);
    f.Environment = in.Text(kMaxText);
    f.ConfigUrl = in.Text(kMaxText);
    f.Seed = in.U32();
    f.ConfigDigest = in.U64();
    f.ScreenWidth = static_cast<int32_t>(in.U32());
    f.ScreenHeight = static_cast<int32_t>(in.U32());
    // Sizes of 2^31 and above turn negative in the cast and fail the lower bound. The ok() here
    // also answers for every field read since the start of the body.
    if (!in.ok() || f.ScreenWidth < 1 || f.ScreenHeight < 1 || f.ScreenWidth > 16384 ||
        f.ScreenHeight > 16384)
        return damaged("bad screen size");
    const uint32_t files = in.U32();
    if (!in.ok() || files > StartFileNames().size()) return damaged("bad start files");
    for (uint32_t i = 0; i < files; ++i) {
        std::string name = in.Text(kMaxText);
        std::string data = in.Text(kMaxStartFile);
        const auto& allowed = StartFileNames();
        if (!in.ok() || std::find(allowed.begin(), allowed.end(), name) == allowed.end())
            return damaged("a start file with an unknown name");
        for (const auto& kept : f.StartFiles)
            if (kept.first == name) return damaged("a start file given twice");
        f.StartFiles.emplace_back(std::move(name), std::move(data));
    }
    const uint32_t frames = in.U32();
    // A frame takes at least 8 bytes, its time step and event count. With 80 bytes left, a count
    // of 11 is refused before reserve can act on it.
    if (!in.ok() || frames > in.left() / 8) return damaged("bad frame count");
    f.Frames.reserve(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        Frame frame;
        frame.DeltaTime = in.F32();
        const uint32_t events = in.U32();
        // The range test is written as a negation so that NaN, for which both comparisons are
        // false, is refused too.
        if (!in.ok() || !(frame.DeltaTime >= 0.0f && frame.DeltaTime <= 1.0f) ||
            events > kMaxEventsPerFrame || events > in.left() / kEventSize)
            return damaged("bad frame " + std::to_string(i + 1));
        frame.Events.reserve(events);
        for (uint32_t k = 0; k < events; ++k) {
            engine::InputEvent e;
            const uint8_t kind = in.U8();
            e.source = static_cast<int64_t>(in.U64());
            e.position.x = in.F32();
            e.position.y = in.F32();
            e.button = static_cast<int>(in.U32());
            e.key = static_cast<int>(in.U32());
            // The kind is checked as a plain number and becomes an enumerator only afterwards.
            if (!in.ok() || kind > kLastKind || !std::isfinite(e.position.x) || !std::isfinite(e.position.y))
                return damaged("a bad input event in frame " + std::to_string(i + 1));
            e.kind = static_cast<engine::InputEvent::Kind>(kind);
            frame.Events.push_back(e);
        }
        f.Frames.push_back(std::move(frame));
    }
    const uint32_t answers = in.U32();
    // Each answer takes at least its frame and three text lengths.
    if (!in.ok() || answers > in.left() / 16) return damaged("bad answer count");
    f.Answers.reserve(answers);
    const auto& sources = sdk::AnswerTape::Sources();
    for (uint32_t i = 0; i < answers; ++i) {
        sdk::AnswerTape::Answer a;
        a.Frame = in.U32();
        a.Source = in.Text(kMaxText);
        a.Key = in.Text(kMaxText);
        a.Value = in.Text(kMaxStartFile);
        // Answers may share a frame but may not go back to an earlier one. Frame 0 is accepted,
        // unlike for checkpoints.
        if (!in.ok() || a.Frame > frames ||
            std::find(sources.begin(), sources.end(), a.Source) == sources.end() ||
            (!f.Answers.empty() && a.Frame < f.Answers.back().Frame))
            return damaged("bad answer " + std::to_string(i + 1));
        f.Answers.push_back(std::move(a));
    }
    const uint32_t checkpoints = in.U32();
    if (!in.ok() || checkpoints > in.left() / 12) return damaged("bad checkpoint count");
    f.Checkpoints.reserve(checkpoints);
    uint32_t last = 0;
    for (uint32_t i = 0; i < checkpoints; ++i) {
        Checkpoint c;
        c.Frame = in.U32();
        c.Hash = in.U64();
        // Starting from last = 0, this demands strictly rising frames from 1 up to the frame
        // count: 60, 120 passes, while 60, 60 or a leading 0 does not.
        if (!in.ok() || c.Frame <= last || c.Frame > frames) return damaged("bad checkpoint");
        last = c.Frame;
        f.Checkpoints.push_back(c);
    }
    f.FinalHash = in.U64();
    // The header's length has matched already; this makes sure the fields use up all of it, with
    // nothing left after the final hash.
    if (!in.ok() || in.left() != 0) return damaged("bad end");
    ParseResult r;
    r.File = std::move(f);
    return r;
}

}  // namespace Game::App
