/*
 * Drives one voice of the current AudioSystem through the id in _voice, where 0 means none. Play
 * starts a voice and has the system track this source; at the end of the frame the system calls
 * Sync, which pushes gain, pitch and loop or reports the voice finished. Stop and the destructor
 * untrack the source, as the system holds a plain pointer to it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

AudioSource::~AudioSource() {
    if (AudioSystem* sys = AudioSystem::current()) {
        sys->StopVoice(_voice);
        sys->Untrack(this);
    }
}

// Volume 0.5 into a group of gain 0.5 gives 0.25. A muted voice keeps advancing at gain 0.
float AudioSource::CurrentGain() const {
    if (mute) return 0.0f;
    float gain = std::clamp(volume, 0.0f, 1.0f);
    if (outputAudioMixerGroup) gain *= outputAudioMixerGroup->EffectiveGain();
    return gain;
}

void AudioSource::Play() {
    AudioSystem* sys = AudioSystem::current();
    if (!sys) {
        Log::Warning("AudioSource on " + name() + ": no audio system; create one before playing sounds");
        return;
    }
    // Comes before the clip check, so Play without a clip still ends the old sound.
    sys->StopVoice(_voice);
    _voice = 0;
    _paused = false;
    if (!clip) {
        Log::Warning("AudioSource on " + name() + ": Play without a clip");
        return;
    }
    _voice = sys->StartVoice(clip, {CurrentGain(), pitch, loop});
    // The id is 0 when no voice was free, and there is then nothing to sync.
    if (_voice) sys->Track(this);
}

void AudioSource::Stop() {
    if (AudioSystem* sys = AudioSystem::current()) {
        sys->StopVoice(_voice);
        sys->Untrack(this);
    }
    _voice = 0;
    _paused = false;
}

void AudioSource::Pause() {
    // A paused voice still counts as playing in the system, so it keeps its slot and position.
    if (AudioSystem* sys = AudioSystem::current(); sys && sys->IsVoicePlaying(_voice)) {
        sys->SetVoicePaused(_voice, true);
        _paused = true;
    }
}

void AudioSource::UnPause() {
    if (AudioSystem* sys = AudioSystem::current(); sys && _paused) {
        sys->SetVoicePaused(_voice, false);
        _paused = false;
    }
}

bool AudioSource::isPlaying() const {
    AudioSystem* sys = AudioSystem::current();
    return sys && !_paused && sys->IsVoicePlaying(_voice);
}

float AudioSource::time() const {
    AudioSystem* sys = AudioSystem::current();
    return sys ? sys->VoiceTime(_voice) : 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

bool AudioSource::Sync() {
    AudioSystem* sys = AudioSystem::current();
    if (!sys || !sys->IsVoicePlaying(_voice)) {
        _voice = 0;
        _paused = false;
        return false;
    }
    sys->UpdateVoice(_voice, {CurrentGain(), pitch, loop});
    return true;
}

}  // namespace engine
