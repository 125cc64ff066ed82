#include "feedback/AudioManager.h"

#include <memory>
#include <string>

#include "core/LogManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "userdata/UserDataManager.h"

namespace Game::Audio {

bool AudioItem::IsActive() const {
    engine::AudioSource* source = AudioSource.Get();
    return source && source->isPlaying();
}

void AudioManager::OnInitialize(Game::User::UserDataManager* userDataManager) {
    engine::DontDestroyOnLoad(&gameObject());
    MusicMaxVolume = 1;
    EffectsMaxVolume = 1;
    _userDataManager = userDataManager;
}

void AudioManager::InitAudioManager() {
    // Read now, not at injection: the record is replaced when it is loaded or registered.
    if (!_userDataManager || !_userDataManager->Progress) return;
    ApplySoundSettings(_userDataManager->Progress->Music, _userDataManager->Progress->Effects);
}

void AudioManager::ApplySoundSettings(bool music, bool effects) {
    MuteMusic(music);
    MuteEffects(effects);
}

const SerializableAudioType* AudioManager::FindEntry(AudioType audioType) const {
    for (const SerializableAudioType& entry : AllAudioTypes)
        if (entry.AudioType == audioType) return &entry;
    return nullptr;
}

AudioItem& AudioManager::GetAvailableItem() {
    for (AudioItem& item : _audioPool)
        if (!item.IsActive() && item.AudioSource) return item;
    if (_audioPool.size() < kMaxPoolSize) {
        AudioItem& item = _audioPool.emplace_back();
        item.AudioSource = gameObject().AddComponent<engine::AudioSource>();
        return item;
    }
    // Every voice busy: a one-shot heard for longest is the least missed; loops (the ambiences)
    // are taken only when nothing else is left.
    AudioItem* oldest = nullptr;
    for (int pass = 0; pass < 2 && !oldest; ++pass) {
        for (AudioItem& item : _audioPool) {
            engine::AudioSource* source = item.AudioSource.Get();
            if (!source || (pass == 0 && source->loop)) continue;
            if (!oldest || item.StartedAt < oldest->StartedAt) oldest = &item;
        }
    }
    if (!oldest) oldest = &_audioPool.front();
    oldest->FadeIn.Kill();
    if (engine::AudioSource* source = oldest->AudioSource.Get()) {
        engine::tween::Kill(source);
        source->Stop();
    } else {
        oldest->AudioSource = gameObject().AddComponent<engine::AudioSource>();
    }
    return *oldest;
}

bool AudioManager::AtVoiceLimit(const SerializableAudioType& entry) const {
    if (entry.MaxVoices <= 0) return false;
    int playing = 0;
    for (const AudioItem& item : _audioPool)
        if (item.AudioType == entry.AudioType && item.IsActive()) ++playing;
    return playing >= entry.MaxVoices;
}

void AudioManager::StartVoice(AudioItem& item, const SerializableAudioType& entry, bool loop, float fade,
                              const float* pitch) {
    engine::AudioSource* source = item.AudioSource.Get();
    if (!source) return;
    source->outputAudioMixerGroup = entry.MixerGroup ? entry.MixerGroup : Mixer;
    item.AudioType = entry.AudioType;
    item.StartedAt = ++_startCount;
    if (engine::Log::Enabled(engine::LogLevel::Debug)) {
        const std::string group =
            source->outputAudioMixerGroup ? source->outputAudioMixerGroup->name() : "none";
        LogSystem::LogManager::LogDebug(
            kLogName, "Sound " + std::string(AudioTypeName(entry.AudioType)) + " group " + group);
    }
    source->clip = entry.AudioClip;
    source->volume = fade > 0.0f ? 0.0f : entry.Volume;
    source->loop = loop;
    if (pitch) source->pitch = *pitch;
    source->Play();
    // A reused voice may still carry a fade from its last sound, which must not reach this one.
    // Killed after Play, so a stop callback run by the kill cannot pick this voice again.
    engine::tween::Kill(source);
    if (fade > 0.0f) {
        engine::Ref<engine::AudioSource> ref(source);
        item.FadeIn = engine::tween::To<float>([ref] { return ref ? ref->volume : 0.0f; },
                                               [ref](float v) {
                                                   if (ref) ref->volume = v;
                                               },
                                               entry.Volume, fade, source);
    }
}

void AudioManager::Play(AudioType audioType, bool loop, float fade, float pitch) {
    const SerializableAudioType* entry = FindEntry(audioType);
    if (!entry || AtVoiceLimit(*entry)) return;
    StartVoice(GetAvailableItem(), *entry, loop, fade, &pitch);
}

void AudioManager::Play(AudioType audioType, std::span<const AudioType> stoppedAudioTypes, bool loop,
                        float fade, float pitch) {
    StopNow(stoppedAudioTypes);
    Play(audioType, loop, fade, pitch);
}

void AudioManager::PlayRandom(AudioType audioType, std::span<const AudioType> stoppedAudioTypes, bool loop) {
    if (const SerializableAudioType* first = FindEntry(audioType); first && AtVoiceLimit(*first)) {
        StopNow(stoppedAudioTypes);
        return;
    }
    AudioItem& item = GetAvailableItem();
    StopNow(stoppedAudioTypes);
    std::vector<const SerializableAudioType*> entries;
    for (const SerializableAudioType& entry : AllAudioTypes)
        if (entry.AudioType == audioType) entries.push_back(&entry);
    if (entries.empty()) {
        LogSystem::LogManager::LogWarning(this, "No sound for " + std::string(AudioTypeName(audioType)));
        return;
    }
    const SerializableAudioType& chosen =
        *entries[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(entries.size())))];
    StartVoice(item, chosen, loop, 0.0f, nullptr);
}

void AudioManager::PlayRandom(AudioType audioType, bool loop) {
    PlayRandom(audioType, {}, loop);
}

void AudioManager::StopNow(std::span<const AudioType> audioTypes) {
    for (AudioType type : audioTypes) Stop(type, 0.0f, {});
}

void AudioManager::Stop(AudioType audioType, float fade, std::function<void()> callback) {
    // Counts the fades still running; the last one to end (or be cut short) runs the callback.
    // Made only once a fade starts: a cut needs neither, and stopping a sound should not allocate.
    std::shared_ptr<int> pending;
    std::shared_ptr<std::function<void()>> done;
    // By index: a callback run by a kill below may play a sound and grow the pool.
    for (size_t i = 0; i < _audioPool.size(); ++i) {
        AudioItem& item = _audioPool[i];
        if (!item.IsActive() || item.AudioType != audioType) continue;
        engine::AudioSource* source = item.AudioSource.Get();
        item.FadeIn.Kill();
        if (fade <= 0.0f) {
            // Ends any earlier fade-out too, so it cannot stop whatever plays on this voice next.
            // Killed while still playing, so a callback it runs cannot take this voice.
            engine::tween::Kill(source);
            if (item.AudioSource) item.AudioSource->Stop();
            continue;
        }
        if (!pending) {
            pending = std::make_shared<int>(0);
            done = std::make_shared<std::function<void()>>(std::move(callback));
        }
        ++*pending;
        engine::Ref<engine::AudioSource> ref(source);
        engine::tween::To<float>([ref] { return ref ? ref->volume : 0.0f; },
                                 [ref](float v) {
                                     if (ref) ref->volume = v;
                                 },
                                 0.0f, fade, source)
            .OnComplete([ref] {
                if (ref) ref->Stop();
            })
            .OnKill([pending, done] {
                if (--*pending == 0 && *done) (*done)();
            });
    }
    if (!pending) {
        if (callback) callback();
    } else if (*pending == 0 && *done) {
        (*done)();
    }
}

bool AudioManager::IsPlaying(AudioType audioType) const {
    for (const AudioItem& item : _audioPool)
        if (item.AudioType == audioType && item.IsActive()) return true;
    return false;
}

void AudioManager::SetParameter(const std::shared_ptr<engine::AudioMixerGroup>& group, const char* parameter,
                                float db) {
    std::shared_ptr<engine::AudioMixer> mixer = group ? group->audioMixer() : nullptr;
    // A missing parameter is reported by the mixer itself.
    if (mixer)
        mixer->SetFloat(parameter, db);
    else
        LogSystem::LogManager::LogWarning(this, std::string("No mixer for ") + parameter);
}

void AudioManager::MuteMusic(bool enable) {
    SetParameter(BackgroundMixer, "musics_volume", enable ? static_cast<float>(MusicMaxVolume) : kMutedDb);
}

void AudioManager::MuteEffects(bool enable) {
    float db = enable ? static_cast<float>(EffectsMaxVolume) : kMutedDb;
    SetParameter(EffectsMixer, "effects_volume", db);
    SetParameter(EffectsMixer, "effects_volume+2", db);
    SetParameter(EffectsMixer, "effects_volume+4", db);
}

void AudioManager::ActivateAllSounds() {
    SetParameter(Mixer, "MasterVol", 1.0f);
}

void AudioManager::MuteAllSounds() {
    SetParameter(Mixer, "MasterVol", kMutedDb);
}

}  // namespace Game::Audio
