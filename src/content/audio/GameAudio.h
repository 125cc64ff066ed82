#pragma once
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "feedback/AudioManager.h"
#include "feedback/AudioType.h"

namespace engine {
class AudioClip;
class AudioMixer;
class AudioMixerGroup;
}  // namespace engine

namespace Game::Content {

/// The game's mixer: the master carries "MasterVol"; under it a music bus ("musics_volume") and
/// three effect buses at 0, +2 and +4 dB ("effects_volume", "effects_volume+2",
/// "effects_volume+4"), so the effects switch covers every effect whatever its loudness.
struct GameAudioMixer {
    std::shared_ptr<engine::AudioMixer> mixer;
    std::shared_ptr<engine::AudioMixerGroup> master;
    std::shared_ptr<engine::AudioMixerGroup> music;
    std::shared_ptr<engine::AudioMixerGroup> effects;
    std::shared_ptr<engine::AudioMixerGroup> effectsPlus2;
    std::shared_ptr<engine::AudioMixerGroup> effectsPlus4;
};

/// Which bus a sound goes to.
enum class SoundBus { Music, Effects, EffectsPlus2, EffectsPlus4 };

/// One authored row of the sound table.
struct SoundRow {
    Game::Audio::AudioType type;
    float volume;
    SoundBus bus;
    /// Voices of this sound at once; 0 for no limit.
    int maxVoices = 0;
};

/// The authored sound table: one row for every member of the sound vocabulary.
std::span<const SoundRow> SoundRows();

GameAudioMixer CreateGameAudioMixer();

/// Finds the clip of a sound; null when there is none.
using ClipLoader = std::function<std::shared_ptr<engine::AudioClip>(Game::Audio::AudioType)>;
/// The generated clip "sounds/<name>.wav".
std::shared_ptr<engine::AudioClip> LoadGeneratedClip(Game::Audio::AudioType type);

/// The table the audio manager plays from. A sound whose clip cannot be loaded is logged and left
/// out, so playing it is a silent no-op rather than an error on every call.
std::vector<Game::Audio::SerializableAudioType> BuildSoundTable(const GameAudioMixer& mixer,
                                                                const ClipLoader& loader = LoadGeneratedClip);

/// Gives the manager its table and its three mixer groups.
void AuthorAudioManager(Game::Audio::AudioManager& audioManager, const GameAudioMixer& mixer,
                        const ClipLoader& loader = LoadGeneratedClip);

}  // namespace Game::Content
