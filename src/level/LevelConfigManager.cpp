/*
 * Builds the record of a level from the loaded configuration. Initialize ranks mechanics and money
 * unlocks by level and parses the tube colours; GetLevelDataFor then sets the level number and
 * fills counts, money, colours and mechanics from those tables. Money kinds should be assigned
 * before Initialize, because its checks look at them once. Building a level also reorders the
 * shared colour list, so it changes this object.
 */
#include "level/LevelConfigManager.h"

#include <algorithm>
#include <limits>

#include "config/GameRules.h"
#include "core/Extensions.h"
#include "core/LogManager.h"
#include "core/TavoUtils.h"
#include "engine/core/Random.h"
#include "level/BaleLimits.h"

namespace Game::Config {
namespace {

using LogSystem::LogManager;

// Used only when the configuration names no colour that parses, so the colour machine still
// has tubes to show.
const std::vector<glm::vec4>& FallbackColors() {
    static const std::vector<glm::vec4> colors = {
        {0.91f, 0.30f, 0.24f, 1.0f}, {0.20f, 0.60f, 0.86f, 1.0f}, {0.18f, 0.80f, 0.44f, 1.0f}};
    return colors;
}

}  // namespace

void LevelConfigManager::SetMoneyDatas(std::vector<std::shared_ptr<const System::MoneyData>> moneyDatas) {
    _moneyDatas = std::move(moneyDatas);
}

void LevelConfigManager::Initialize(const ConfigData& configData,
                                    const System::MechanicMap& mechanicDictionary) {
    _allMechanics = configData.MechanicConfigData;
    // Loops over a copy, because erasing from the vector being walked would invalidate the
    // iteration. The first null erases all nulls at once.
    const std::vector<std::shared_ptr<MechanicConfigData>> entries = _allMechanics;
    for (const auto& m : entries) {
        if (!m) {
            std::erase(_allMechanics, m);
            continue;
        }
        // The unlock level is the 1-based position of the first plan that lists the code: found
        // first in plans[2], the mechanic unlocks at level 3. A code in no plan gets 0 and sorts
        // to the front.
        const int code = mechanicDictionary.FirstCodeOf(m->Type());
        const auto& plans = GameRules::LevelDatas;
        auto it = std::find_if(plans.begin(), plans.end(), [code](const System::LevelDatas& plan) {
            return std::find(plan.Mechanics.begin(), plan.Mechanics.end(), code) != plan.Mechanics.end();
        });
        m->UnlockLevel = it == plans.end() ? 0 : static_cast<int>(it - plans.begin()) + 1;
    }
    // CreateMechanicData stops at the first locked entry, so it needs ascending order. The
    // comparison dereferences both sides, which is why nulls go first.
    std::sort(_allMechanics.begin(), _allMechanics.end(),
              [](const auto& a, const auto& b) { return a->UnlockLevel < b->UnlockLevel; });

    _levelConfigData = configData.LevelConfigData;
    _availableColors.clear();
    for (const std::string& text : _levelConfigData.Colors)
        if (auto color = ParseHtmlColor(text)) _availableColors.push_back(*color);
    if (_availableColors.empty()) {
        LogManager::LogWarning(kLogName,
                               "The configuration lists no usable tube colour; using the built-in ones");
        _availableColors = FallbackColors();
    }

    // Cleared so that a repeated Initialize does not add the table twice.
    _moneyUnlockData.clear();
    for (const auto& [id, level] : _levelConfigData.MoneyUnlockData) _moneyUnlockData.push_back({id, level});
    std::sort(_moneyUnlockData.begin(), _moneyUnlockData.end(),
              [](const MoneyUnlock& a, const MoneyUnlock& b) { return a.UnlockLevel < b.UnlockLevel; });

    // Reported once here; every level build then falls back quietly.
    if (std::none_of(_moneyDatas.begin(), _moneyDatas.end(), [](const auto& m) { return m != nullptr; }))
        LogManager::LogError(kLogName, "No money kinds are assigned; levels print no notes");
    else if (_moneyUnlockData.empty())
        LogManager::LogWarning(kLogName,
                               "The money-unlock table is empty; every level prints the first money kind");
    for (const MoneyUnlock& entry : _moneyUnlockData)
        if (!FindMoneyData(entry.Id))
            LogManager::LogWarning(
                kLogName, "No money kind has the id \"" + entry.Id + "\"; the first kind stands in for it");
}

std::shared_ptr<System::LevelData> LevelConfigManager::GetLevelDataFor(int completedLevel) {
    // The four steps read data.Level, so it is set before them. The largest int is kept as it is,
    // since adding one would overflow.
    auto data = std::make_shared<System::LevelData>();
    // A negative count can only come from a damaged record; it plays as the first level.
    data->Level = completedLevel < 0                                  ? 1
                  : completedLevel == std::numeric_limits<int>::max() ? completedLevel
                                                                      : completedLevel + 1;
    CreateCounts(*data);
    CreateMoneyData(*data);
    CreateColors(*data);
    CreateMechanicData(*data);
    return data;
}

void LevelConfigManager::CreateCounts(System::LevelData& data) const {
    const int level = data.Level;
    // Levels 1, 2 and 3 get 5, 10 and 15 slices, later ones 20, before the clamp. Testing the
    // level first keeps 5 * level from overflowing.
    data.SliceCount = level >= 4 ? 20 : 5 * level;
    data.SliceCount = std::clamp(data.SliceCount, 1, System::kMaxSlicesPerBale);

    const int freq = _levelConfigData.MoneyOnSliceIncreaseFreq;
    // With a frequency of 5, level 12 gives 12 / 5 + 1 = 3 notes, capped by the configured
    // maximum. A zero frequency gives one note instead of a division by zero.
    const int64_t quotient = freq == 0 ? 0 : level / freq;
    const int64_t count = std::min<int64_t>(_levelConfigData.MaxMoneyOnSlice, quotient + 1);
    data.MoneyCountOnSlice = static_cast<int>(std::clamp<int64_t>(count, 1, System::kMaxNotesPerSlice));
}

void LevelConfigManager::CreateMoneyData(System::LevelData& data) const {
    if (_moneyUnlockData.empty()) {
        data.MoneyData = FallbackMoneyData();
        return;
    }
    // The first entry counts as unlocked without a look at its level. With unlocks at 1, 4 and 9,
    // level 6 stops at 9 and keeps the kind of 4.
    const MoneyUnlock* last = &_moneyUnlockData.front();
    bool stoppedAtLocked = false;
    for (size_t i = 1; i < _moneyUnlockData.size(); ++i) {
        if (_moneyUnlockData[i].UnlockLevel > data.Level) {
            stoppedAtLocked = true;
            break;
        }
        last = &_moneyUnlockData[i];
    }
    // From five levels past the last unlock, the kind is drawn from all assigned ones: with the
    // last unlock at 9, level 13 still prints that kind and level 14 draws. The draw may come back
    // null, hence the fallback.
    if (!stoppedAtLocked && static_cast<int64_t>(data.Level) - last->UnlockLevel >= 5) {
        data.MoneyData = Helpers::Utils::TavoUtils::RandomElement(_moneyDatas);
        if (!data.MoneyData) data.MoneyData = FallbackMoneyData();
        return;
    }
    data.MoneyData = FindMoneyData(last->Id);
    if (!data.MoneyData) data.MoneyData = FallbackMoneyData();
}

void LevelConfigManager::CreateColors(System::LevelData& data) {
    Helpers::Utils::Extensions::Shuffle(_availableColors);
    // Levels 1 to 3 get as many colours as their number, level 4 gets 3, later ones 2 or 3, as
    // Range excludes its upper bound. Taking the front of the shuffled list avoids drawing one
    // position twice.
    int n = data.Level <= 3 ? std::max(data.Level, 1) : data.Level == 4 ? 3 : engine::Random::Range(2, 4);
    n = std::min(n, static_cast<int>(_availableColors.size()));
    data.TubeColors.assign(_availableColors.begin(), _availableColors.begin() + n);
}

void LevelConfigManager::CreateMechanicData(System::LevelData& data) const {
    data.NextMechanicToUnlock = System::Mechanics::None;
    // The first entry is just the starting point of the bar and is not passed to AddMechanic. If
    // nothing is locked, the next mechanic stays None and the progress values stay untouched.
    for (size_t i = 0; i + 1 < _allMechanics.size(); ++i) {
        const MechanicConfigData& next = *_allMechanics[i + 1];
        if (data.Level >= next.UnlockLevel) {
            AddMechanic(next.Type(), data);
            continue;
        }
        data.NextMechanicToUnlock = next.Type();
        const int prev = _allMechanics[i]->UnlockLevel;
        const int span = next.UnlockLevel - prev;
        // With unlocks at 3 and 6, level 4 has done 1 of 3, so the bar runs from 1/3 to 2/3, and
        // level 5 fills it. Two entries with equal levels would mean dividing by zero.
        if (span > 0) {
            // The unlock bar cannot show less than empty or more than full, whatever the plans say.
            const int64_t done = static_cast<int64_t>(data.Level) - prev;
            const float initial = static_cast<float>(done) / static_cast<float>(span);
            const float final = static_cast<float>(done + 1) / static_cast<float>(span);
            data.InitialProgress = std::clamp(initial, 0.0f, 1.0f);
            data.FinalProgress = std::clamp(final, 0.0f, 1.0f);
        }
        return;
    }
}

// Lists the colour and print machines ahead of the requested one, even when the mechanic has no
// case below, but sets IsEnable just on the match.
void LevelConfigManager::AddMechanic(System::Mechanics mechanic, System::LevelData& data) {
    auto addOnce = [&data](const std::shared_ptr<System::MintMachines>& machine) {
        auto& list = data.AllEnableMintMachines;
        if (std::find(list.begin(), list.end(), machine) == list.end()) list.push_back(machine);
    };
    addOnce(data.ColorMachine);
    addOnce(data.PrintMachine);

    std::shared_ptr<System::MintMachines> record;
    switch (mechanic) {
        case System::Mechanics::Color:
            record = data.ColorMachine;
            break;
        case System::Mechanics::Print:
            record = data.PrintMachine;
            break;
        case System::Mechanics::Cut:
            record = data.CutMachine;
            break;
        case System::Mechanics::Fligran:
            record = data.FligranMachine;
            break;
        case System::Mechanics::Separate:
            record = data.SeparateMachine;
            break;
        case System::Mechanics::Counter:
            record = data.CounterMachine;
            break;
        case System::Mechanics::Sort:
            record = data.SortMachine;
            break;
        case System::Mechanics::Atm:
            record = data.AtmMachine;
            break;
        case System::Mechanics::SortAtm:
            record = data.SortAtmMachine;
            break;
        default:
            return;
    }
    record->IsEnable = true;
    addOnce(record);
}

std::vector<std::shared_ptr<const System::MoneyData>> LevelConfigManager::GetAllUnlockedMoneyData(
    int currentLevel) const {
    std::vector<std::shared_ptr<const System::MoneyData>> result;
    GetAllUnlockedMoneyData(currentLevel, result);
    return result;
}

void LevelConfigManager::GetAllUnlockedMoneyData(
    int, std::vector<std::shared_ptr<const System::MoneyData>>& result) const {
    result.clear();
    // An entry matches when a kind's id contains it, unlike the exact comparison in FindMoneyData:
    // "A1" also accepts "A10". The first match in assigned order wins, and an entry without one
    // adds nothing.
    for (const MoneyUnlock& entry : _moneyUnlockData) {
        auto it = std::find_if(_moneyDatas.begin(), _moneyDatas.end(),
                               [&](const auto& m) { return m && m->Id.find(entry.Id) != std::string::npos; });
        if (it != _moneyDatas.end()) result.push_back(*it);
    }
    // The sort machine and the bonus round need at least one kind to place.
    if (result.empty())
        if (auto fallback = FallbackMoneyData()) result.push_back(fallback);
}

std::shared_ptr<const System::MoneyData> LevelConfigManager::FindMoneyData(const std::string& id) const {
    for (const auto& m : _moneyDatas)
        if (m && m->Id == id) return m;
    return nullptr;
}

std::shared_ptr<const System::MoneyData> LevelConfigManager::FallbackMoneyData() const {
    for (const auto& m : _moneyDatas)
        if (m) return m;
    return nullptr;
}

}  // namespace Game::Config
