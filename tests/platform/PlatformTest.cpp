/*
 * Checks which addresses the platform layer opens, where it puts data files, how delayed and
 * direct file writes are ordered, and how screen density and safe area are derived. The URL
 * opener, offline mode and screen values are shared by the whole process, so the tests that change
 * them put them back before they end. The tests that write files work under a temporary directory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/platform/FileUtil.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "platform/TempDir.h"

using namespace engine;

TEST(Platform, OpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    Platform::SetUrlOpenerForTesting([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://example.com/terms", true},
        {"HTTP://example.com", true},
        {"http://example.com/a?b=c#d", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"market://details?id=x", false},
        {"http:///etc/passwd", false},
        {"https://", false},
        {"https://example.com/$(reboot) x", false},
        {"https://example.com/\nrm", false},
        {"-https://example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        // The result and the number of opener calls are checked together, so an address cannot be
        // refused in the return value yet still reach the opener.
        EXPECT_EQ(Platform::OpenUrl(c.url), c.opens);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
    }
    // The opener captures the local vector by reference and must not outlive this test.
    Platform::SetUrlOpenerForTesting(nullptr);
}

TEST(Platform, DataDirectoryIsCreated) {
    TempDataDir base;
    const std::string nested = base.path + "/a/b/";
    ASSERT_TRUE(Platform::SetDataDirectory(nested));
    EXPECT_EQ(Platform::DataDirectory(), base.path + "/a/b");
    EXPECT_EQ(Platform::DataPath("x.json"), base.path + "/a/b/x.json");
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_FALSE(Platform::SetDataDirectory("/proc/mintline-cannot-exist"));
    EXPECT_EQ(Platform::DataDirectory(), base.path + "/a/b");  // a refused change keeps the old one
}

TEST(Files, ALaterWriteReadsAsWrittenAndNeverLandsOverANewerOne) {
    TempDataDir dir;
    const std::string file = dir.File("later.json");
    // Reads the file directly, since ReadFile also answers with writes that have not reached the
    // disk.
    auto onDisk = [&] {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    WriteFileAtomicLater(file, "one");
    WriteFileAtomicLater(file, "two");
    // Whether or not the disk has it yet, this process reads the newest.
    EXPECT_EQ(ReadFile(file), "two");
    EXPECT_EQ(ReadRegularFile(file, 64), "two");
    FlushLaterWrites();
    EXPECT_EQ(onDisk(), "two");

    WriteFileAtomicLater(file, "three");
    ASSERT_TRUE(WriteFileAtomic(file, "four"));  // asked for after it, so it stays
    // If the queued "three" were still written here, it would replace the newer "four".
    FlushLaterWrites();
    EXPECT_EQ(onDisk(), "four");
    EXPECT_EQ(ReadFile(file), "four");
}

TEST(Platform, ForcedOfflineHasNoNetwork) {
    Platform::SetForcedOffline(true);
    EXPECT_FALSE(Platform::HasNetwork());
    Platform::SetForcedOffline(false);
}

TEST(Screen, WithoutAReportedDensityASmallerScreenIsASmallerPhone) {
    Screen::Reset();
    EXPECT_FLOAT_EQ(Screen::dpi(), 420.0f);
    Screen::SetSize(540, 960);
    // Density scales with the size, starting from 420 at the default 1080 by 1920: 420 * 540 /
    // 1080 = 210, and a width of 360 gives 140.
    EXPECT_FLOAT_EQ(Screen::dpi(), 210.0f);  // same 5.2-inch phone, half the pixels
    Screen::SetSize(360, 640);
    EXPECT_FLOAT_EQ(Screen::dpi(), 140.0f);
    Screen::SetDpi(300.0f);  // a display that reports one is believed, whatever its size
    EXPECT_FLOAT_EQ(Screen::dpi(), 300.0f);
    Screen::Reset();
}

TEST(Screen, SafeAreaIsTheScreenMinusItsInsets) {
    Screen::Reset();
    EXPECT_EQ(Screen::safeArea(), glm::vec4(0, 0, 1080, 1920));
    Screen::SetSimulatedSafeArea(0, 102, 0, 132);
    // The insets along y add up to 102 + 132 = 234, so the area starts at 102 and is 1686 high; at
    // a height of 960 it shrinks to 726.
    EXPECT_EQ(Screen::safeArea(), glm::vec4(0, 102, 1080, 1920 - 234));
    Screen::SetSize(540, 960);  // insets stay in pixels across a resize
    EXPECT_EQ(Screen::safeArea(), glm::vec4(0, 102, 540, 960 - 234));
    // Plain subtraction would give a width of 540 - 800 = -260.
    Screen::SetSimulatedSafeArea(400, 0, 400, 0);  // more inset than screen: clamped, never negative
    EXPECT_GE(Screen::safeArea().z, 0.0f);
    Screen::SetWindowPointSize(270, 480);
    EXPECT_EQ(Screen::pixelsPerPoint(), glm::vec2(2.0f));
    Screen::Reset();
}
