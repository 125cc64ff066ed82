/*
 * Holds the authored list of game sounds and turns it into the table the audio manager plays from.
 * CreateGameAudioMixer has to run first, because the table built later takes its group handles
 * from that struct. BuildSoundTable then walks the rows in order, asks the loader for each clip,
 * and joins the clip to the row's volume, voice limit and the group that BusGroup picks.
 * AuthorAudioManager stores the result in the manager together with three of the groups. How loud
 * a sound is depends on both its row's volume and its bus.
 */
#include "content/audio/GameAudio.h"

#include <array>
#include <optional>
#include <string>

#include "core/LogManager.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace Game::Content {
namespace {

using Game::Audio::AudioType;
constexpr const char* kLogName = "Game.Content.GameAudio";

// Loops that sit under the play carry the music switch; without them it would silence nothing,
// since the game never starts its music track. Cues the player must not miss get the louder buses.
constexpr std::array kSounds = {
    SoundRow{AudioType::GameMusic, 0.6f, SoundBus::Music},
    SoundRow{AudioType::CutMoney_TekParca, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::CutMoney_Hit, 0.9f, SoundBus::Effects},
    SoundRow{AudioType::CutMoney_Loop_1, 0.7f, SoundBus::Effects},
    SoundRow{AudioType::CutMoney_Loop_2, 0.7f, SoundBus::Effects},
    SoundRow{AudioType::CutMoney_Pitch, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::CuttingLine, 0.7f, SoundBus::Effects},
    SoundRow{AudioType::MoneyFalling_1, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::MoneyFalling_2, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::PaintAmbience, 0.45f, SoundBus::Music},
    // The finish cue is asked for on every frame a finger rests on an empty column.
    SoundRow{AudioType::PaintFinish, 0.9f, SoundBus::EffectsPlus2, 1},
    SoundRow{AudioType::PaintProgress, 0.7f, SoundBus::Effects},
    SoundRow{AudioType::PaintStart, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::PaintTruePoint, 0.9f, SoundBus::EffectsPlus2},
    SoundRow{AudioType::PrintAmbience, 0.45f, SoundBus::Music},
    SoundRow{AudioType::PrintMoney, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::PrintMoney2, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::PrintMoney3, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::Approved, 0.9f, SoundBus::EffectsPlus2},
    SoundRow{AudioType::Detected, 0.9f, SoundBus::EffectsPlus2},
    SoundRow{AudioType::MoneyControl_MoneySound, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::MoneyCountingFinish, 0.9f, SoundBus::EffectsPlus2},
    SoundRow{AudioType::MoneyCountingMachine, 0.7f, SoundBus::Effects},
    SoundRow{AudioType::Success_100percent, 1.0f, SoundBus::EffectsPlus4},
    SoundRow{AudioType::Success_Progress, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::Success, 1.0f, SoundBus::EffectsPlus4},
    SoundRow{AudioType::MoneyAnimation, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::PuzzleSlide, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::FligranConfirm, 0.9f, SoundBus::EffectsPlus2},
    SoundRow{AudioType::HoldBale, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::SortBale, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::Card, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::SuccessMoneyAnimation, 0.9f, SoundBus::EffectsPlus2},
    SoundRow{AudioType::MoneyButton, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::AtmosferKiyi, 0.4f, SoundBus::Music},
    SoundRow{AudioType::BuyItem, 1.0f, SoundBus::EffectsPlus4},
    SoundRow{AudioType::MapOpenning, 0.9f, SoundBus::EffectsPlus2},
    SoundRow{AudioType::MoneyThrow, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::GiftOpen, 1.0f, SoundBus::EffectsPlus4},
    SoundRow{AudioType::GiftScreenOpen, 0.9f, SoundBus::EffectsPlus2},
    SoundRow{AudioType::BonusBackground, 0.5f, SoundBus::Music},
    SoundRow{AudioType::BonusCount, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::BonusMoneyFall_1, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::BonusMoneyFall_2, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::BonusMoneyFall_3, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::BonusScreenOpenning, 0.9f, SoundBus::EffectsPlus2},
    SoundRow{AudioType::ATM2Money, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::ATM2MoneyCount, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::ATM2MoneyInsert, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::CutMoneyRandom_1, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::CutMoneyRandom_2, 0.8f, SoundBus::Effects},
    SoundRow{AudioType::CutMoneyRandom_3, 0.8f, SoundBus::Effects},
};

// Picks the mixer group for a row's bus. The result is a reference into the mixer struct, so it
// must not be held longer than that struct lives; BuildSoundTable uses it at once, while its own
// caller still holds the mixer.
const std::shared_ptr<engine::AudioMixerGroup>& BusGroup(const GameAudioMixer& mixer, SoundBus bus) {
    switch (bus) {
        case SoundBus::Music:
            return mixer.music;
        case SoundBus::EffectsPlus2:
            return mixer.effectsPlus2;
        case SoundBus::EffectsPlus4:
            return mixer.effectsPlus4;
        // Effects leaves the switch and shares the final return, so a value outside the
        // enumerators still gets a group. Without a default label, a compiler can warn when a bus
        // is added but has no case here.
        case SoundBus::Effects:
            break;
    }
    return mixer.effects;
}

}  // namespace

// The span views a constexpr array at namespace scope, so it stays valid for the whole run and
// callers need not copy it.
std::span<const SoundRow> SoundRows() {
    return kSounds;
}

GameAudioMixer CreateGameAudioMixer() {
    // Exposed at 1 dB, the level the switches use for "on", so a switch turned off and on again
    // lands where the run began.
    constexpr float kOnDb = 1.0f;
    GameAudioMixer m;
    // The groups are obtained from the mixer, so it must exist before the lines below.
    m.mixer = engine::AudioMixer::Create("GameMixer");
    m.master = m.mixer->master();
    m.music = m.mixer->AddGroup("Music");
    m.effects = m.mixer->AddGroup("Effects");
    m.effectsPlus2 = m.mixer->AddGroup("Effects+2");
    m.effectsPlus2->SetVolumeDb(2.0f);
    m.effectsPlus4 = m.mixer->AddGroup("Effects+4");
    m.effectsPlus4->SetVolumeDb(4.0f);
    // Each group gets a parameter of its own, so code that switches the effects has to set all
    // three effects parameters. The names are plain strings, so a rename here must be repeated
    // wherever they are set.
    m.mixer->ExposeParameter("MasterVol", m.master, kOnDb);
    m.mixer->ExposeParameter("musics_volume", m.music, kOnDb);
    m.mixer->ExposeParameter("effects_volume", m.effects, kOnDb);
    m.mixer->ExposeParameter("effects_volume+2", m.effectsPlus2, kOnDb);
    m.mixer->ExposeParameter("effects_volume+4", m.effectsPlus4, kOnDb);
    return m;
}

// The file name is the text of AudioTypeName, so changing that text also changes which file is
// looked up. A file that isn't found gives null, which BuildSoundTable handles like any other
// missing clip.
std::shared_ptr<engine::AudioClip> LoadGeneratedClip(Game::Audio::AudioType type) {
    std::string relative = "sounds/" + std::string(Game::Audio::AudioTypeName(type)) + ".wav";
    std::optional<std::string> path = engine::Assets::Find(relative);
    return path ? engine::AudioClip::LoadWav(*path) : nullptr;
}

// Keeps the order of kSounds but not its positions: if the second row has no clip, the third row
// lands at index 1. Entries should therefore be found by type, never by their index in kSounds.
std::vector<Game::Audio::SerializableAudioType> BuildSoundTable(const GameAudioMixer& mixer,
                                                                const ClipLoader& loader) {
    std::vector<Game::Audio::SerializableAudioType> table;
    table.reserve(kSounds.size());
    for (const SoundRow& row : kSounds) {
        // Calling an empty std::function throws, so an empty loader is treated as having no clip,
        // which gives a warning for each row and an empty table.
        std::shared_ptr<engine::AudioClip> clip = loader ? loader(row.type) : nullptr;
        if (!clip) {
            LogSystem::LogManager::LogWarning(
                kLogName, "No clip for " + std::string(Game::Audio::AudioTypeName(row.type)));
            continue;
        }
        // The braces fill the entry by position, so the order here must match the fields of
        // SerializableAudioType. The clip is moved from and must not be used after this line.
        table.push_back({row.type, std::move(clip), row.volume, BusGroup(mixer, row.bus), row.maxVoices});
    }
    return table;
}

void AuthorAudioManager(Game::Audio::AudioManager& audioManager, const GameAudioMixer& mixer,
                        const ClipLoader& loader) {
    // This assignment replaces whatever table the manager held before.
    audioManager.AllAudioTypes = BuildSoundTable(mixer, loader);
    audioManager.Mixer = mixer.master;
    // The manager gets just the 0 dB effects group here; the two louder ones reach it through the
    // table's own entries.
    audioManager.EffectsMixer = mixer.effects;
    audioManager.BackgroundMixer = mixer.music;
}

}  // namespace Game::Content
