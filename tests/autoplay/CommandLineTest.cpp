/*
 * Runs the built program as a child process through the shell and judges it from outside, by its
 * exit code and by what it wrote to standard output and standard error. The cases hand an argument
 * string to Mintline and get those three results back in a CliRun, so they share no state inside
 * the test process.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Code stays -1 when there is no normal exit status to report, so it can't be mistaken for a real
// exit code.
struct CliRun {
    int Code = -1;
    std::string Out;
    std::string Err;
};

CliRun Mintline(const std::string& args) {
    // A directory of its own per run: test cases run in parallel processes.
    std::string dir = ::testing::TempDir() + "mintline_cli_XXXXXX";
    // mkdtemp replaces the X's inside the string itself, so dir holds the real path afterwards.
    if (!mkdtemp(dir.data())) return {};
    const std::string out = dir + "/out.txt", err = dir + "/err.txt";
    const std::string cmd =
        std::string("\"") + MINTLINE_BINARY + "\" " + args + " > \"" + out + "\" 2> \"" + err + "\"";
    const int status = std::system(cmd.c_str());
    CliRun run;
    run.Code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream o, e;
    o << std::ifstream(out).rdbuf();
    e << std::ifstream(err).rdbuf();
    run.Out = o.str();
    run.Err = e.str();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return run;
}

}  // namespace

TEST(CommandLine, PrintLevelDrawsTheSameLevelForTheSameSeed) {
    // Level 40 is past the authored plans, so its record is drawn at random.
    const CliRun a = Mintline("--offline --print-level 40 --seed 11");
    const CliRun b = Mintline("--offline --print-level 40 --seed 11");
    const CliRun c = Mintline("--offline --print-level 40 --seed 12");
    ASSERT_EQ(a.Code, 0) << a.Err;
    ASSERT_EQ(c.Code, 0) << c.Err;
    EXPECT_FALSE(a.Out.empty());
    EXPECT_EQ(a.Out, b.Out);
    EXPECT_NE(a.Out, c.Out);
}

TEST(CommandLine, AMalformedRemoteSettingsFileStopsEveryKindOfRun) {
    const std::string path =
        ::testing::TempDir() + "mintline_cli_bad_remote_" + std::to_string(getpid()) + ".json";
    // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
    // before the program starts.
    std::ofstream(path) << "{\"ad_pattern\": ";
    for (const std::string& run : {std::string("--headless --frames 5 --data-dir ") + ::testing::TempDir(),
                                   std::string("--print-level 1")}) {
        SCOPED_TRACE(run);
        const CliRun r = Mintline(run + " --offline --remote-settings " + path);
        EXPECT_EQ(r.Code, 2);
        EXPECT_NE(r.Err.find("remote settings"), std::string::npos) << r.Err;
    }
}

TEST(CommandLine, VersionIsTheBuildsVersion) {
    const CliRun r = Mintline("--version");
    EXPECT_EQ(r.Code, 0);
    EXPECT_NE(r.Out.find(MINTLINE_VERSION), std::string::npos) << r.Out;
}
