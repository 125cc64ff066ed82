/*
 * Builds the fixed table of money kinds: each entry's picture paths are derived from its id, and
 * one read-only list is shared for the whole run.
 */
#include "content/money/MoneyKinds.h"

#include <string>

namespace Game::Content {
namespace {

// The id is also the file stem: "dollar_5" uses notes/dollar_5_colored.png, _black.png and
// _bad.png, so renaming an id means renaming its pictures too.
std::shared_ptr<const System::MoneyData> Kind(const std::string& id, int value) {
    static const std::string kEdge = "notes/edge.png";
    auto m = std::make_shared<System::MoneyData>();
    m->Id = id;
    m->Value = value;
    m->ColoredImage = "notes/" + id + "_colored.png";
    m->BlackImage = "notes/" + id + "_black.png";
    m->ClearMaterial = {"notes/" + id + "_colored.png", kEdge};
    m->BadMaterial = {"notes/" + id + "_bad.png", kEdge};
    return m;
}

}  // namespace

const std::vector<std::shared_ptr<const System::MoneyData>>& MoneyKinds() {
    static const std::vector<std::shared_ptr<const System::MoneyData>> kinds = {
        Kind("dollar_1", 1),
        Kind("dollar_5", 5),
        Kind("dollar_10", 10),
        Kind("dollar_20", 20),
        Kind("dollar_50", 50),
        Kind("dollar_100", 100),
        Kind("dollar_special_gold", 500),
    };
    return kinds;
}

}  // namespace Game::Content
