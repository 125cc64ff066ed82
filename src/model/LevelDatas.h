#pragma once
#include <vector>

namespace System {

/// The plan of one level: mechanic codes in play order.
struct LevelDatas {
    int Level = 0;
    std::vector<int> Mechanics;
};

}  // namespace System
