#pragma once
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "model/MechanicStateTuple.h"

namespace System {

/// Mechanic code → state and kind. Kept as an ordered list because every lookup walks the
/// entries in insertion order and takes the first match; that order is part of the contract.
class MechanicMap {
public:
    using Entry = std::pair<int, MechanicStateTuple>;

    MechanicMap() = default;
    MechanicMap(std::initializer_list<Entry> entries) : _entries(entries) {}

    /// The first entry with this code, or null (the state machine reads null as "level over").
    const MechanicStateTuple* Find(int code) const {
        for (const Entry& e : _entries)
            if (e.first == code) return &e.second;
        return nullptr;
    }
    bool ContainsKey(int code) const { return Find(code) != nullptr; }
    /// The code of the first entry of this kind, or 0 when no entry has it.
    int FirstCodeOf(Mechanics type) const {
        for (const Entry& e : _entries)
            if (e.second.MechanicType == type) return e.first;
        return 0;
    }
    size_t Count() const { return _entries.size(); }
    std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
};

/// The game's one dictionary: ten entries, codes 1 to 10 in ascending order; built on first
/// use, never changed.
const MechanicMap& MechanicDictionary();

}  // namespace System
