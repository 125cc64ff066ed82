/*
 * Feeds argument lists to the command line parser and checks the exit code and the values it
 * stores: 0 for accepted input, 2 for refused input. The tables of cases go through one helper,
 * which builds argv and folds the optional result into a single code. The last test runs the built
 * binary through the shell instead, because it checks the exit status of a whole run.
 */
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/LaunchOptions.h"

using Game::App::ParseCommandLine;

namespace {

int Parse(std::vector<std::string> args, Game::App::LaunchOptions* out = nullptr) {
    args.insert(args.begin(), "mintline");
    std::vector<char*> argv;
    // These pointers refer to the strings inside `args`, so the vector must not change between
    // here and the parser call.
    for (auto& a : args) argv.push_back(a.data());
    // If the parser refuses without setting a code, -1 comes back and matches no expected value.
    int exitCode = -1;
    ::testing::internal::CaptureStderr();
    auto options = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), exitCode);
    ::testing::internal::GetCapturedStderr();
    if (options && out) *out = *options;
    return options ? 0 : exitCode;
}

}  // namespace

TEST(LaunchOptions, NumericFlagsTakePlainDecimalsOnly) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    // --seconds and --autoplay-skill take fractions, and --seconds an exponent too, while
    // whole-number flags take digits only: "1e2" passes for --seconds but "1e3" fails for
    // --frames. "1e999" is refused because it overflows a double.
    const Case cases[] = {
        {{"--seconds", "nan"}, 2},          {{"--seconds", "inf"}, 2},        {{"--seconds", "-inf"}, 2},
        {{"--seconds", "1e999"}, 2},        {{"--seconds", "0x10"}, 2},       {{"--seconds", "2.5"}, 0},
        {{"--seconds", "1e2"}, 0},          {{"--autoplay-skill", "nan"}, 2}, {{"--autoplay-skill", ".5"}, 0},
        {{"--frames", "0x10"}, 2},          {{"--frames", "1e3"}, 2},         {{"--frames", "16"}, 0},
        {{"--frames", " 16"}, 2},           {{"--seed", "0x5"}, 2},           {{"--seed", "5"}, 0},
        {{"--autoplay", "010"}, 0},         {{"--autoplay", "0b1"}, 2},       {{"--print-level", "3.0"}, 2},
        {{"--screenshot-frame", "nan"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        Game::App::LaunchOptions o;
        EXPECT_EQ(Parse(c.args, &o), c.exitCode);
    }
    Game::App::LaunchOptions o;
    ASSERT_EQ(Parse({"--frames", "16", "--autoplay", "010", "--seconds", "1e2"}, &o), 0);
    EXPECT_EQ(o.frames, 16);
    EXPECT_EQ(o.autoplay, 10);  // a leading zero is decimal, not octal
    EXPECT_EQ(o.seconds, 100.0);
}

TEST(LaunchOptions, TheWindowSizeIsWidthByHeightWithinBounds) {
    struct Case {
        const char* text;
        int exitCode, width, height;
    };
    // 64 is accepted and 63 refused, which pins the lower bound. Leading zeros stay decimal, so
    // "0810" is 810.
    const Case cases[] = {
        {"1080x1920", 0, 1080, 1920},
        {"540x960", 0, 540, 960},
        {"0810x0960", 0, 810, 960},
        {"64x64", 0, 64, 64},
        {"63x960", 2, 0, 0},
        {"540x9000", 2, 0, 0},
        {"540", 2, 0, 0},
        {"540x", 2, 0, 0},
        {"x960", 2, 0, 0},
        {"-540x960", 2, 0, 0},
        {"540 x960", 2, 0, 0},
        {"540x960x1", 2, 0, 0},
        {"0x10x960", 2, 0, 0},
        {"540X960", 2, 0, 0},
        {"99999999999x960", 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Game::App::LaunchOptions o;
        EXPECT_EQ(Parse({"--window", c.text}, &o), c.exitCode);
        // A refused line leaves `o` untouched, so there is no size to compare.
        if (c.exitCode != 0) continue;
        EXPECT_EQ(o.windowWidth, c.width);
        EXPECT_EQ(o.windowHeight, c.height);
    }
    Game::App::LaunchOptions o;
    ASSERT_EQ(Parse({}, &o), 0);
    EXPECT_EQ(o.windowWidth, 0) << "no flag keeps the portrait default";
    // A replay keeps the screen it was recorded on.
    EXPECT_EQ(Parse({"--replay", MINTLINE_BINARY, "--window", "1080x1920"}), 2);
}

TEST(LaunchOptions, ALogFileThatCannotBeOpenedEndsTheRunWithExitTwo) {
    const std::string dir = ::testing::TempDir() + "mintline_log_flag";
    const std::string command = std::string(MINTLINE_BINARY) + " --headless --frames 1 --data-dir " + dir +
                                " --log " + dir + "/no/such/dir/run.log 2>/dev/null";
    // std::system returns a wait status, and WEXITSTATUS has meaning only after WIFEXITED has
    // confirmed a normal exit.
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}
