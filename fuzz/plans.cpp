// The level plans string from the remote settings: any text parses or throws invalid_argument,
// and every plan kept has at least one code, all of them playable.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "FuzzCheck.h"
#include "config/LevelStageDesign.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto playable = [](int code) { return code >= 1 && code <= 9; };
    std::vector<System::LevelDatas> plans;
    std::vector<Helpers::Config::DroppedPlanCodes> dropped;
    try {
        Helpers::Config::ParseLevelStageDesign(text, playable, plans, dropped);
    } catch (const std::invalid_argument&) {
    }
    for (const auto& plan : plans) {
        FUZZ_CHECK(!plan.Mechanics.empty());
        for (int code : plan.Mechanics) FUZZ_CHECK(playable(code));
    }
    for (const auto& d : dropped)
        for (int code : d.Codes) FUZZ_CHECK(!playable(code));
    return 0;
}
