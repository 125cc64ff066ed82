#pragma once
#include <memory>
#include <vector>

#include "model/MoneyData.h"

namespace Game::Content {

/// Every money kind of the game, in the order the level configuration manager is given them
/// (lowest value first, so a substring lookup such as "dollar_1" finds its own kind before
/// "dollar_10"). Built once; the same list is returned on every call.
const std::vector<std::shared_ptr<const System::MoneyData>>& MoneyKinds();

}  // namespace Game::Content
