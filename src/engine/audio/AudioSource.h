#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;

/// Plays one clip at a time through the audio system. The fields may change while playing; the
/// change reaches the voice at the end of the frame (volume tweens rely on this).
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed, 0.01..3
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    /// Where the sound goes; the mixer's gains apply. None: straight to the output.
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    ~AudioSource() override;

    /// Restarts the clip from its beginning; without a clip or an audio system it only logs.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    /// True from Play until Stop, Pause or the end of a clip that does not loop.
    bool isPlaying() const;
    /// Seconds into the clip.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Pushes the fields to the voice (the audio system calls it every frame); false once finished.
    bool Sync();

private:
    friend class AudioSystem;
    float CurrentGain() const;
    uint64_t _voice = 0;
    bool _paused = false;
};

}  // namespace engine
