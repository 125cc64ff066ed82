/*
 * Lists the sound types and turns each one into its text name. The array and the switch are
 * separate hand-kept tables that hold the same 52 types in the same order, so a new type has to be
 * added to both. Neither function keeps changing state, and what they return refers to static
 * data, so callers may hold on to it. AudioManager uses the names in its log messages.
 */
#include "feedback/AudioType.h"

namespace Game::Audio {

// Returns a reference to one shared constant array, so calling it copies nothing. A position in
// the array is just the order of this list; nothing here ties it to the numeric value of the
// enumerator.
const std::array<AudioType, 52>& AllAudioTypeValues() {
    // Must stay static, since a reference to it leaves the function. The size is written out here
    // and in the return type: with 53 entries and a size of 52 it does not compile, but with 51
    // entries it does, and the last slot silently becomes the enumerator with value 0.
    static constexpr std::array<AudioType, 52> kAll = {
        AudioType::GameMusic,
        AudioType::CutMoney_TekParca,
        AudioType::CutMoney_Hit,
        AudioType::CutMoney_Loop_1,
        AudioType::CutMoney_Loop_2,
        AudioType::CutMoney_Pitch,
        AudioType::CuttingLine,
        AudioType::MoneyFalling_1,
        AudioType::MoneyFalling_2,
        AudioType::PaintAmbience,
        AudioType::PaintFinish,
        AudioType::PaintProgress,
        AudioType::PaintStart,
        AudioType::PaintTruePoint,
        AudioType::PrintAmbience,
        AudioType::PrintMoney,
        AudioType::PrintMoney2,
        AudioType::PrintMoney3,
        AudioType::Approved,
        AudioType::Detected,
        AudioType::MoneyControl_MoneySound,
        AudioType::MoneyCountingFinish,
        AudioType::MoneyCountingMachine,
        AudioType::Success_100percent,
        AudioType::Success_Progress,
        AudioType::Success,
        AudioType::MoneyAnimation,
        AudioType::PuzzleSlide,
        AudioType::FligranConfirm,
        AudioType::HoldBale,
        AudioType::SortBale,
        AudioType::Card,
        AudioType::SuccessMoneyAnimation,
        AudioType::MoneyButton,
        AudioType::AtmosferKiyi,
        AudioType::BuyItem,
        AudioType::MapOpenning,
        AudioType::MoneyThrow,
        AudioType::GiftOpen,
        AudioType::GiftScreenOpen,
        AudioType::BonusBackground,
        AudioType::BonusCount,
        AudioType::BonusMoneyFall_1,
        AudioType::BonusMoneyFall_2,
        AudioType::BonusMoneyFall_3,
        AudioType::BonusScreenOpenning,
        AudioType::ATM2Money,
        AudioType::ATM2MoneyCount,
        AudioType::ATM2MoneyInsert,
        AudioType::CutMoneyRandom_1,
        AudioType::CutMoneyRandom_2,
        AudioType::CutMoneyRandom_3,
    };
    return kAll;
}

// The view points at a string literal, so it stays valid for the whole run. AudioManager copies it
// into a std::string to build messages: for Card with no mixer group, StartVoice logs "Sound Card
// group none".
std::string_view AudioTypeName(AudioType type) {
    // There is no default case, which lets compilers that check switches over enums warn when an
    // enumerator is left out.
    switch (type) {
        case AudioType::GameMusic:
            return "GameMusic";
        case AudioType::CutMoney_TekParca:
            return "CutMoney_TekParca";
        case AudioType::CutMoney_Hit:
            return "CutMoney_Hit";
        case AudioType::CutMoney_Loop_1:
            return "CutMoney_Loop_1";
        case AudioType::CutMoney_Loop_2:
            return "CutMoney_Loop_2";
        case AudioType::CutMoney_Pitch:
            return "CutMoney_Pitch";
        case AudioType::CuttingLine:
            return "CuttingLine";
        case AudioType::MoneyFalling_1:
            return "MoneyFalling_1";
        case AudioType::MoneyFalling_2:
            return "MoneyFalling_2";
        case AudioType::PaintAmbience:
            return "PaintAmbience";
        case AudioType::PaintFinish:
            return "PaintFinish";
        case AudioType::PaintProgress:
            return "PaintProgress";
        case AudioType::PaintStart:
            return "PaintStart";
        case AudioType::PaintTruePoint:
            return "PaintTruePoint";
        case AudioType::PrintAmbience:
            return "PrintAmbience";
        case AudioType::PrintMoney:
            return "PrintMoney";
        case AudioType::PrintMoney2:
            return "PrintMoney2";
        case AudioType::PrintMoney3:
            return "PrintMoney3";
        case AudioType::Approved:
            return "Approved";
        case AudioType::Detected:
            return "Detected";
        case AudioType::MoneyControl_MoneySound:
            return "MoneyControl_MoneySound";
        case AudioType::MoneyCountingFinish:
            return "MoneyCountingFinish";
        case AudioType::MoneyCountingMachine:
            return "MoneyCountingMachine";
        case AudioType::Success_100percent:
            return "Success_100percent";
        case AudioType::Success_Progress:
            return "Success_Progress";
        case AudioType::Success:
            return "Success";
        case AudioType::MoneyAnimation:
            return "MoneyAnimation";
        case AudioType::PuzzleSlide:
            return "PuzzleSlide";
        case AudioType::FligranConfirm:
            return "FligranConfirm";
        case AudioType::HoldBale:
            return "HoldBale";
        case AudioType::SortBale:
            return "SortBale";
        case AudioType::Card:
            return "Card";
        case AudioType::SuccessMoneyAnimation:
            return "SuccessMoneyAnimation";
        case AudioType::MoneyButton:
            return "MoneyButton";
        case AudioType::AtmosferKiyi:
            return "AtmosferKiyi";
        case AudioType::BuyItem:
            return "BuyItem";
        // The text repeats the enumerator letter for letter, "Openning" included, so a name seen
        // in the log can be searched for in the code.
        case AudioType::MapOpenning:
            return "MapOpenning";
        case AudioType::MoneyThrow:
            return "MoneyThrow";
        case AudioType::GiftOpen:
            return "GiftOpen";
        case AudioType::GiftScreenOpen:
            return "GiftScreenOpen";
        case AudioType::BonusBackground:
            return "BonusBackground";
        case AudioType::BonusCount:
            return "BonusCount";
        case AudioType::BonusMoneyFall_1:
            return "BonusMoneyFall_1";
        case AudioType::BonusMoneyFall_2:
            return "BonusMoneyFall_2";
        case AudioType::BonusMoneyFall_3:
            return "BonusMoneyFall_3";
        case AudioType::BonusScreenOpenning:
            return "BonusScreenOpenning";
        case AudioType::ATM2Money:
            return "ATM2Money";
        case AudioType::ATM2MoneyCount:
            return "ATM2MoneyCount";
        case AudioType::ATM2MoneyInsert:
            return "ATM2MoneyInsert";
        // Numbered variants are types of their own, each with its own name. PlayRandom in
        // AudioManager chooses among table entries that share one type, so asking for this one
        // never picks CutMoneyRandom_2 or CutMoneyRandom_3.
        case AudioType::CutMoneyRandom_1:
            return "CutMoneyRandom_1";
        case AudioType::CutMoneyRandom_2:
            return "CutMoneyRandom_2";
        case AudioType::CutMoneyRandom_3:
            return "CutMoneyRandom_3";
    }
    // Reached only for a value that matches no case, such as a number cast to AudioType. The
    // result is an empty view, which becomes an empty std::string; its data() is null, so it must
    // not be passed on as a C string.
    return {};
}

}  // namespace Game::Audio
