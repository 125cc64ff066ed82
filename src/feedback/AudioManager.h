#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"
#include "feedback/AudioType.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

namespace Game::User {
class UserDataManager;
}

namespace Game::Audio {

/// One entry of the sound table. Several entries may share a type: Play uses the first,
/// PlayRandom picks among all of them.
struct SerializableAudioType {
    ::Game::Audio::AudioType AudioType = ::Game::Audio::AudioType::GameMusic;
    std::shared_ptr<engine::AudioClip> AudioClip;
    float Volume = 1.0f;  // 0..1
    /// None: the manager's default group.
    std::shared_ptr<engine::AudioMixerGroup> MixerGroup;
    /// At most this many voices of the type at once (0: no limit). A request over the limit is
    /// dropped: the sound is already audible, and a cue asked for every frame must not pile up.
    int MaxVoices = 0;
};

/// One pooled voice. It keeps the type it last played after it falls silent.
struct AudioItem {
    ::Game::Audio::AudioType AudioType = ::Game::Audio::AudioType::GameMusic;
    engine::Ref<engine::AudioSource> AudioSource;
    /// The source exists and is playing.
    bool IsActive() const;

    engine::Tween FadeIn;  // the fade-in still running on this voice, if any
    /// Order in which voices were last started; the lowest is the first to be taken back.
    uint64_t StartedAt = 0;
};

/// Plays every sound of the game through a growing pool of voices on its own object, so a sound
/// can overlap itself. Survives scene changes once initialised. Three mixer parameters switch
/// music, effects and everything on and off.
class AudioManager : public engine::Component {
public:
    static constexpr const char* kLogName = "Game.Audio.AudioManager";
    static constexpr float kMutedDb = -80.0f;
    /// The pool never holds more voices than this; a sound asked for when all are playing takes
    /// back the voice started longest ago, preferring one that does not loop.
    static constexpr size_t kMaxPoolSize = 32;

    /// The sound table (authored content).
    std::vector<SerializableAudioType> AllAudioTypes;
    /// Default output group; its mixer holds "MasterVol".
    std::shared_ptr<engine::AudioMixerGroup> Mixer;
    /// Its mixer holds "effects_volume", "effects_volume+2" and "effects_volume+4".
    std::shared_ptr<engine::AudioMixerGroup> EffectsMixer;
    /// Its mixer holds "musics_volume".
    std::shared_ptr<engine::AudioMixerGroup> BackgroundMixer;
    /// The "on" level of the switches, in dB.
    int MusicMaxVolume = 1;
    int EffectsMaxVolume = 1;

    /// Injection: keeps the manager for the whole run and remembers the player record's owner,
    /// whose switches InitAudioManager applies. Null is allowed (nothing stored to apply).
    void OnInitialize(Game::User::UserDataManager* userDataManager);

    /// When the game scene starts: applies the stored music and effects switches, so a player who
    /// turned a switch off does not hear that sound after a restart.
    void InitAudioManager();
    /// Sets the music and effects mixers from the two switches.
    void ApplySoundSettings(bool music, bool effects);

    /// Plays the first table entry of `audioType`; nothing when the table has none. A fade above
    /// zero ramps the volume up from silence over that many seconds.
    void Play(AudioType audioType, bool loop = false, float fade = 0.0f, float pitch = 1.0f);
    /// Stops every voice of the listed types at once, then plays.
    void Play(AudioType audioType, std::span<const AudioType> stoppedAudioTypes, bool loop = false,
              float fade = 0.0f, float pitch = 1.0f);
    /// Plays one entry of the type chosen at random; the voice keeps the pitch it last had.
    void PlayRandom(AudioType audioType, std::span<const AudioType> stoppedAudioTypes, bool loop = false);
    void PlayRandom(AudioType audioType, bool loop = false);

    /// Stops every playing voice of the type, fading each out over `fade` seconds when above zero.
    /// `callback` runs once every fade has ended (at once when nothing was fading).
    void Stop(AudioType audioType, float fade = 0.0f, std::function<void()> callback = {});
    bool IsPlaying(AudioType audioType) const;

    /// `enable` true turns the sound on.
    void MuteMusic(bool enable);
    void MuteEffects(bool enable);
    void ActivateAllSounds();
    void MuteAllSounds();

    /// The first silent voice, or a new one on this object while the pool is below its cap, or
    /// else the oldest voice, stopped. The reference stays valid for the manager's life.
    AudioItem& GetAvailableItem();
    /// The voices in creation order.
    const std::deque<AudioItem>& audioPool() const { return _audioPool; }

private:
    const SerializableAudioType* FindEntry(AudioType audioType) const;
    void StartVoice(AudioItem& item, const SerializableAudioType& entry, bool loop, float fade,
                    const float* pitch);
    void StopNow(std::span<const AudioType> audioTypes);
    void SetParameter(const std::shared_ptr<engine::AudioMixerGroup>& group, const char* parameter, float db);

    bool AtVoiceLimit(const SerializableAudioType& entry) const;

    std::deque<AudioItem> _audioPool;
    uint64_t _startCount = 0;
    Game::User::UserDataManager* _userDataManager = nullptr;
};

}  // namespace Game::Audio
