#include "content/map/MapItems.h"

#include "map/data/MapDataManager.h"

namespace Game::Content {

namespace {
struct Authored {
    const char* id;
    bool alwaysRewarded;
};
// In the order the configuration unlocks them; the advert-only ones are small treats between
// the big purchases.
constexpr Authored kItems[] = {
    {"fountain", false},       {"bench", false},       {"street_lamp", false}, {"flower_bed", true},
    {"kiosk", false},          {"bus_stop", false},    {"mailbox", false},     {"palm_tree", true},
    {"ice_cream_cart", false}, {"statue", false},      {"playground", false},  {"gazebo", false},
    {"hot_dog_stand", true},   {"bank_sign", false},   {"clock_tower", false}, {"fire_hydrant", false},
    {"phone_booth", false},    {"bicycle_rack", true}, {"newsstand", false},   {"vault_door", false},
    {"armored_truck", false},  {"helipad", false},     {"gold_statue", true},  {"money_tree", false},
};
}  // namespace

std::vector<std::shared_ptr<Game::Map::MapItemData>> MapItemDatas() {
    std::vector<std::shared_ptr<Game::Map::MapItemData>> out;
    int order = 0;
    int priceStep = 1;
    for (const Authored& a : kItems) {
        auto data = std::make_shared<Game::Map::MapItemData>();
        data->Id = a.id;
        data->UnlockOrder = order++;
        data->AlwaysRewarded = a.alwaysRewarded;
        // Authored prices follow the default formula, so a configuration that leaves an item out
        // still sells it at a sensible price.
        if (!a.alwaysRewarded) data->Price = Game::Map::MapDataManager::PriceFor(priceStep++, 5000.0f, 2.2f);
        out.push_back(std::move(data));
    }
    return out;
}

std::vector<std::shared_ptr<Game::Map::MapGift::GiftItemData>> GiftItemDatas() {
    // Free first, so the first gift always lands; later ones ask for a video now and then.
    constexpr bool kRewarded[] = {false, true, false, true, true, false};
    std::vector<std::shared_ptr<Game::Map::MapGift::GiftItemData>> out;
    for (int i = 0; i < static_cast<int>(std::size(kRewarded)); ++i) {
        auto gift = std::make_shared<Game::Map::MapGift::GiftItemData>();
        gift->Id = i + 1;
        gift->UnlockOrder = i + 1;
        gift->IsRewarded = kRewarded[i];
        out.push_back(std::move(gift));
    }
    return out;
}

}  // namespace Game::Content
