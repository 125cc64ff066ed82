#pragma once
#include <memory>
#include <vector>

#include "map/data/GiftItemData.h"
#include "map/data/MapItemData.h"

namespace Game::Content {

/// The authored map item records, one per object of the map; fresh records on every call.
std::vector<std::shared_ptr<Game::Map::MapItemData>> MapItemDatas();
/// The gifts in the order they are granted; fresh records on every call.
std::vector<std::shared_ptr<Game::Map::MapGift::GiftItemData>> GiftItemDatas();

}  // namespace Game::Content
