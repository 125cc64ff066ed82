/*
 * Builds WAV files byte by byte, well-formed or damaged, and checks that reading one through
 * WavReader in budgeted parts gives the same clip, or the same refusal, as decoding the bytes in
 * one call. A test fills a WavLayout, Wav() turns it into bytes, Write() puts them in a temporary
 * file, InParts() reads that back part by part, and ExpectSameClip() compares the result with
 * Whole(). The whole decode serves as the reference, so most checks hold no expected samples of
 * their own. The fixture remembers the paths it wrote and deletes them after each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavReader.h"
#include "engine/platform/FileUtil.h"

using namespace engine;

namespace {

/// A WAV file's bytes, with every header field open to being wrong.
struct WavLayout {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    int frames = 100;
    // Left unset, the block size follows from channels and bits, and the data size from the
    // samples really written.
    std::optional<uint16_t> blockAlign;
    std::optional<uint32_t> dataSize;
    // Sets both the size the chunk states and its real length: 14 cuts off the bits field, 18 adds
    // two zero bytes.
    uint32_t fmtSize = 16;
    bool listChunkFirst = false;  // an unrelated chunk between the format and the samples
    bool dataFirst = false;
    size_t cutAt = SIZE_MAX;  // the file ends here
};

// Appends the low `bytes` bytes of v, lowest first, as RIFF stores numbers: 22050 (0x5622) in four
// bytes becomes 22 56 00 00.
void Put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::string Wav(const WavLayout& s) {
    const uint16_t align = s.blockAlign.value_or(static_cast<uint16_t>(s.channels * s.bits / 8));
    std::string samples;
    // Counts from channels and bits, not from `align`, so a wrong blockAlign spoils only the
    // header and leaves the samples as they were.
    const size_t count = static_cast<size_t>(s.frames) * s.channels * (s.bits / 8);
    // Every byte value shows up, so a sample read from the wrong place or converted wrongly shows.
    for (size_t i = 0; i < count; ++i) samples.push_back(static_cast<char>((i * 37 + i / 5) & 0xff));
    if (s.tag == 3)  // floats in range, a few beyond it (the clip clamps them)
        for (size_t i = 0; i + 4 <= count; i += 4) {
            // i % 301 runs from 0 to 300, so values span -150/140 to 150/140, about -1.07 to 1.07.
            float v = static_cast<float>(static_cast<int>(i % 301) - 150) / 140.0f;
            std::memcpy(&samples[i], &v, 4);
        }
    std::string fmt = "fmt ";
    Put(fmt, s.fmtSize, 4);
    Put(fmt, s.tag, 2);
    Put(fmt, s.channels, 2);
    Put(fmt, s.rate, 4);
    Put(fmt, s.rate * align, 4);
    Put(fmt, align, 2);
    Put(fmt, s.bits, 2);
    // The 8 are the chunk's id and size field, which fmtSize does not count.
    fmt.resize(8 + s.fmtSize, '\0');  // cut short or padded out
    std::string data = "data";
    Put(data, s.dataSize.value_or(static_cast<uint32_t>(samples.size())), 4);
    data += samples;
    std::string body = "WAVE";
    if (s.dataFirst) body += data;
    body += fmt;
    // The explicit length 8 keeps the zero bytes, where a plain literal would end at the first
    // one. The stated size 6 matches "INFOab".
    if (s.listChunkFirst) body += std::string("LIST\x06\0\0\0", 8) + "INFOab";
    if (!s.dataFirst) body += data;
    std::string out = "RIFF";
    // Taken before the cut below, so a truncated file still states its full length.
    Put(out, static_cast<uint32_t>(body.size()), 4);
    out += body;
    if (out.size() > s.cutAt) out.resize(s.cutAt);
    return out;
}

class WavReaderTest : public ::testing::Test {
protected:
    // Process id and counter keep names apart between test processes and within a test. A failed
    // write is reported, but the path is still returned.
    std::string Write(const std::string& bytes) {
        std::string path =
            (std::filesystem::temp_directory_path() /
             ("mintline-parts-" + std::to_string(getpid()) + "-" + std::to_string(++_files) + ".wav"))
                .string();
        std::string error;
        EXPECT_TRUE(WriteFileAtomic(path, bytes, &error)) << error;
        _paths.push_back(path);
        return path;
    }
    void TearDown() override {
        // Removing a file that is already gone is no error, so a test may delete its own file
        // first.
        for (const std::string& p : _paths) std::filesystem::remove(p);
    }
    /// Reads the file in parts of `budget`; the number of calls it took goes to `calls`.
    static std::shared_ptr<AudioClip> InParts(const std::string& path, size_t budget, int* calls = nullptr,
                                              bool keep = false) {
        WavReader reader(path, keep);
        // Starts at 1 because the call that returns true ends the loop uncounted. Read must also
        // return true on a refused file, or this would never end; the clip is then null.
        int n = 1;
        while (!reader.Read(budget)) ++n;
        if (calls) *calls = n;
        EXPECT_TRUE(reader.done());
        return reader.clip();
    }

private:
    int _files = 0;
    std::vector<std::string> _paths;
};

/// Same format and the very same samples, bit for bit.
void ExpectSameClip(const std::shared_ptr<AudioClip>& got, const std::shared_ptr<AudioClip>& want,
                    const std::string& what) {
    // Compares only whether each clip exists. A failed ASSERT leaves this function, not the
    // calling test.
    ASSERT_EQ(!got, !want) << what << (want ? ": the whole read takes it" : ": the whole read refuses it");
    if (!want) return;
    EXPECT_EQ(got->channels(), want->channels()) << what;
    EXPECT_EQ(got->frequency(), want->frequency()) << what;
    // Stops on a mismatch, because the comparison below sizes both buffers by `want`.
    ASSERT_EQ(got->samples(), want->samples()) << what;
    ASSERT_EQ(got->isInt16(), want->isInt16()) << what;
    // samples() counts per channel: 1001 stereo frames are 2002 values.
    const size_t count = static_cast<size_t>(want->samples() * want->channels());
    if (count == 0) return;  // an empty clip may hold no buffer at all
    if (want->isInt16())
        EXPECT_EQ(0, std::memcmp(got->int16Data(), want->int16Data(), count * sizeof(int16_t))) << what;
    else
        EXPECT_EQ(0, std::memcmp(got->floatData(), want->floatData(), count * sizeof(float))) << what;
}

std::shared_ptr<AudioClip> Whole(const std::string& bytes) {
    return AudioClip::LoadWavFromMemory("whole", bytes.data(), bytes.size());
}

}  // namespace

TEST_F(WavReaderTest, PartsOfAnyBudgetMakeTheClipTheWholeReadMakes) {
    struct Format {
        uint16_t tag, bits;
    } formats[] = {{1, 8}, {1, 16}, {1, 32}, {3, 32}};
    for (const Format& f : formats)
        for (uint16_t channels : {1, 2, 3})
            for (int frames : {1, 1001}) {
                WavLayout layout;
                layout.tag = f.tag;
                layout.bits = f.bits;
                layout.channels = channels;
                layout.frames = frames;
                // The extra chunk and the longer format chunk ride along with some frame and
                // channel counts instead of multiplying the cases.
                layout.listChunkFirst = frames > 1;
                layout.fmtSize = channels == 3 ? 18 : 16;
                const std::string bytes = Wav(layout);
                const std::string path = Write(bytes);
                const auto whole = Whole(bytes);
                // Without this, two refusals would pass as agreement.
                ASSERT_TRUE(whole);
                const size_t block = static_cast<size_t>(channels) * f.bits / 8;
                // One frame a part, a budget that ends inside a frame, an odd one, all in one go.
                for (size_t budget : {size_t{1}, block + 1, size_t{4097}, SIZE_MAX}) {
                    const std::string what = "format " + std::to_string(f.tag) + "/" +
                                             std::to_string(f.bits) + ", " + std::to_string(channels) +
                                             " channels, " + std::to_string(frames) + " frames, parts of " +
                                             std::to_string(budget);
                    int calls = 0;
                    ExpectSameClip(InParts(path, budget, &calls), whole, what);
                    // Parts of whole frames within the budget: never more bytes in a call than asked.
                    const size_t part =
                        budget == SIZE_MAX ? SIZE_MAX : std::max(block, budget - budget % block);
                    const size_t dataBytes = static_cast<size_t>(frames) * block;
                    // The header costs no call of its own. With three 16-bit channels a block is 6
                    // bytes: budget 4097 gives parts of 4092, and 6006 data bytes take 2 calls;
                    // budget 1 is raised to one block, so 1001 calls. Testing part >= dataBytes
                    // first keeps the rounding sum from overflowing on the unlimited budget.
                    EXPECT_EQ(calls, static_cast<int>(part >= dataBytes ? 1 : (dataBytes + part - 1) / part))
                        << what;
                }
                ExpectSameClip(AudioClip::LoadWav(path), whole, "a plain load of " + path);
            }
}

TEST_F(WavReaderTest, DamagedOrUnusualFilesGetTheWholeReadsVerdict) {
    auto with = [](auto change) {
        WavLayout s;
        s.frames = 300;
        change(s);
        return s;
    };
    const WavLayout normal = with([](WavLayout&) {});
    // 12 bytes of RIFF header, 24 of format chunk, 8 of data header and 600 of samples make 644.
    // Cutting 101 off leaves 499 sample bytes, which ends inside a 2-byte frame.
    const size_t full = Wav(normal).size();
    struct Case {
        const char* what;
        WavLayout layout;
    } cases[] = {
        {"cut inside the header", with([](WavLayout& s) { s.cutAt = 30; })},
        {"cut inside the samples", with([&](WavLayout& s) { s.cutAt = full - 101; })},
        {"samples before the format", with([](WavLayout& s) { s.dataFirst = true; })},
        {"no channels", with([](WavLayout& s) { s.channels = 0; })},
        {"a block size that does not fit the format", with([](WavLayout& s) { s.blockAlign = 3; })},
        {"data size past the file", with([](WavLayout& s) { s.dataSize = 1u << 30; })},
        {"a ragged last frame", with([](WavLayout& s) {
             // Stereo frames take 4 bytes, so 1199 holds 299 whole frames and 3 bytes over.
             s.channels = 2;
             s.dataSize = 1199;
         })},
        {"no samples", with([](WavLayout& s) { s.frames = 0; })},
        {"24-bit samples", with([](WavLayout& s) { s.bits = 24; })},
        {"an unknown format", with([](WavLayout& s) { s.tag = 0x55; })},
        {"a format chunk too short", with([](WavLayout& s) { s.fmtSize = 14; })},
        {"a very low rate", with([](WavLayout& s) { s.rate = 1; })},
    };
    for (const Case& c : cases) {
        const std::string bytes = Wav(c.layout);
        const std::string path = Write(bytes);
        // Only agreement is asked for; whether a case is accepted or refused is left to the whole
        // read. 600 sample bytes at 256 a part need several calls.
        ExpectSameClip(InParts(path, 256), Whole(bytes), c.what);
    }
    // Unlike the cases above, these must be refused by both paths. The last is a normal file with
    // only its first 12 bytes replaced.
    const std::string notWav[] = {"", "RIFF", std::string("RIFF\x10\0\0\0WAVEjunk", 16),
                                  std::string("RIFX\x24\0\0\0WAVE", 12) + Wav(normal).substr(12)};
    for (const std::string& bytes : notWav) {
        EXPECT_FALSE(InParts(Write(bytes), 256)) << bytes.size() << " bytes";
        EXPECT_FALSE(Whole(bytes));
    }
    EXPECT_FALSE(InParts("/nonexistent/clip.wav", 256));
}

TEST_F(WavReaderTest, AFileThatShrinksBetweenPartsIsRefused) {
    WavLayout layout;
    layout.frames = 4000;
    const std::string path = Write(Wav(layout));
    WavReader reader(path);
    ASSERT_FALSE(reader.Read(1000));
    // The file had 8044 bytes. 3000 lies beyond the header and the first part, so the shortage
    // shows only in a later call.
    std::filesystem::resize_file(path, 3000);
    while (!reader.Read(1000)) {
    }
    // The samples read before the file ran short must not come out as a shorter clip.
    EXPECT_FALSE(reader.clip());
}

TEST_F(WavReaderTest, AKeepingReaderKeepsItsClipAndReadsInTheSamePartsWhenOneIsKept) {
    WavLayout layout;
    layout.frames = 500;
    const std::string path = Write(Wav(layout));
    int calls = 0;
    const auto kept = InParts(path, 200, &calls, true);
    ASSERT_TRUE(kept);
    // 500 mono 16-bit frames are 1000 bytes, five parts of 200.
    EXPECT_EQ(calls, 5);
    // Compares pointers: the very same clip object, not an equal copy.
    EXPECT_EQ(AudioClip::Kept(path), kept);
    EXPECT_EQ(AudioClip::LoadWav(path), kept);
    // A second loading screen takes as many frames as the first, and ends with the kept clip.
    EXPECT_EQ(InParts(path, 200, &calls, true), kept);
    EXPECT_EQ(calls, 5);
    // With the file gone, the load below can only be answered by the kept clip.
    std::filesystem::remove(path);
    EXPECT_EQ(AudioClip::LoadWav(path), kept);
}

TEST_F(WavReaderTest, EveryShippedSoundReadsAsTheWholeReadMadeIt) {
    // One known sound locates the directory; the loop then takes each .wav beside it.
    const auto music = Assets::Find("sounds/GameMusic.wav");
    if (!music) GTEST_SKIP() << "no generated sounds";
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(*music).parent_path())) {
        if (entry.path().extension() != ".wav") continue;
        const auto bytes = ReadFile(entry.path().string());
        ASSERT_TRUE(bytes);
        ExpectSameClip(InParts(entry.path().string(), 256 * 1024), Whole(*bytes), entry.path().string());
        ++files;
    }
    // Guards against passing after comparing next to nothing.
    EXPECT_GT(files, 10);
}
