/*
 * Cross-checks the generated sprite database, the sheet tables it points to and the pictures
 * themselves. The database maps a sprite name to its sheet, and the sheet's own JSON holds the
 * rectangle, pivot and border. The fixture loads the database afresh for each test and keeps the
 * names in iteration order, because lookups by partial name take the first match. The last test
 * goes through the engine's loader instead and compares the rectangles with the pixels.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "GeneratedAssets.h"
#include "engine/assets/SpriteSheet.h"

using art_test::GeneratedDir;
using art_test::ReadJson;

namespace {

// Mechanic member names as the game's mechanic enumeration spells them (None has no icon).
const std::vector<std::string> kMechanics = {"Color",   "Print", "Cut", "Fligran", "Separate",
                                             "Counter", "Sort",  "Atm", "SortAtm", "MoneyCatch"};

// A fatal failure in SetUp keeps the test body from running, so the tests can use `db` and `names`
// without checking them again.
class SpriteDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        // ReadJson returns a null value for a file it can't open and a discarded one for bad JSON.
        // Neither is an object, so one check covers both.
        db = ReadJson(GeneratedDir() / "ResourcesDb.json");
        ASSERT_TRUE(db.is_object()) << "ResourcesDb.json missing or unreadable";
        ASSERT_TRUE(db.contains("sprites") && db["sprites"].is_object());
        // nlohmann::json keeps object keys sorted, so `names` comes out in sorted order whatever
        // the order in the file.
        for (const auto& [name, sheet] : db["sprites"].items()) names.push_back(name);
    }
    /// The first name that contains `part`, walking the database in its own order, as the game does.
    std::string FirstContaining(const std::string& part) const {
        for (const std::string& n : names)
            if (n.find(part) != std::string::npos) return n;
        return "";
    }
    bool Has(const std::string& name) const { return db["sprites"].contains(name); }

    nlohmann::json db;
    std::vector<std::string> names;
};

TEST_F(SpriteDatabase, EverySpriteSitsInsideItsSheetAndEverySheetSpriteIsListed) {
    std::map<std::string, nlohmann::json> tables;
    for (const auto& [name, sheetValue] : db["sprites"].items()) {
        std::string sheet = sheetValue.get<std::string>();
        // Each sheet's table is read once, when the first sprite naming it comes up.
        if (!tables.count(sheet)) {
            tables[sheet] = ReadJson(GeneratedDir() / (sheet + ".json"));
            ASSERT_TRUE(tables[sheet].is_object()) << sheet;
            EXPECT_LE(tables[sheet]["width"].get<int>(), 2048);
            EXPECT_LE(tables[sheet]["height"].get<int>(), 2048);
        }
        const nlohmann::json& t = tables[sheet];
        // Must be fatal: the lookup that follows is on a const value, where indexing a missing key
        // is undefined.
        ASSERT_TRUE(t["sprites"].contains(name)) << name << " not in " << sheet;
        const nlohmann::json& s = t["sprites"][name];
        int x = s["x"], y = s["y"], w = s["w"], h = s["h"], W = t["width"], H = t["height"];
        // A sprite may touch the sheet's right and top edges, as x + w may equal W, but may not be
        // empty.
        EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= W && y + h <= H) << name;
        float px = s["pivot"][0], py = s["pivot"][1];
        EXPECT_TRUE(px >= 0 && px <= 1 && py >= 0 && py <= 1) << name;
        // The border is stored as left, bottom, right, top, so the first and third share the width
        // and the other two the height.
        float l = s["border"][0], b = s["border"][1], r = s["border"][2], tp = s["border"][3];
        EXPECT_TRUE(l + r <= float(w) && b + tp <= float(h))
            << name << ": nine-slice border wider than the sprite";
    }
    // The opposite direction, from sheet to database. `tables` holds only the sheets reached
    // above, so a sheet that no entry names isn't looked at.
    for (const auto& [sheet, t] : tables)
        for (const auto& [name, s] : t["sprites"].items())
            EXPECT_EQ(db["sprites"].value(name, std::string()), sheet)
                << name << " is drawn but the database misses it";
}

// This holds through sort order: "AtmActive" is also part of "SortAtmActive", but A sorts before S
// and is met first. A new sprite that contains an icon's name and sorts ahead of it would break
// the lookup.
TEST_F(SpriteDatabase, MechanicIconsAreTheFirstMatchForEveryMechanic) {
    // The popup takes the first name containing e.g. "AtmActive"; "SortAtmActive" must not win.
    for (const std::string& m : kMechanics)
        for (const char* suffix : {"Active", "Passive"}) EXPECT_EQ(FirstContaining(m + suffix), m + suffix);
    EXPECT_EQ(FirstContaining("BonusActive"), "BonusActive");
}

TEST_F(SpriteDatabase, WatermarkDesignsHaveThreeOrFourStripsAndAnOverlay) {
    std::set<int> designs;
    // "fligran_" is 8 characters long, so "fligran_3" yields design 3. Strips are left out by
    // their "piece", and "money_fligran_3" because it doesn't start with the prefix.
    for (const std::string& n : names)
        if (n.rfind("fligran_", 0) == 0 && n.find("piece") == std::string::npos)
            designs.insert(std::stoi(n.substr(8)));
    ASSERT_GE(designs.size(), 6u);
    // Designs are picked by index, so their ids must run 0..N-1.
    EXPECT_EQ(*designs.begin(), 0);
    // The set has no duplicates, so a smallest id of 0 and a largest of size - 1 leave no gaps.
    // Ids 0, 1, 2, 4, 5, 6 would fail: six of them, but the largest is 6, not 5.
    EXPECT_EQ(*designs.rbegin(), int(designs.size()) - 1);
    // The table of design 0 serves for every design below, so all of them and their strips must be
    // on that one sheet.
    nlohmann::json table =
        ReadJson(GeneratedDir() / (db["sprites"]["fligran_0"].get<std::string>() + ".json"));
    for (int k : designs) {
        std::string id = std::to_string(k);
        // The underscores on both sides keep designs apart: "_1_" isn't found in
        // "fligran_10_piece0". The whole picture "fligran_1" has no trailing underscore and isn't
        // counted as a strip.
        int rows = 0;
        for (const std::string& n : names)
            if (n.rfind("fligran_", 0) == 0 && n.find("_" + id + "_") != std::string::npos) ++rows;
        EXPECT_TRUE(rows == 3 || rows == 4) << "design " << k << " has " << rows << " strips";
        int height = 0;
        const auto& full = table["sprites"]["fligran_" + id];
        for (int r = 0; r < rows; ++r) {
            std::string piece = "fligran_" + id + "_piece" + std::to_string(r);
            // The strip must also be the first hit for its short form, such as "_1_piece0", so no
            // earlier name may contain that text.
            ASSERT_EQ(FirstContaining("_" + id + "_piece" + std::to_string(r)), piece);
            const auto& p = table["sprites"][piece];
            // Strips as wide as the picture whose heights add up to its height can be stacked to
            // rebuild it.
            EXPECT_EQ(p["w"], full["w"]) << piece;
            height += p["h"].get<int>();
        }
        EXPECT_EQ(height, full["h"].get<int>()) << "strips of design " << k << " do not make up the picture";
        EXPECT_TRUE(Has("money_fligran_" + id));
    }
}

TEST_F(SpriteDatabase, InterfaceGroupsArePresent) {
    for (const char* n : {"badge_new",
                          "badge_free",
                          "badge_tick",
                          "badge_lock",
                          "badge_cross",
                          "tutorial_hand",
                          "icon_coin",
                          "panel_popup",
                          "panel_header",
                          "toggle_bg_on",
                          "toggle_bg_off",
                          "toggle_knob",
                          "map_price_tag_active",
                          "map_price_tag_inactive",
                          "map_pin",
                          "check_opened",
                          "check_closed",
                          "progress_default",
                          "progress_completed",
                          "shine",
                          "logo"})
        EXPECT_TRUE(Has(n)) << n;
    int buttons = 0;
    nlohmann::json ui =
        ReadJson(GeneratedDir() / (db["sprites"]["button_green"].get<std::string>() + ".json"));
    // Counts only buttons on the sheet that holds button_green, and only those with a left border
    // above 0, which are the ones that can stretch.
    for (const auto& [name, s] : ui["sprites"].items())
        if (name.rfind("button_", 0) == 0 && s["border"][0].get<float>() > 0) ++buttons;
    EXPECT_GE(buttons, 5) << "several nine-sliceable button colours";
}

TEST(SpriteSheetLoad, RectanglesUseABottomLeftOriginAndHoldAllTheInk) {
    // If the rectangles were measured from the wrong corner, ink would fall outside them.
    nlohmann::json db = ReadJson(GeneratedDir() / "ResourcesDb.json");
    // Many sprites share a sheet; the set makes each one load only once.
    std::set<std::string> sheets;
    for (const auto& [name, sheet] : db["sprites"].items()) sheets.insert(sheet.get<std::string>());
    for (const std::string& sheet : sheets) {
        std::vector<engine::Sprite> sprites = engine::SpriteSheet::Load(sheet);
        ASSERT_FALSE(sprites.empty()) << sheet;
        // The first sprite's texture stands for the whole sheet, since every rectangle below is
        // measured on it.
        const engine::Texture& tex = *sprites.front().texture;
        // One flag per pixel, set when some sprite's rectangle takes it in.
        std::vector<uint8_t> covered(size_t(tex.width()) * tex.height(), 0);
        for (const engine::Sprite& s : sprites) {
            uint64_t inside = 0;
            // The rectangle is a four-part vector: x and y are the corner, z the width and w the
            // height.
            for (int y = int(s.rect.y); y < int(s.rect.y + s.rect.w); ++y)
                for (int x = int(s.rect.x); x < int(s.rect.x + s.rect.z); ++x) {
                    covered[size_t(y) * tex.width() + x] = 1;
                    // Sums the alpha bytes, so a total above 0 means at least one pixel isn't
                    // fully transparent.
                    inside += tex.pixels()[(size_t(y) * tex.width() + x) * 4 + 3];
                }
            EXPECT_GT(inside, 0u) << s.name << " is empty";
        }
        uint64_t outside = 0;
        for (size_t i = 0; i < covered.size(); ++i)
            if (!covered[i]) outside += tex.pixels()[i * 4 + 3];
        // Exactly zero, so even a faint soft edge spilling out of its rectangle fails.
        EXPECT_EQ(outside, 0u) << sheet << " has ink outside every rectangle";
    }
}

}  // namespace
