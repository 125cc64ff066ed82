#pragma once
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

class AudioClip;
class AudioSource;

/// Plays voices through an SDL device, whose callback (the only other thread) mixes them, or
/// through a null device that mixes into a scratch buffer as the game clock advances, so clips
/// start, end and loop on time headless. Registers itself with the current Runtime.
class AudioSystem : public EngineSystem {
public:
    enum class Device { Auto, Null };
    enum class Kind { Null, Sdl };
    static constexpr int kMaxVoices = 256;

    /// Auto opens the default SDL output and falls back to the null device when none opens.
    explicit AudioSystem(Device device = Device::Auto, int sampleRate = 48000);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The live instance, or null.
    static AudioSystem* current();
    Kind kind() const { return _kind; }
    int sampleRate() const { return _sampleRate; }
    /// Multiplies everything (the listener's volume), 0..1.
    void SetMasterVolume(float volume) {
        _masterVolume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    }
    float masterVolume() const { return _masterVolume; }

    /// Mixes `frames` interleaved stereo float frames into `out`, advancing every voice. The SDL
    /// callback calls it under the device lock; tests and benchmarks call it directly (null device).
    void Mix(float* out, int frames);

    /// Voices playing right now.
    int activeVoiceCount() const;

    void BeginFrame() override;
    void EndFrame() override;

    // Voices, for AudioSource. An id names one playback; a stale id reads as stopped.
    struct VoiceParams {
        float gain = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
    };
    uint64_t StartVoice(std::shared_ptr<const AudioClip> clip, const VoiceParams& params);
    void StopVoice(uint64_t id);
    void SetVoicePaused(uint64_t id, bool paused);
    void UpdateVoice(uint64_t id, const VoiceParams& params);
    bool IsVoicePlaying(uint64_t id) const;
    /// Seconds into the clip; 0 for a stopped voice.
    float VoiceTime(uint64_t id) const;

    void Track(AudioSource* source) {
        if (std::find(_sources.begin(), _sources.end(), source) == _sources.end()) _sources.push_back(source);
    }
    void Untrack(AudioSource* source) { std::erase(_sources, source); }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;  // only ever released on the main thread
        double position = 0.0;                  // in clip frames
        float gain = 1.0f;
        float appliedGain = 0.0f;  // ramps towards gain across one mix, so changes do not click
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
        std::atomic<bool> playing{false};
        uint32_t generation = 0;
    };
    static void SdlCallback(void* user, Uint8* stream, int len);
    bool OpenDevice();
    void CloseDevice();
    void Lock() const;
    void Unlock() const;
    Voice* Find(uint64_t id) const;
    void MixVoice(Voice& v, float* out, int frames);
    void AdvanceVoices(int frames);

    Kind _kind = Kind::Null;
    SDL_AudioDeviceID _device = 0;
    int _sampleRate = 48000;
    float _masterVolume = 1.0f;
    std::unique_ptr<Voice[]> _voices;
    std::vector<AudioSource*> _syncing;
    std::vector<std::shared_ptr<const AudioClip>> _released;
    double _pendingSeconds = 0.0;
    // A short list, not a set: starting a sound is then not a node on the heap each time.
    std::vector<AudioSource*> _sources;
    int _sdlHandler = 0;
    bool _warnedFull = false;
};

}  // namespace engine
