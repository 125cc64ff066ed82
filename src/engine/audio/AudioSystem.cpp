/*
 * Plays voices into a stereo float stream, mixed on SDL's callback thread, or without a device
 * just moved along by the game clock in BeginFrame. AudioSource starts, updates and stops voices
 * by id, and EndFrame syncs the tracked sources before it releases the clips of finished voices.
 * The main thread changes a voice's clip, position, gain, pitch, loop and pause flag under the
 * device lock; the playing flag is atomic and may be cleared without it. An id joins a slot to a
 * generation, so it stops matching once the slot is reused.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/SdlEvents.h"

namespace engine {
namespace {

AudioSystem* g_current = nullptr;
// A frame longer than this is a hitch or a debugger stop: do not mix minutes of silence.
constexpr double kMaxAdvanceSeconds = 1.0;

// Slot 3 at generation 2 becomes 0x200000003. Generations in use start at 1, so a real id is never
// 0.
uint64_t MakeId(uint32_t slot, uint32_t generation) {
    return (uint64_t{generation} << 32) | slot;
}

template <typename T>
float Read(const T* data, int64_t index);
template <>
float Read<float>(const float* data, int64_t index) {
    return data[index];
}
// Scales −32768 to exactly −1 and 32767 to just under 1.
template <>
float Read<int16_t>(const int16_t* data, int64_t index) {
    return static_cast<float>(data[index]) * (1.0f / 32768.0f);
}

// Linear resampling; returns false when a non-looping voice ran off the end.
template <typename T>
bool MixFrames(const T* data, int channels, int64_t length, double& pos, double step, bool loop,
               float gainFrom, float gainTo, float* out, int frames) {
    // A ramp from 0 to 1 over 4 frames applies 0, 0.25, 0.5 and 0.75; the next buffer then starts
    // at 1. The caller must pass at least one frame.
    const float gainStep = (gainTo - gainFrom) / static_cast<float>(frames);
    float gain = gainFrom;
    // Mono plays its one channel on both sides; clips with more than two channels are heard
    // through their first two.
    const int right = channels > 1 ? 1 : 0;
    // From the buffer's start rather than summing steps, so long clips do not drift.
    const double start = pos;
    for (int i = 0; i < frames; ++i) {
        pos = start + step * i;
        if (pos >= static_cast<double>(length)) {
            if (!loop) return false;
            pos = std::fmod(pos, static_cast<double>(length));
        }
        int64_t f0 = static_cast<int64_t>(pos);
        int64_t f1 = f0 + 1;
        // The last frame has no successor: a loop blends it into frame 0, a single playback holds
        // it. In a looping clip of 100 frames, position 99.25 mixes 75% of frame 99 with 25% of
        // frame 0.
        if (f1 >= length) f1 = loop ? 0 : f0;
        float t = static_cast<float>(pos - static_cast<double>(f0));
        float l0 = Read(data, f0 * channels), l1 = Read(data, f1 * channels);
        float r0 = Read(data, f0 * channels + right), r1 = Read(data, f1 * channels + right);
        // Adds to what is there, since the voices share one buffer that Mix cleared.
        out[2 * i] += (l0 + (l1 - l0) * t) * gain;
        out[2 * i + 1] += (r0 + (r1 - r0) * t) * gain;
        gain += gainStep;
    }
    // The loop leaves pos at the last frame mixed, so this moves it to where the next buffer
    // begins. fmod also covers several laps in one buffer: 250 in a clip of 100 frames becomes 50.
    pos = start + step * frames;
    if (pos >= static_cast<double>(length)) {
        if (!loop) return false;
        pos = std::fmod(pos, static_cast<double>(length));
    }
    return true;
}

}  // namespace

AudioSystem::AudioSystem(Device device, int sampleRate)
    : _sampleRate(sampleRate > 0 ? sampleRate : 48000), _voices(new Voice[kMaxVoices]) {
    // The newest instance becomes the current one; the destructor clears the pointer only if it
    // still refers to itself.
    g_current = this;
    Runtime::Get().AddSystem(this);
    if (device == Device::Auto && !OpenDevice())
        Log::Info("Audio: no output device, playing silently on the game clock");
    _sdlHandler = SdlEvents::AddHandler([this](const SDL_Event& e) {
        if (e.type == SDL_AUDIODEVICEREMOVED && !e.adevice.iscapture && _device != 0 &&
            e.adevice.which == _device) {
            // Keep clips ending on time when the headphones go away.
            Log::Warning("Audio: output device removed; continuing silently");
            // Leaves the voices as they are, so BeginFrame carries them on from their present
            // positions.
            CloseDevice();
        }
    });
}

AudioSystem::~AudioSystem() {
    // The handler captures this object, so it goes first; the device closes next, as its callback
    // reads the voices.
    SdlEvents::RemoveHandler(_sdlHandler);
    CloseDevice();
    // Ids are unique only within one system. A later instance also counts generations from 1, so
    // an old id could match one of its voices.
    for (AudioSource* s : _sources) s->_voice = 0;
    if (Runtime* rt = Runtime::TryGet()) rt->RemoveSystem(this);
    if (g_current == this) g_current = nullptr;
}

AudioSystem* AudioSystem::current() {
    return g_current;
}

bool AudioSystem::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: SDL audio unavailable: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = _sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioSystem::SdlCallback;
    want.userdata = this;
    // SDL converts format and channels for us; a different rate we resample to ourselves.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (_device == 0) {
        Log::Warning(std::string("Audio: cannot open an output device: ") + SDL_GetError());
        // SDL counts subsystem starts, so a failed open gives back its own; after a successful one
        // CloseDevice does it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device may have chosen another rate, and MixVoice must resample to the real one.
    _sampleRate = have.freq;
    _kind = Kind::Sdl;
    // SDL opens devices paused, so the callback starts here, after the rate is known.
    SDL_PauseAudioDevice(_device, 0);
    Log::Info("Audio: " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
              " output at " + std::to_string(_sampleRate) + " Hz");
    return true;
}

void AudioSystem::CloseDevice() {
    // Lets the destructor run after a removed device was already closed, without a second
    // SDL_QuitSubSystem.
    if (_device == 0) return;
    SDL_CloseAudioDevice(_device);  // joins the mixing thread
    _device = 0;
    _kind = Kind::Null;
    _pendingSeconds = 0.0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Without a device there is no callback thread to keep out.
void AudioSystem::Lock() const {
    if (_device) SDL_LockAudioDevice(_device);
}

void AudioSystem::Unlock() const {
    if (_device) SDL_UnlockAudioDevice(_device);
}

void AudioSystem::SdlCallback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<AudioSystem*>(user);
    std::memset(stream, 0, static_cast<size_t>(len));
    // The length is in bytes and a stereo float frame takes 8, so 8192 bytes are 1024 frames.
    self->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

void AudioSystem::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * frames, 0.0f);
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice& v = _voices[i];
        if (v.playing.load(std::memory_order_relaxed) && !v.paused && v.clip) MixVoice(v, out, frames);
    }
    const float master = _masterVolume;
    // Clamped only after the master volume: voices summing to 1.5 at master 0.5 come out as an
    // undistorted 0.75.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
}

void AudioSystem::MixVoice(Voice& v, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    // An empty clip has no frame to read and would make the loop wrap divide by zero.
    if (clip.samples() <= 0) {
        v.playing = false;
        return;
    }
    // Clip frames per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz output steps by
    // 0.91875.
    const double step = static_cast<double>(v.pitch) * clip.frequency() / _sampleRate;
    bool alive = clip.isInt16() ? MixFrames(clip.int16Data(), clip.channels(), clip.samples(), v.position,
                                            step, v.loop, v.appliedGain, v.gain, out, frames)
                                : MixFrames(clip.floatData(), clip.channels(), clip.samples(), v.position,
                                            step, v.loop, v.appliedGain, v.gain, out, frames);
    // The next ramp starts where this one ended.
    v.appliedGain = v.gain;
    if (!alive) v.playing.store(false, std::memory_order_relaxed);
}

// Paused voices count too, as they keep their playing flag.
int AudioSystem::activeVoiceCount() const {
    int n = 0;
    for (int i = 0; i < kMaxVoices; ++i) n += _voices[i].playing.load(std::memory_order_relaxed) ? 1 : 0;
    return n;
}

void AudioSystem::BeginFrame() {
    if (_kind != Kind::Null) return;
    // The game clock drives the null device; unscaled, as a real device would be.
    _pendingSeconds = std::min(_pendingSeconds + Time::unscaledDeltaTime(), kMaxAdvanceSeconds);
    // Whole frames are taken and the rest is carried over: 0.0167 s at 48000 Hz is 801.6 frames,
    // so 801 advance and 0.6 waits for the next call.
    int frames = static_cast<int>(_pendingSeconds * _sampleRate);
    _pendingSeconds -= static_cast<double>(frames) / _sampleRate;
    if (frames > 0) AdvanceVoices(frames);
}

void AudioSystem::AdvanceVoices(int frames) {
    // Nothing hears the null device: move every voice on as mixing would, without the samples.
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice& v = _voices[i];
        if (!v.playing.load(std::memory_order_relaxed) || v.paused || !v.clip) continue;
        const AudioClip& clip = *v.clip;
        const auto length = static_cast<double>(clip.samples());
        v.appliedGain = v.gain;
        if (length <= 0.0) {
            v.playing.store(false, std::memory_order_relaxed);
            continue;
        }
        // The same step as in MixVoice, taken for the whole stretch at once.
        v.position += static_cast<double>(v.pitch) * clip.frequency() / _sampleRate * frames;
        if (v.position < length) continue;
        if (v.loop)
            v.position = std::fmod(v.position, length);
        else
            v.playing.store(false, std::memory_order_relaxed);
    }
}

void AudioSystem::EndFrame() {
    // Copy: Sync may end a source's playback, which untracks it. Kept buffers: no allocation.
    _syncing.assign(_sources.begin(), _sources.end());
    for (AudioSource* s : _syncing)
        if (!s->Sync()) std::erase(_sources, s);
    _syncing.clear();
    // Clips of finished voices are released here, never on the mixing thread, and outside the lock.
    Lock();
    for (int i = 0; i < kMaxVoices; ++i) {
        Voice& v = _voices[i];
        // StopVoice clears the flag without the lock, so the callback could still be reading this
        // clip; holding the lock means that buffer is finished.
        if (!v.playing.load(std::memory_order_relaxed) && v.clip) _released.push_back(std::move(v.clip));
    }
    Unlock();
    _released.clear();
}

uint64_t AudioSystem::StartVoice(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
    if (!clip) return 0;
    int slot = -1;
    for (int i = 0; i < kMaxVoices; ++i)
        if (!_voices[i].playing.load(std::memory_order_relaxed)) {
            slot = i;
            break;
        }
    if (slot < 0) {
        if (!_warnedFull)
            Log::Warning("Audio: all " + std::to_string(kMaxVoices) + " voices busy; sound dropped");
        _warnedFull = true;
        return 0;
    }
    Voice& v = _voices[slot];
    // A free slot may still hold the clip of its last playback. Declared outside the lock, this
    // lets go of it after Unlock.
    std::shared_ptr<const AudioClip> old;
    Lock();
    old = std::move(v.clip);
    v.clip = std::move(clip);
    v.position = 0.0;
    v.gain = params.gain;
    // Starts at the target, so a new sound keeps its attack instead of fading in.
    v.appliedGain = params.gain;
    // The lower bound keeps the step positive, so a voice always moves forward.
    v.pitch = std::clamp(params.pitch, 0.01f, 3.0f);
    v.loop = params.loop;
    v.paused = false;
    // Makes ids of the slot's earlier playbacks stale, and skips 0 on wrap-around because id 0
    // means no voice.
    v.generation = v.generation + 1 == 0 ? 1 : v.generation + 1;
    v.playing.store(true, std::memory_order_relaxed);
    Unlock();
    return MakeId(static_cast<uint32_t>(slot), v.generation);
}

// An id keeps resolving after its voice has ended, until the slot is reused, so callers that need
// a live voice check the playing flag as well.
AudioSystem::Voice* AudioSystem::Find(uint64_t id) const {
    if (id == 0) return nullptr;
    uint32_t slot = static_cast<uint32_t>(id & 0xffffffffu);
    uint32_t generation = static_cast<uint32_t>(id >> 32);
    if (slot >= static_cast<uint32_t>(kMaxVoices) || _voices[slot].generation != generation) return nullptr;
    return &_voices[slot];
}

void AudioSystem::StopVoice(uint64_t id) {
    // Needs no lock: a buffer being mixed may finish, and the clip stays until EndFrame or
    // StartVoice takes it.
    if (Voice* v = Find(id)) v->playing.store(false, std::memory_order_relaxed);
}

void AudioSystem::SetVoicePaused(uint64_t id, bool paused) {
    Voice* v = Find(id);
    if (!v) return;
    Lock();
    v->paused = paused;
    Unlock();
}

void AudioSystem::UpdateVoice(uint64_t id, const VoiceParams& params) {
    Voice* v = Find(id);
    if (!v) return;
    Lock();
    // Sets only the target; the next mix ramps to it from appliedGain.
    v->gain = params.gain;
    v->pitch = std::clamp(params.pitch, 0.01f, 3.0f);
    v->loop = params.loop;
    Unlock();
}

bool AudioSystem::IsVoicePlaying(uint64_t id) const {
    Voice* v = Find(id);
    return v && v->playing.load(std::memory_order_relaxed);
}

float AudioSystem::VoiceTime(uint64_t id) const {
    Voice* v = Find(id);
    if (!v || !v->playing.load(std::memory_order_relaxed) || !v->clip) return 0.0f;
    Lock();
    double pos = v->position;
    int freq = v->clip->frequency();
    Unlock();
    // Position counts clip frames, so pitch plays no part: frame 22050 of a 44100 Hz clip is 0.5
    // s.
    return static_cast<float>(pos / freq);
}

}  // namespace engine
