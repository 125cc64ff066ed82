/*
 * Adds a map item id to the owned list once, and saves only when the list changed.
 */
#include "userdata/UserDataManager.h"

#include <algorithm>

namespace Game::User {

void UserDataManager::MapItemClaimed(std::string_view itemId) {
    if (!Progress) return;
    auto& owned = Progress->OwnedMapItems;
    if (std::find(owned.begin(), owned.end(), itemId) != owned.end()) return;
    owned.emplace_back(itemId);
    SaveUserData();
}

}  // namespace Game::User
