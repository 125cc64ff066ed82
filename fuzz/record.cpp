// The player record's JSON: any text loads or is refused; a loaded record survives a save and
// a load unchanged, and range checks leave money and level inside their bounds.
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "userdata/UserProgress.h"

using Helpers::UserData::UserProgress;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> keys;
    auto record = UserProgress::FromJson(text, nullptr, &keys);
    if (!record) return 0;
    FUZZ_CHECK(keys.size() <= 26);
    record->ClampToValidRanges();
    FUZZ_CHECK(record->CurrentMoney >= 0);
    FUZZ_CHECK(record->CompletedLevel >= 0 && record->CompletedLevel <= UserProgress::kMaxCompletedLevel);
    FUZZ_CHECK(UserProgress::LevelToPlay(record->CompletedLevel) > record->CompletedLevel);
    // Invalid UTF-8 is replaced on the first save, so compare from the second on.
    auto saved = UserProgress::FromJson(record->ToJson());
    FUZZ_CHECK(saved);
    auto again = UserProgress::FromJson(saved->ToJson());
    FUZZ_CHECK(again && *again == *saved);
    FUZZ_CHECK(again->ClampToValidRanges().empty());
    return 0;
}
