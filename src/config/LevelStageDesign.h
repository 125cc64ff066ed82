#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/LevelDatas.h"

namespace Helpers::Config {

/// A plan code that was dropped because `playable` refused it.
struct DroppedPlanCodes {
    int Level = 0;
    std::vector<int> Codes;
};

/// Parses a "level_N-c:c.level_M-c" plan string, appending each entry's plan to `plans` as it
/// goes; throws std::invalid_argument at the first entry that does not parse, keeping the ones
/// before it. Codes `playable` refuses are left out and reported in `dropped`; an entry left
/// without codes is not appended.
void ParseLevelStageDesign(std::string_view text, const std::function<bool(int)>& playable,
                           std::vector<System::LevelDatas>& plans, std::vector<DroppedPlanCodes>& dropped);

}  // namespace Helpers::Config
