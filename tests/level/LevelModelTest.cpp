/*
 * Covers the small parts that the level flow stands on: the dictionary from mechanic codes to
 * states and kinds, a freshly built level record, the event slots and the enum names. No scene or
 * engine runtime is needed, since each test builds its own object or reads the shared dictionary.
 */
#include <gtest/gtest.h>

#include "core/EventExtensionMethods.h"
#include "level/GameEvents.h"
#include "level/LevelManager.h"
#include "model/LevelData.h"

using Game::Managers::LevelManager;
using System::LevelStates;
using System::Mechanics;

TEST(MechanicDictionary, MapsEachCodeToItsStateAndKind) {
    struct Case {
        int code;
        LevelStates state;
        Mechanics kind;
    };
    const Case cases[] = {
        {1, LevelStates::OnColorMachineState, Mechanics::Color},
        {2, LevelStates::OnPrintMachineState, Mechanics::Print},
        {3, LevelStates::OnCutterMachineState, Mechanics::Cut},
        {4, LevelStates::OnFiligranMachineState, Mechanics::Fligran},
        {5, LevelStates::OnMoneySeparationState, Mechanics::Separate},
        {6, LevelStates::OnMoneyCounterMachineSate, Mechanics::Counter},
        {7, LevelStates::OnSortMachineState, Mechanics::Sort},
        {8, LevelStates::OnAtmMachineState, Mechanics::Atm},
        {9, LevelStates::OnSortAtmMachineState, Mechanics::SortAtm},
        {10, LevelStates::OnMoneyCatchState, Mechanics::MoneyCatch},
    };
    const auto& dictionary = LevelManager::MechanicDictionary();
    ASSERT_EQ(dictionary.Count(), 10u);
    int expectedKey = 1;
    // Together with the count of ten, this proves that the codes run from 1 to 10 without a gap.
    for (const auto& [key, tuple] : dictionary) EXPECT_EQ(key, expectedKey++);  // ascending entry order
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto* tuple = dictionary.Find(c.code);
        ASSERT_NE(tuple, nullptr);
        EXPECT_EQ(tuple->State, c.state);
        EXPECT_EQ(tuple->MechanicType, c.kind);
        EXPECT_EQ(dictionary.FirstCodeOf(c.kind), c.code);
    }
    // Codes and state values are separate numberings, so one must not be cast to the other: code 7
    // leads to the state with value 8, and code 10 to the one with value 11.
    EXPECT_EQ(static_cast<int>(dictionary.Find(7)->State), 8);
    EXPECT_EQ(static_cast<int>(dictionary.Find(10)->State), 11);
    for (int code : {0, 11, -1, 100}) EXPECT_EQ(dictionary.Find(code), nullptr) << code;
    // Zero can stand for "no code" because it is not a key, as the lookup of 0 above shows.
    EXPECT_EQ(dictionary.FirstCodeOf(Mechanics::None), 0);
    EXPECT_EQ(&dictionary, &LevelManager::MechanicDictionary());  // built once
}

// Both directions take the earliest entry. Code 3 is listed for Cut and then Atm, and Find gives
// Cut; Cut is listed under 3 and 5, and the reverse lookup gives 3.
TEST(MechanicDictionary, FirstEntryWinsForRepeatedCodes) {
    System::MechanicMap map{{3, {LevelStates::OnCutterMachineState, Mechanics::Cut}},
                            {3, {LevelStates::OnAtmMachineState, Mechanics::Atm}},
                            {5, {LevelStates::OnCutterMachineState, Mechanics::Cut}}};
    EXPECT_EQ(map.Find(3)->MechanicType, Mechanics::Cut);
    EXPECT_EQ(map.FirstCodeOf(Mechanics::Cut), 3);
}

TEST(LevelData, StartsWithNineDisabledMachinesAndNothingEnabled) {
    System::LevelData data;
    // These pointers are borrowed from the record. All nine machines exist as soon as the record
    // does, so "not in this level" is shown by IsEnable and not by a null pointer.
    const System::MintMachines* machines[] = {
        data.ColorMachine.get(),   data.PrintMachine.get(),    data.CutMachine.get(),
        data.FligranMachine.get(), data.SeparateMachine.get(), data.CounterMachine.get(),
        data.SortMachine.get(),    data.AtmMachine.get(),      data.SortAtmMachine.get()};
    for (const auto* m : machines) {
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->IsEnable) << m->TypeName();
    }
    EXPECT_TRUE(data.AllEnableMintMachines.empty());
    EXPECT_TRUE(data.TubeColors.empty());
    EXPECT_EQ(data.MoneyData, nullptr);
    EXPECT_EQ(data.Level, 0);
    EXPECT_EQ(data.SliceCount, 0);
    EXPECT_EQ(data.MoneyCountOnSlice, 0);
    EXPECT_EQ(data.InitialProgress, 0.0f);
    EXPECT_EQ(data.NextMechanicToUnlock, Mechanics::None);
}

TEST(GameEvents, RaisingWithoutAHandlerDoesNothingAndAssignmentReplaces) {
    Game::Managers::GameEvents events;
    Helpers::Utils::SafeInvoke(events.OnSortMachineState);
    int first = 0, second = 0;
    // A slot holds one handler, so the second assignment drops the first. Code that needs two
    // reactions to one event can't get them by assigning twice.
    events.OnSortMachineState = engine::Delegate<>([&] { ++first; });
    events.OnSortMachineState = engine::Delegate<>([&] { ++second; });
    Helpers::Utils::SafeInvoke(events.OnSortMachineState);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(EnumNames, RoundTripAndSpellTheVocabulary) {
    EXPECT_EQ(System::MechanicsName(Mechanics::Fligran), "Fligran");
    // A value outside the enum is printed as its number, while parsing ignores case and gives an
    // empty result for an unknown word.
    EXPECT_EQ(System::MechanicsName(static_cast<Mechanics>(42)), "42");
    EXPECT_EQ(System::TryParseMechanics("sortatm"), Mechanics::SortAtm);
    EXPECT_FALSE(System::TryParseMechanics("Juggle"));
    // The text matches the enumerator letter for letter, "Sate" included, so changing either one
    // alone breaks this check.
    EXPECT_EQ(System::LevelStatesName(LevelStates::OnMoneyCounterMachineSate), "OnMoneyCounterMachineSate");
    EXPECT_EQ(System::LevelStatesName(LevelStates::OnWaiting), "OnWaiting");
}
