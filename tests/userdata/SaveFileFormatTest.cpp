/*
 * Checks the bytes of a saved record and the JSON inside it. UserProgress::ToJson makes the text,
 * and BinaryStringStream::Encode wraps it in a fixed 22-byte opening, a length prefix and one
 * closing byte. Reading goes back through Decode and FromJson, either of which can refuse its
 * input. Expected bytes are built by hand here, and the last test compares both directions with
 * Mono's formatter where that is installed.
 */
#include <cstdlib>

#include "userdata/BinaryStringStream.h"
#include "userdata/UserDataTestSupport.h"
#include "userdata/UserProgress.h"

using Helpers::User::BinaryStringStream;
using Helpers::UserData::UserProgress;

namespace {

// Both pieces carry explicit lengths because they hold zero bytes, at which a plain C string would
// end. They add up to 22 bytes, so the length prefix starts at offset 22.
std::string Header() {
    return std::string("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00", 17) +
           std::string("\x06\x01\x00\x00\x00", 5);
}

UserProgress FreshRecord() {
    UserProgress p;
    p.UserId = "device-1";
    p.Music = p.Effects = p.Notification = p.Vibration = true;
    return p;
}

}  // namespace

TEST(SaveFileFormat, AFreshRecordIsTheThreeRecordStreamAroundCompactJson) {
    const std::string json =
        R"({"current_money":0,"completed_level":0,"is_menu_tutorial_done":false,"is_color_tutorial_done":false,)"
        R"("is_print_tutorial_done":false,"is_cut_tutorial_done":false,"is_fligran_tutorial_done":false,)"
        R"("is_counter_tutorial_done":false,"is_separate_tutorial_done":false,"is_sort_tutorial_done":false,)"
        R"("is_atm_tutorial_done":false,"is_sort_atm_tutorial_done":false,"is_money_catch_tutorial_done":false,)"
        R"("is_rate_us_showed":false,"owned_map_items":[],"owned_gift_items":[],"new_gift_claimed":false,)"
        R"("ad_pattern":null,"user_id":"device-1","advertisement_id":null,"apps_flyer_id":null,"music_state":true,)"
        R"("effects_state":true,"notification_state":true,"vibration_state":true,"ignored_versions":null})";
    EXPECT_EQ(FreshRecord().ToJson(), json);
    // The two-byte prefix built below fits only lengths from 128 to 16383, so these bounds stop
    // the test if the JSON outgrows them.
    ASSERT_GE(json.size(), 128u);
    ASSERT_LT(json.size(), 16384u);
    std::string expected = Header();
    // Low seven bits first, with the high bit set because another byte follows: a length of 300
    // gives 0xAC (44 | 0x80), then 0x02 (300 >> 7).
    expected += static_cast<char>((json.size() & 0x7F) | 0x80);
    expected += static_cast<char>(json.size() >> 7);
    expected += json;
    expected += '\x0b';
    EXPECT_EQ(BinaryStringStream::Encode(json), expected);
}

TEST(SaveFileFormat, LengthPrefixesTakeOneTwoOrThreeBytes) {
    struct Case {
        size_t length;
        std::string prefix;
    };
    // Lengths on both sides of each step in prefix size. 20000 splits into the seven-bit groups
    // 32, 28 and 1, lowest first, which gives a0 9c 01.
    const Case cases[] = {{0, std::string("\0", 1)}, {127, "\x7f"},           {128, "\x80\x01"},
                          {16383, "\xff\x7f"},       {16384, "\x80\x80\x01"}, {20000, "\xa0\x9c\x01"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        std::string bytes = BinaryStringStream::Encode(text);
        EXPECT_EQ(bytes.substr(22, c.prefix.size()), c.prefix);
        EXPECT_EQ(bytes.size(), 22 + c.prefix.size() + c.length + 1);
        EXPECT_EQ(BinaryStringStream::Decode(bytes), text);
    }
}

TEST(SaveFileFormat, TheReaderAcceptsOnlyTheThreeRecordForm) {
    const std::string good = BinaryStringStream::Encode("{}");
    std::string wrongVersion = good;
    wrongVersion[13] = 1;
    std::string wrongRoot = good;
    wrongRoot[1] = 2;
    // Five prefix bytes carry 5 x 7 = 35 bits, here all ones, which is more than a 32-bit length
    // can hold.
    std::string overlongLength = Header() + "\xff\xff\xff\xff\x7f" + "{}" + "\x0b";
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"header cut short", good.substr(0, 10)},
        {"header only", good.substr(0, 17)},
        {"root is not a string", good.substr(0, 17) + "\x0c\x01\x00\x00\x00"},
        {"string cut short", good.substr(0, good.size() - 2)},
        {"no end record", good.substr(0, good.size() - 1)},
        {"bytes after the end", good + "x"},
        {"unknown version", wrongVersion},
        {"string is not the root", wrongRoot},
        {"length beyond 32 bits", overlongLength},
        {"plain JSON", "{\"current_money\":5}"},
    };
    for (const auto& [name, bytes] : cases) EXPECT_FALSE(BinaryStringStream::Decode(bytes)) << name;
    EXPECT_EQ(BinaryStringStream::Decode(good), "{}");
}

TEST(SaveFileFormat, JsonRoundTripsAndUnknownKeysAreDropped) {
    UserProgress p = FreshRecord();
    // FromJson keeps a negative amount as it stands; values are brought into range when the
    // manager loads a file, not in the JSON step.
    p.CurrentMoney = -5;
    p.CompletedLevel = 2147483647;
    p.OwnedMapItems = {"a", "b"};
    p.OwnedGiftItems = {3, 1};
    p.AdvertisementId = "ad\"id\n";
    p.IgnoredVersions = std::vector<std::string>{};
    auto back = UserProgress::FromJson(p.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);

    auto partial =
        UserProgress::FromJson(R"({"completed_level":3,"extra":{"deep":[1]},"ignored_versions":null,
        "owned_map_items":null,"user_id":null})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->CompletedLevel, 3);
    EXPECT_FALSE(partial->Music);  // an absent switch keeps the constructor's false
    EXPECT_FALSE(partial->IgnoredVersions.has_value());
    EXPECT_TRUE(partial->OwnedMapItems.empty());
    EXPECT_EQ(partial->ToJson().find("extra"), std::string::npos);
}

TEST(SaveFileFormat, JsonThatIsNotARecordIsRejected) {
    // 3000000000 is a valid JSON number but exceeds the int32 maximum of 2147483647, so it is
    // refused rather than wrapped or cut.
    for (const char* text :
         {"", "null", "[]", "42", "\"text\"", "{", R"({"current_money":"lots"})",
          R"({"completed_level":1.5})", R"({"current_money":3000000000})", R"({"music_state":"on"})",
          R"({"owned_gift_items":["x"]})", R"({"owned_map_items":{}})"}) {
        EXPECT_FALSE(UserProgress::FromJson(text)) << text;
    }
}

// The .NET binary formatter (Mono's) must read what we write, and we must read what it writes.
class ReferenceFormatter : public ::testing::Test {
protected:
    // A skip or a failed assertion in SetUp keeps the test body from running, so the body can
    // count on a compiled ref.exe.
    void SetUp() override {
        if (std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "Mono (mono-mcs, mono-runtime) is not installed";
        _exe = _dir.File("ref.exe");
        std::string compile =
            "mcs -nologo -out:" + _exe + " " MINTLINE_TEST_DATA "/nrbf_reference.cs >/dev/null 2>&1";
        ASSERT_EQ(std::system(compile.c_str()), 0);
    }
    // The last argument is the output file for "read" and the input file for "write". The parts
    // reach the shell unquoted, so paths must contain no spaces. 0 means success.
    int Run(const std::string& verb, const std::string& stream, const std::string& text) {
        return std::system(
            ("mono " + _exe + " " + verb + " " + stream + " " + text + " 2>/dev/null").c_str());
    }

    TempDir _dir;
    std::string _exe;
};

TEST_F(ReferenceFormatter, StreamsAgreeByteForByteInBothDirections) {
    std::string unicode = FreshRecord().ToJson();
    // Inserted before the closing brace so the text stays one object. The added characters take
    // two, three and four bytes in UTF-8, so a length counted in characters would not match.
    unicode.insert(unicode.size() - 1, ",\"note\":\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xb5\"");
    for (const std::string& text : {std::string("{}"), std::string(127, 'a'), std::string(128, 'b'), unicode,
                                    std::string(20000, 'c')}) {
        SCOPED_TRACE(text.size());
        const std::string ours = _dir.File("ours.dat"), theirs = _dir.File("theirs.dat");
        const std::string in = _dir.File("in.txt"), out = _dir.File("out.txt");
        WriteAll(in, text);
        WriteAll(ours, BinaryStringStream::Encode(text));
        ASSERT_EQ(Run("read", ours, out), 0);
        EXPECT_EQ(ReadAll(out), text);
        ASSERT_EQ(Run("write", theirs, in), 0);
        EXPECT_EQ(ReadAll(theirs), ReadAll(ours));
    }
}
