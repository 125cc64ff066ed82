#pragma once
#include <string>
#include <vector>

namespace Game::Map {

/// The "map_config" section: item ids in unlock order and the price formula. The defaults are
/// the values a section without the key keeps.
struct MapConfig {
    std::vector<std::string> Items;
    int MaxItemsToShow = 1;
    float FormulaBase = 5000.0f;
    float FormulaLog = 2.2f;
};

}  // namespace Game::Map
