/*
 * Runs the art generator and the asset lookup for real, checking that two runs give byte-identical
 * files and that the lookup tries its folders in a fixed order. Each test works in a scratch
 * folder that the fixture makes beforehand and removes afterwards. The lookup is steered through
 * the MINTLINE_ASSETS environment variable, which would outlive a test within the process, so the
 * fixture clears it on the way out.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "GeneratedAssets.h"
#include "engine/assets/Assets.h"

namespace fs = std::filesystem;

namespace {

// Keys are paths relative to `root`, so snapshots of two different folders can be compared name by
// name.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = art_test::ReadBytes(e.path());
    return files;
}

class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() / ("mintline_art_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        fs::remove_all(root);
        ::unsetenv("MINTLINE_ASSETS");
    }
    fs::path root;
};

#ifdef MINTLINE_ARTGEN
TEST_F(ScratchDir, GenerationIsDeterministic) {
    for (const char* run : {"a", "b"}) {
        std::string cmd = std::string("\"") + MINTLINE_ARTGEN + "\" \"" + (root / run).string() + "\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    auto a = Snapshot(root / "a"), b = Snapshot(root / "b");
    ASSERT_GT(a.size(), 60u);
    // Equal counts, plus every name of `a` being found in `b`, leave no room for a file that only
    // `b` has.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a)
        EXPECT_TRUE(b.count(name) && b[name] == bytes) << name << " differs between runs";
    // The build's own copy came from the same program, so it must match too.
    auto built = Snapshot(art_test::GeneratedDir());
    for (const auto& [name, bytes] : a) EXPECT_EQ(built[name], bytes) << name;
}
#endif

TEST_F(ScratchDir, PathsResolveOverrideThenGeneratedThenSource) {
    // Generated files win over the source folder when nothing overrides them.
    EXPECT_EQ(fs::path(engine::Assets::Path("ResourcesDb.json")),
              art_test::GeneratedDir() / "ResourcesDb.json");

    fs::create_directories(root / "one");
    fs::create_directories(root / "two");
    // Only the second folder gets the file, so the lookup has to pass over "one" and go on along
    // the colon-separated list. The temporary stream closes at the end of this statement, so the
    // file is complete before it is looked up.
    std::ofstream(root / "two" / "ResourcesDb.json") << "{}";
    std::string list = (root / "one").string() + ":" + (root / "two").string();
    ::setenv("MINTLINE_ASSETS", list.c_str(), 1);
    EXPECT_EQ(fs::path(engine::Assets::Path("ResourcesDb.json")), root / "two" / "ResourcesDb.json");
    // A file the override lacks still comes from the generated folder.
    EXPECT_EQ(fs::path(engine::Assets::Path("sheets/ui.png")),
              art_test::GeneratedDir() / "sheets" / "ui.png");

    EXPECT_FALSE(engine::Assets::Find("no/such/file.txt").has_value());
    // Unlike Find, Path still answers for a file that exists nowhere: it names the place in the
    // source folder.
    EXPECT_EQ(fs::path(engine::Assets::Path("no/such/file.txt")),
              fs::path(MINTLINE_ASSET_DIR) / "no/such/file.txt");
}

}  // namespace
