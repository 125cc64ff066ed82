#pragma once
#include <string>

namespace System {

/// Base of the per-mechanic machine records of a level. `IsEnable` lives here so a reader of
/// `LevelData::AllEnableMintMachines` can see it without knowing the concrete record.
class MintMachines {
public:
    virtual ~MintMachines() = default;
    /// The record's type name ("ColorMachine"), for inspection output.
    virtual const char* TypeName() const = 0;

    bool IsEnable = false;
};

#define MINTLINE_MACHINE_RECORD(Name)                           \
    class Name final : public MintMachines {                    \
    public:                                                     \
        const char* TypeName() const override { return #Name; } \
    };

MINTLINE_MACHINE_RECORD(ColorMachine)
MINTLINE_MACHINE_RECORD(PrintMachine)
MINTLINE_MACHINE_RECORD(CutMachine)
MINTLINE_MACHINE_RECORD(FligranMachine)
MINTLINE_MACHINE_RECORD(SeparateMachine)
MINTLINE_MACHINE_RECORD(CounterMachine)
MINTLINE_MACHINE_RECORD(SortMachine)
MINTLINE_MACHINE_RECORD(AtmMachine)
MINTLINE_MACHINE_RECORD(SortAtmMachine)

#undef MINTLINE_MACHINE_RECORD

}  // namespace System
