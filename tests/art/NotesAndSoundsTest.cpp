/*
 * Loads the generated banknote pictures and sound files back from disk and measures them against
 * numeric limits. The notes are reduced to average colour figures and compared within each kind:
 * coloured, black and bad. The sounds are checked as raw bytes: the WAV header field by field,
 * then the samples for peak, length and how they begin and end. A table of sound names and numbers
 * drives the second half and must match the generated index exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "GeneratedAssets.h"
#include "engine/render/Texture.h"

using art_test::GeneratedDir;
using art_test::ReadBytes;
using art_test::ReadJson;

namespace {

// Averages over a picture's opaque pixels, both in 0..1. Saturation here is the spread between a
// pixel's strongest and weakest channel, so any pure grey scores 0.
struct NoteStats {
    double saturation = 0, luminance = 0;
};

// Pixels are four bytes, RGBA, and those with alpha under 250 are skipped so that transparent
// margins and soft edges don't pull the averages. For example, an opaque pixel (255, 128, 0) adds
// 1.0 to the saturation and 0.299 + 0.587 * 0.502 = about 0.594 to the luminance.
NoteStats Stats(const engine::Texture& t) {
    NoteStats s;
    size_t n = 0;
    for (size_t i = 0; i < t.pixels().size(); i += 4) {
        if (t.pixels()[i + 3] < 250) continue;
        double r = t.pixels()[i] / 255.0, g = t.pixels()[i + 1] / 255.0, b = t.pixels()[i + 2] / 255.0;
        s.saturation += std::max({r, g, b}) - std::min({r, g, b});
        s.luminance += 0.299 * r + 0.587 * g + 0.114 * b;
        ++n;
    }
    // A picture with no opaque pixel leaves n at 0; dividing by 1 then gives 0 instead of NaN.
    s.saturation /= double(std::max<size_t>(n, 1));
    s.luminance /= double(std::max<size_t>(n, 1));
    return s;
}

// Mean absolute difference per byte, alpha included: 0 for identical pictures, 1 for opposite
// ones. It indexes `b` by the size of `a`, so the two must have the same number of bytes, and `a`
// must not be empty.
double MeanDifference(const engine::Texture& a, const engine::Texture& b) {
    double d = 0;
    for (size_t i = 0; i < a.pixels().size(); ++i) d += std::abs(int(a.pixels()[i]) - int(b.pixels()[i]));
    return d / double(a.pixels().size()) / 255.0;
}

TEST(Notes, EveryMoneyKindHasColouredBlackAndBadLooks) {
    for (const char* id : {"dollar_1", "dollar_5", "dollar_10", "dollar_20", "dollar_50", "dollar_100",
                           "dollar_special_gold"}) {
        SCOPED_TRACE(id);
        auto colored = engine::Texture::LoadPng(
            (GeneratedDir() / "notes" / (std::string(id) + "_colored.png")).string());
        auto black =
            engine::Texture::LoadPng((GeneratedDir() / "notes" / (std::string(id) + "_black.png")).string());
        auto bad =
            engine::Texture::LoadPng((GeneratedDir() / "notes" / (std::string(id) + "_bad.png")).string());
        // Fatal on purpose: all three pictures are dereferenced below.
        ASSERT_TRUE(colored && black && bad);
        EXPECT_EQ(colored->width(), 512);
        EXPECT_EQ(colored->height(), 224);
        // MeanDifference reads both pictures by one index, so a size mismatch has to end the test
        // here.
        ASSERT_EQ(bad->pixels().size(), colored->pixels().size());
        NoteStats c = Stats(*colored), k = Stats(*black);
        EXPECT_GT(c.saturation, 0.1) << "the coloured note should be clearly coloured";
        // A spread of 0.05 is about 13 of 255 levels, which leaves room for a slight tint.
        EXPECT_LT(k.saturation, 0.05) << "the black note is uncoloured";
        EXPECT_LT(k.luminance, c.luminance);
        // 0.04 means the bytes differ by about 10 of 255 levels on average over the whole picture,
        // so a small blemish alone isn't enough.
        EXPECT_GT(MeanDifference(*colored, *bad), 0.04) << "a bad note must look visibly spoiled";
    }
    EXPECT_TRUE(engine::Texture::LoadPng((GeneratedDir() / "notes" / "edge.png").string()));
}

// The game's sound vocabulary, name and number.
const std::vector<std::pair<std::string, int>> kAudioTypes = {{"GameMusic", 0},
                                                              {"CutMoney_TekParca", 2},
                                                              {"CutMoney_Hit", 3},
                                                              {"CutMoney_Loop_1", 4},
                                                              {"CutMoney_Loop_2", 5},
                                                              {"CutMoney_Pitch", 6},
                                                              {"CuttingLine", 7},
                                                              {"MoneyFalling_1", 8},
                                                              {"MoneyFalling_2", 9},
                                                              {"PaintAmbience", 10},
                                                              {"PaintFinish", 11},
                                                              {"PaintProgress", 12},
                                                              {"PaintStart", 13},
                                                              {"PaintTruePoint", 14},
                                                              {"PrintAmbience", 20},
                                                              {"PrintMoney", 21},
                                                              {"PrintMoney2", 22},
                                                              {"PrintMoney3", 23},
                                                              {"Approved", 30},
                                                              {"Detected", 31},
                                                              {"MoneyControl_MoneySound", 32},
                                                              {"MoneyCountingFinish", 40},
                                                              {"MoneyCountingMachine", 41},
                                                              {"Success_100percent", 50},
                                                              {"Success_Progress", 51},
                                                              {"Success", 52},
                                                              {"MoneyAnimation", 53},
                                                              {"PuzzleSlide", 60},
                                                              {"FligranConfirm", 61},
                                                              {"HoldBale", 70},
                                                              {"SortBale", 71},
                                                              {"Card", 80},
                                                              {"SuccessMoneyAnimation", 81},
                                                              {"MoneyButton", 82},
                                                              {"AtmosferKiyi", 100},
                                                              {"BuyItem", 101},
                                                              {"MapOpenning", 102},
                                                              {"MoneyThrow", 103},
                                                              {"GiftOpen", 110},
                                                              {"GiftScreenOpen", 111},
                                                              {"BonusBackground", 120},
                                                              {"BonusCount", 121},
                                                              {"BonusMoneyFall_1", 122},
                                                              {"BonusMoneyFall_2", 123},
                                                              {"BonusMoneyFall_3", 124},
                                                              {"BonusScreenOpenning", 125},
                                                              {"ATM2Money", 130},
                                                              {"ATM2MoneyCount", 131},
                                                              {"ATM2MoneyInsert", 132},
                                                              {"CutMoneyRandom_1", 300},
                                                              {"CutMoneyRandom_2", 301},
                                                              {"CutMoneyRandom_3", 302}};

// Reads four bytes, lowest first, as WAV stores its numbers. Each goes through uint8_t because
// char may be signed, and a byte of 0x80 or more would then spread ones over the higher bits. For
// example, 44 AC 00 00 (hex) gives 0xAC44 = 44100. The caller must make sure that at + 3 is inside
// the string.
uint32_t U32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
// The two-byte form of U32, with the same byte order and the same need for uint8_t.
uint16_t U16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

TEST(Sounds, EverySoundIsAValidCleanMonoClip) {
    nlohmann::json index = ReadJson(GeneratedDir() / "sounds" / "sounds.json");
    ASSERT_TRUE(index.is_object());
    // The same count, together with every table name being found below, means the index holds no
    // sound the table lacks. A new sound therefore has to be added to both.
    EXPECT_EQ(index.size(), kAudioTypes.size());
    for (const auto& [name, value] : kAudioTypes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(index.contains(name));
        EXPECT_EQ(index[name]["value"].get<int>(), value);
        std::string b = ReadBytes(GeneratedDir() / "sounds" / (name + ".wav"));
        // 44 bytes is the smallest plain WAV header: 12 for RIFF and WAVE, 24 for the format
        // chunk, 8 for the data chunk's name and length. The fixed offsets below rely on it.
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(b.substr(0, 4), "RIFF");
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
        // The RIFF length leaves out its own first 8 bytes, the tag and the length field.
        EXPECT_EQ(U32(b, 4), b.size() - 8);
        EXPECT_EQ(U32(b, 16), 16u);
        EXPECT_EQ(U16(b, 20), 1) << "PCM";
        EXPECT_EQ(U16(b, 22), 1) << "mono";
        EXPECT_EQ(U32(b, 24), 44100u);
        // Bytes per second: 44100 samples of one channel at 2 bytes each, 88200.
        EXPECT_EQ(U32(b, 28), 44100u * 2);
        // Bytes per frame, one channel of 2 bytes; the bits per sample follow in the next field.
        EXPECT_EQ(U16(b, 32), 2);
        EXPECT_EQ(U16(b, 34), 16);
        EXPECT_EQ(b.substr(36, 4), "data");
        // The samples must run right to the end of the file, so no other chunk may follow them.
        // The sample count below depends on this.
        ASSERT_EQ(U32(b, 40), b.size() - 44) << "data length must match the file";
        size_t n = (b.size() - 44) / 2;
        // More than 882 samples, or 20 ms. This also guarantees that front() and back() below have
        // something to read.
        ASSERT_GT(n, 44100u / 50);
        std::vector<int16_t> s(n);
        std::memcpy(s.data(), b.data() + 44, n * 2);
        int peak = 0;
        // Widened to int first, since the magnitude of -32768 doesn't fit in 16 bits.
        for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
        // Full scale is 0 dB, so -6 dB is a peak near 16422, and the half decibel either way
        // allows roughly 15500 to 17400. An all-zero clip gives minus infinity and fails.
        double db = 20.0 * std::log10(double(peak) / 32767.0);
        EXPECT_NEAR(db, -6.0, 0.5) << "peak normalised to about -6 dBFS";
        double seconds = double(n) / 44100.0;
        // The index says which clips repeat. Those are judged by the join between end and start,
        // the others by being quiet at both ends.
        if (index[name]["loop"].get<bool>()) {
            // A seamless loop: the last sample flows into the first without a jump.
            EXPECT_LT(std::abs(int(s.back()) - int(s.front())), 1200);
            EXPECT_GE(seconds, 2.0);
            EXPECT_LE(seconds, 16.5);
        } else {
            // 300 is under 1% of full scale, low enough that the clip doesn't open with a click.
            EXPECT_LT(std::abs(int(s.front())), 300) << "starts on silence";
            EXPECT_LT(std::abs(int(s.back())), 300) << "ends on silence";
            EXPECT_LT(seconds, 4.0);
        }
    }
    for (const char* music : {"GameMusic", "BonusBackground"}) {
        // Both names are in the table, so the loop above has already made sure of a full header
        // and the subtraction can't wrap. At 2 bytes a sample, 8 seconds comes to 705600 bytes.
        size_t bytes = ReadBytes(GeneratedDir() / "sounds" / (std::string(music) + ".wav")).size() - 44;
        double seconds = double(bytes) / 2.0 / 44100.0;
        EXPECT_TRUE(seconds >= 8.0 && seconds <= 16.5) << music << " lasts " << seconds << " s";
    }
}

}  // namespace
