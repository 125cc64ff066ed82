/*
 * Builds a level record with its machine objects in place and turns such a record into JSON for
 * inspection. The conversion reads the record without changing it, writes colours as HTML strings
 * through ColorToHtml, and tolerates null pointers for the money kind and the machines. The state
 * and mechanic names elsewhere play no part except for the mechanic to unlock next, which is
 * written by name.
 */
#include "model/LevelData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace System {

// MoneyData stays null and AllEnableMintMachines empty until the record is filled in.
LevelData::LevelData()
    : ColorMachine(std::make_shared<System::ColorMachine>()),
      PrintMachine(std::make_shared<System::PrintMachine>()),
      CutMachine(std::make_shared<System::CutMachine>()),
      FligranMachine(std::make_shared<System::FligranMachine>()),
      SeparateMachine(std::make_shared<System::SeparateMachine>()),
      CounterMachine(std::make_shared<System::CounterMachine>()),
      SortMachine(std::make_shared<System::SortMachine>()),
      AtmMachine(std::make_shared<System::AtmMachine>()),
      SortAtmMachine(std::make_shared<System::SortAtmMachine>()) {}

std::string ColorToHtml(const glm::vec4& color) {
    auto byte = [](float v) {
        // Clamping first keeps the result within 0 to 255, so each channel fits two hex digits;
        // 0.5 gives 127.5, which rounds to 128 and prints as 80.
        return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    char buf[16];
    // Alpha is compared after rounding, so 0.999 also counts as opaque and gets the short form.
    if (byte(color.a) == 255)
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
    else
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b),
                      byte(color.a));
    return buf;
}

nlohmann::ordered_json LevelDataToJson(const LevelData& d) {
    using nlohmann::ordered_json;
    auto machine = [](const std::shared_ptr<MintMachines>& m) {
        return m ? ordered_json{{"IsEnable", m->IsEnable}} : ordered_json(nullptr);
    };
    // Stays null when the level has no money kind, so the key is still written.
    ordered_json money = nullptr;
    if (d.MoneyData) {
        const System::MoneyData& m = *d.MoneyData;
        money = ordered_json{
            {"Id", m.Id},
            {"Value", m.Value},
            {"ColoredImage", m.ColoredImage},
            {"BlackImage", m.BlackImage},
            {"ClearMaterial",
             {{"Texture", m.ClearMaterial.Texture}, {"EdgeTexture", m.ClearMaterial.EdgeTexture}}},
            {"BadMaterial",
             {{"Texture", m.BadMaterial.Texture}, {"EdgeTexture", m.BadMaterial.EdgeTexture}}}};
    }
    ordered_json colors = ordered_json::array();
    for (const glm::vec4& c : d.TubeColors) colors.push_back(ColorToHtml(c));
    // Starting from an explicit array makes an empty list print as [] rather than null.
    ordered_json enabled = ordered_json::array();
    for (const auto& m : d.AllEnableMintMachines)
        if (m) enabled.push_back(m->TypeName());

    // An ordered_json keeps insertion order, so the order of these assignments is the order of the
    // output.
    ordered_json j;
    j["Level"] = d.Level;
    j["MoneyData"] = money;
    j["SliceCount"] = d.SliceCount;
    j["MoneyCountOnSlice"] = d.MoneyCountOnSlice;
    j["TubeColors"] = colors;
    j["ColorMachine"] = machine(d.ColorMachine);
    j["PrintMachine"] = machine(d.PrintMachine);
    j["CutMachine"] = machine(d.CutMachine);
    j["FligranMachine"] = machine(d.FligranMachine);
    j["SeparateMachine"] = machine(d.SeparateMachine);
    j["CounterMachine"] = machine(d.CounterMachine);
    j["SortMachine"] = machine(d.SortMachine);
    j["AtmMachine"] = machine(d.AtmMachine);
    j["SortAtmMachine"] = machine(d.SortAtmMachine);
    j["InitialProgress"] = d.InitialProgress;
    j["FinalProgress"] = d.FinalProgress;
    j["NextMechanicToUnlock"] = MechanicsName(d.NextMechanicToUnlock);
    j["AllEnableMintMachines"] = enabled;
    return j;
}

}  // namespace System
