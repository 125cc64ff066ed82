// Which map items are owned, for sale, free for a video or locked, and the map button's flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "config/ConfigData.h"
#include "content/map/MapItems.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "map/data/MapDataManager.h"
#include "userdata/UserProgress.h"

using Game::Map::MapDataManager;
using Game::Map::MapItemData;
using Helpers::UserData::UserProgress;

namespace {

std::shared_ptr<MapItemData> Item(std::string id, bool advertOnly = false, int64_t price = 777,
                                  int order = 99) {
    auto d = std::make_shared<MapItemData>();
    d->Id = std::move(id);
    d->AlwaysRewarded = advertOnly;
    d->Price = price;
    d->UnlockOrder = order;
    return d;
}

class MapDataTest : public ::testing::Test {
protected:
    engine::Runtime runtime;
    MapDataManager* manager = engine::GameObject::Create("MapData")->AddComponent<MapDataManager>();
    Game::Config::ConfigData config;
    UserProgress progress;

    void Init(MapDataManager::ItemList items, std::vector<std::string> order, int maxToShow = 1) {
        config.MapConfig.Items = std::move(order);
        config.MapConfig.MaxItemsToShow = maxToShow;
        manager->SetItemDatas(std::move(items));
        manager->Initialize(config, progress);
    }
    std::shared_ptr<MapItemData> Find(const std::string& id) const {
        for (auto& d : manager->ItemDatas())
            if (d->Id == id) return d;
        return nullptr;
    }
    /// "S" for sale, "R" advert, "L" locked, "O" owned, per record in the manager's order.
    std::string States() const {
        std::string s;
        for (auto& d : manager->ItemDatas()) {
            const int set = int(d->ForSale) + int(d->IsRewarded) + int(d->IsLocked);
            EXPECT_EQ(set, d->Owned ? 0 : 1) << d->Id;  // exactly one state when not owned
            s += d->Owned ? 'O' : d->ForSale ? 'S' : d->IsRewarded ? 'R' : 'L';
        }
        return s;
    }
};

TEST(MapPriceFormula, DefaultsGiveTheKnownFirstPricesAndAbsurdFormulasStayPositive) {
    EXPECT_EQ(MapDataManager::PriceFor(1, 5000.0f, 2.2f), 5000);
    EXPECT_EQ(MapDataManager::PriceFor(2, 5000.0f, 2.2f), 23000);
    EXPECT_EQ(MapDataManager::PriceFor(3, 5000.0f, 2.2f), 56100);
    // 2.5 and 3.5 hundreds: halves go to the even neighbour.
    EXPECT_EQ(MapDataManager::PriceFor(1, 250.0f, 1.0f), 200);
    EXPECT_EQ(MapDataManager::PriceFor(1, 350.0f, 1.0f), 400);
    EXPECT_GT(MapDataManager::PriceFor(1000, 5000.0f, 1e9f), 0);
    EXPECT_EQ(MapDataManager::PriceFor(2, -5000.0f, 2.2f), 0);
}

TEST_F(MapDataTest, UnlockOrderWalksForSaleAdvertAndLockedAsConfigured) {
    // Config order: r1 (advert), a, r2 (advert), b, c.
    Init({Item("c"), Item("b"), Item("r2", true), Item("a"), Item("r1", true)}, {"r1", "a", "r2", "b", "c"});
    EXPECT_EQ(States(), "RSLLL");
    EXPECT_EQ(Find("a")->Price, 5000);
    EXPECT_EQ(Find("b")->Price, 23000);  // the advert-only r2 took no price step
    EXPECT_EQ(Find("c")->Price, 56100);
    EXPECT_EQ(Find("r1")->Price, 777);  // advert-only records keep their authored price
    EXPECT_FALSE(manager->HasNew());
    EXPECT_TRUE(manager->HasFree());

    progress.CurrentMoney = 4999;
    manager->UpdateItems(progress);
    EXPECT_FALSE(manager->HasNew());
    progress.CurrentMoney = 5000;  // exactly the price
    manager->UpdateItems(progress);
    EXPECT_TRUE(manager->HasNew());

    // Buying the item for sale puts the next priced one up; the advert-only one before it opens.
    progress.OwnedMapItems = {"a"};
    progress.CurrentMoney = 0;
    manager->UpdateItems(progress);
    EXPECT_EQ(States(), "RORSL");
    EXPECT_TRUE(manager->HasFree());
}

TEST_F(MapDataTest, TwoOnSaleAtOnceAndNoneWhenNothingMayShow) {
    Init({Item("a"), Item("r", true), Item("b"), Item("c")}, {"a", "r", "b", "c"}, 2);
    EXPECT_EQ(States(), "SRSL");
    config.MapConfig.MaxItemsToShow = 0;
    manager->Initialize(config, progress);
    EXPECT_EQ(States(), "LLLL");
    EXPECT_FALSE(manager->HasNew());
    EXPECT_FALSE(manager->HasFree());
}

TEST_F(MapDataTest, MissingDuplicateAndUnnamedRecordsFollowTheirRules) {
    // "ghost" has no record: it uses up position 1 but no price step. "a" occurs twice: the later
    // position wins and both occurrences take a step. "extra" is not configured at all.
    Init({Item("a"), Item("b"), Item("extra", false, 123, 10)}, {"a", "ghost", "b", "a"});
    EXPECT_EQ(Find("b")->UnlockOrder, 2);
    EXPECT_EQ(Find("b")->Price, 23000);
    EXPECT_EQ(Find("a")->UnlockOrder, 3);
    EXPECT_EQ(Find("a")->Price, 56100);
    EXPECT_EQ(Find("extra")->UnlockOrder, 10);
    EXPECT_EQ(Find("extra")->Price, 123);
    EXPECT_EQ(manager->ItemDatas().front()->Id, "b");
}

TEST_F(MapDataTest, AnEmptyConfigurationKeepsAuthoredOrderAndPricesAndOwnershipComesFromTheRecord) {
    progress.OwnedMapItems = {"second"};
    Init({Item("second", false, 20, 2), Item("first", false, 10, 1), Item("third", false, 30, 3)}, {});
    EXPECT_EQ(States(), "SOL");
    EXPECT_EQ(Find("first")->Price, 10);
    EXPECT_TRUE(Find("second")->Owned);
}

TEST_F(MapDataTest, ItemDatasIsACopyOfTheListSharingTheRecords) {
    Init({Item("a"), Item("b")}, {"a", "b"});
    auto copy = manager->ItemDatas();
    std::reverse(copy.begin(), copy.end());
    EXPECT_EQ(manager->ItemDatas().front()->Id, "a");
    progress.OwnedMapItems = {"a"};
    manager->UpdateItems(progress);
    EXPECT_TRUE(copy.back()->Owned);  // the holder of the copy sees the recomputation
}

TEST_F(MapDataTest, UpdateWithoutAPlayerRecordChangesNothing) {
    Init({Item("a")}, {"a"});
    manager->UpdateItems();  // nothing injected
    EXPECT_EQ(States(), "S");
}

TEST_F(MapDataTest, AuthoredContentCoversTheShippedMapAndStartsWithTheFountainForSale) {
    for (const char* file : {"Configs/config.json", "Configs/config_development.json"}) {
        std::ifstream in(engine::Assets::Path(file));
        std::stringstream text;
        text << in.rdbuf();
        Game::Config::ConfigData shipped = Game::Config::ConfigData::Parse(text.str());
        auto authored = Game::Content::MapItemDatas();
        ASSERT_EQ(authored.size(), shipped.MapConfig.Items.size()) << file;
        for (const std::string& id : shipped.MapConfig.Items)
            EXPECT_TRUE(std::any_of(authored.begin(), authored.end(), [&](auto& d) { return d->Id == id; }))
                << id;
    }
    Init(Game::Content::MapItemDatas(), {});
    EXPECT_EQ(manager->ItemDatas().front()->Id, "fountain");
    EXPECT_TRUE(manager->ItemDatas().front()->ForSale);
    EXPECT_EQ(manager->ItemDatas().front()->Price, 5000);

    auto gifts = Game::Content::GiftItemDatas();
    ASSERT_FALSE(gifts.empty());
    EXPECT_FALSE(gifts.front()->IsRewarded);
    for (size_t i = 0; i < gifts.size(); ++i) EXPECT_EQ(gifts[i]->Id, int(i) + 1);
}

}  // namespace
