#include <gtest/gtest.h>

#include <map>

#include "level/ResourceManager.h"

using Game::Managers::ResourceManager;

namespace {

// Two sheets of one sprite each; a sheet's texture is width x 1 pixels (width * 4 bytes).
struct Fixture {
    // The sheet loader counts here through a captured this, so the fixture must stay in place and
    // outlive the manager. The tests declare it first for that reason to hold.
    std::map<std::string, int> loads;
    ResourceManager Make() {
        // "ghost" is listed under the small sheet, which in fact holds only "b".
        auto text = [](const std::string&) -> std::optional<std::string> {
            return R"({"sprites":{"a":"sheets/big","b":"sheets/small","ghost":"sheets/small"}})";
        };
        auto sheets = [this](const std::string& path) {
            ++loads[path];
            const bool big = path == "sheets/big";
            const int width = big ? 100 : 10;
            auto sprite = std::make_shared<engine::Sprite>();
            sprite->name.assign(1, big ? 'a' : 'b');
            sprite->texture = engine::Texture::FromPixels(width, 1, std::vector<uint8_t>(width * 4), path);
            return std::vector<std::shared_ptr<engine::Sprite>>{sprite};
        };
        ResourceManager r(text, sheets);
        r.Initialize();
        return r;
    }
};

auto Named(const char* n) {
    return [n](const std::string& s) { return s == n; };
}

}  // namespace

TEST(ResourceManager, KeepsSheetsAcrossLevelsWithinTheBudget) {
    Fixture f;
    ResourceManager r = f.Make();
    // The two sheets take 100 * 4 + 10 * 4 = 440 bytes, so this budget is met exactly and nothing
    // has to go.
    r.SetSheetBudgetBytes(440);
    auto a = r.GetSprite(Named("a"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(r.GetSprite(Named("b")));
    EXPECT_EQ(r.CachedSheetBytes(), 440u);
    r.OnLevelEnded();
    EXPECT_EQ(r.GetSprite(Named("a")), a) << "the same decoded sprite, not a second load";
    EXPECT_EQ(f.loads["sheets/big"], 1);
    EXPECT_EQ(f.loads["sheets/small"], 1);
}

TEST(ResourceManager, OverTheBudgetTheLeastRecentlyUsedSheetGoes) {
    Fixture f;
    ResourceManager r = f.Make();
    // Only the big sheet fits. At the level's end 440 bytes are held, the small sheet is the older
    // one, and dropping it leaves 400.
    r.SetSheetBudgetBytes(400);
    ASSERT_TRUE(r.GetSprite(Named("a")));
    ASSERT_TRUE(r.GetSprite(Named("b")));
    ASSERT_TRUE(r.GetSprite(Named("a")));  // the big sheet is now the more recent
    r.OnLevelEnded();
    EXPECT_EQ(r.CachedSheetBytes(), 400u);
    ASSERT_TRUE(r.GetSprite(Named("b")));
    EXPECT_EQ(f.loads["sheets/small"], 2);
    EXPECT_EQ(f.loads["sheets/big"], 1);
}

TEST(ResourceManager, ASpriteMissingFromItsLoadedSheetDoesNotLoadTheSheetAgain) {
    Fixture f;
    ResourceManager r = f.Make();
    EXPECT_FALSE(r.GetSprite(Named("ghost")));
    EXPECT_FALSE(r.GetSprite(Named("ghost")));
    // The first request loads the sheet and finds nothing in it; the second is answered from the
    // 40 bytes already cached.
    EXPECT_EQ(f.loads["sheets/small"], 1);
    EXPECT_EQ(r.CachedSheetBytes(), 40u);
}
