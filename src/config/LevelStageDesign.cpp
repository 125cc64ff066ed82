/*
 * Turns the plan string into level plans by splitting it three times: entries at ".", level from
 * codes at "-", and codes at ":". Each number goes through ParseInt, whose exception ends the
 * parse and leaves the plans already appended in place. The caller's playable function decides
 * which codes stay in a plan and which are reported as dropped.
 */
#include "config/LevelStageDesign.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

namespace Helpers::Config {
namespace {

// Gives at least one part, even for empty text, and keeps empty parts. A trailing "." therefore
// makes an empty last entry, which throws for having no codes. The parts are views into the input
// and must not outlive it.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

/// A whole 32-bit number with optional surrounding white space and sign; throws otherwise.
int ParseInt(std::string_view s) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    // std::from_chars accepts a minus sign but not a plus.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Refuses empty text, numbers outside int, and leftovers such as the "x" in "12x".
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw std::invalid_argument("\"" + std::string(s) + "\" is not a whole number");
    return value;
}

}  // namespace

void ParseLevelStageDesign(std::string_view text, const std::function<bool(int)>& playable,
                           std::vector<System::LevelDatas>& plans, std::vector<DroppedPlanCodes>& dropped) {
    for (std::string_view entry : Split(text, '.')) {
        auto parts = Split(entry, '-');
        if (parts.size() < 2)
            throw std::invalid_argument("plan entry \"" + std::string(entry) + "\" has no codes");
        std::string_view name = parts[0];
        size_t underscore = name.find('_');
        // "level_12-2:3:5" gives the name "level_12" and level 12; a bare "12" works too.
        int level = ParseInt(underscore == std::string_view::npos ? name : name.substr(underscore + 1));

        std::vector<int> codes;
        DroppedPlanCodes refused{level, {}};
        for (std::string_view code : Split(parts[1], ':')) {
            // A throw here leaves both output vectors without this entry, since they are filled
            // only after its codes have been read.
            int value = ParseInt(code);
            (playable(value) ? codes : refused.Codes).push_back(value);
        }
        // If playable refuses 10, "level_5-2:10" appends the plan {2} and reports {10}, while
        // "level_5-10" only reports.
        if (!refused.Codes.empty()) dropped.push_back(std::move(refused));
        if (codes.empty()) continue;
        plans.push_back(System::LevelDatas{level, std::move(codes)});
    }
}

}  // namespace Helpers::Config
