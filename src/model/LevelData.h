#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "model/Mechanics.h"
#include "model/MintMachines.h"
#include "model/MoneyData.h"

namespace System {

/// The level being played, as level generation builds it. Treated as immutable once built;
/// the state machine replaces it at the start of every state.
class LevelData {
public:
    LevelData();

    int Level = 0;
    std::shared_ptr<const System::MoneyData> MoneyData;
    int SliceCount = 0;
    int MoneyCountOnSlice = 0;
    std::vector<glm::vec4> TubeColors;
    std::shared_ptr<System::ColorMachine> ColorMachine;
    std::shared_ptr<System::PrintMachine> PrintMachine;
    std::shared_ptr<System::CutMachine> CutMachine;
    std::shared_ptr<System::FligranMachine> FligranMachine;
    std::shared_ptr<System::SeparateMachine> SeparateMachine;
    std::shared_ptr<System::CounterMachine> CounterMachine;
    std::shared_ptr<System::SortMachine> SortMachine;
    std::shared_ptr<System::AtmMachine> AtmMachine;
    std::shared_ptr<System::SortAtmMachine> SortAtmMachine;
    float InitialProgress = 0.0f;
    float FinalProgress = 0.0f;
    Mechanics NextMechanicToUnlock = Mechanics::None;
    std::vector<std::shared_ptr<MintMachines>> AllEnableMintMachines;
};

/// The record as one JSON object keyed by its field names, for inspection from the command line.
nlohmann::ordered_json LevelDataToJson(const LevelData& data);

/// "#RRGGBB", or "#RRGGBBAA" when the colour is not opaque.
std::string ColorToHtml(const glm::vec4& color);

}  // namespace System
