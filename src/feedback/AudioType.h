#pragma once
#include <array>
#include <string_view>

namespace Game::Audio {

/// Every sound of the game. The numbers (gaps included) are stable; stored tables use them.
enum class AudioType : int {
    GameMusic = 0,
    CutMoney_TekParca = 2,
    CutMoney_Hit = 3,
    CutMoney_Loop_1 = 4,
    CutMoney_Loop_2 = 5,
    CutMoney_Pitch = 6,
    CuttingLine = 7,
    MoneyFalling_1 = 8,
    MoneyFalling_2 = 9,
    PaintAmbience = 10,
    PaintFinish = 11,
    PaintProgress = 12,
    PaintStart = 13,
    PaintTruePoint = 14,
    PrintAmbience = 20,
    PrintMoney = 21,
    PrintMoney2 = 22,
    PrintMoney3 = 23,
    Approved = 30,
    Detected = 31,
    MoneyControl_MoneySound = 32,
    MoneyCountingFinish = 40,
    MoneyCountingMachine = 41,
    Success_100percent = 50,
    Success_Progress = 51,
    Success = 52,
    MoneyAnimation = 53,
    PuzzleSlide = 60,
    FligranConfirm = 61,
    HoldBale = 70,
    SortBale = 71,
    Card = 80,
    SuccessMoneyAnimation = 81,
    MoneyButton = 82,
    AtmosferKiyi = 100,
    BuyItem = 101,
    MapOpenning = 102,
    MoneyThrow = 103,
    GiftOpen = 110,
    GiftScreenOpen = 111,
    BonusBackground = 120,
    BonusCount = 121,
    BonusMoneyFall_1 = 122,
    BonusMoneyFall_2 = 123,
    BonusMoneyFall_3 = 124,
    BonusScreenOpenning = 125,
    ATM2Money = 130,
    ATM2MoneyCount = 131,
    ATM2MoneyInsert = 132,
    CutMoneyRandom_1 = 300,
    CutMoneyRandom_2 = 301,
    CutMoneyRandom_3 = 302,
};

/// Every member, in numbering order.
const std::array<AudioType, 52>& AllAudioTypeValues();
/// The member's name ("PaintAmbience"); empty for a number that is not a member.
std::string_view AudioTypeName(AudioType type);

}  // namespace Game::Audio
