/*
 * Builds audio clips from sample vectors or WAV data, shares them by path and writes them back as
 * 16-bit WAV. Loaders end in FromFloat or FromInt16, which check the format and fill just one of
 * the two sample vectors; Sample hides that difference from SaveWav. Kept clips live in a
 * process-wide table behind a mutex, and loading alone does not add to it: a clip enters only
 * through Keep.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/audio/WavReader.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtil.h"

namespace engine {
namespace {

void PutU32(std::string& out, uint32_t v) {
    // Lowest byte first, as WAV requires on any host: 0x12345678 is written as 78 56 34 12.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

bool AudioClip::Valid(const std::string& name, size_t count, int channels, int frequency) {
    // The channel range is tested first, so the remainder never divides by zero. Samples must fill
    // whole frames: 7 samples in 2 channels are refused, while 0 samples pass and give an empty
    // clip.
    if (channels < 1 || channels > 8 || frequency <= 0 || count % static_cast<size_t>(channels) != 0) {
        Log::Error("AudioClip " + name + ": bad format (" + std::to_string(channels) + " channels, " +
                   std::to_string(frequency) + " Hz, " + std::to_string(count) + " samples)");
        return false;
    }
    return true;
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, std::vector<float> interleaved,
                                                int channels, int frequency) {
    if (!Valid(name, interleaved.size(), channels, frequency)) return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_channels = channels;
    clip->_frequency = frequency;
    clip->_frames = static_cast<int64_t>(interleaved.size() / static_cast<size_t>(channels));
    // Out-of-range input is limited here, so that full scale stays within 16 bits when SaveWav
    // multiplies by 32767.
    for (float& s : interleaved) s = std::clamp(s, -1.0f, 1.0f);
    clip->_float = std::move(interleaved);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, std::vector<int16_t> interleaved,
                                                int channels, int frequency) {
    if (!Valid(name, interleaved.size(), channels, frequency)) return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_channels = channels;
    clip->_frequency = frequency;
    clip->_frames = static_cast<int64_t>(interleaved.size() / static_cast<size_t>(channels));
    clip->_int16 = std::move(interleaved);
    return clip;
}

namespace {
std::mutex g_keptMutex;
// Built on first use, so it is ready even if a clip is requested during static initialisation.
// Callers hold g_keptMutex while they touch it.
std::unordered_map<std::string, std::shared_ptr<AudioClip>>& KeptClips() {
    static std::unordered_map<std::string, std::shared_ptr<AudioClip>> kept;
    return kept;
}
// Returns a shared pointer copied under the lock, so the clip stays valid after the lock is
// released.
std::shared_ptr<AudioClip> FindKept(const std::string& path) {
    std::lock_guard lock(g_keptMutex);
    auto it = KeptClips().find(path);
    return it == KeptClips().end() ? nullptr : it->second;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Keep(const std::string& path) {
    if (auto kept = FindKept(path)) return kept;
    // Loading happens without the lock, so a slow file does not block other lookups. Two threads
    // may therefore both load the same path; the two-argument Keep settles which clip wins.
    return Keep(path, LoadWav(path));
}

std::shared_ptr<AudioClip> AudioClip::Keep(const std::string& path, std::shared_ptr<AudioClip> clip) {
    // A failed load is not remembered, so a later Keep tries the file again.
    if (!clip) return nullptr;
    std::lock_guard lock(g_keptMutex);
    // try_emplace leaves an existing entry alone and returns it, so every caller ends up with the
    // clip stored first and the later one is dropped.
    return KeptClips().try_emplace(path, std::move(clip)).first->second;
}

std::shared_ptr<AudioClip> AudioClip::Kept(const std::string& path) {
    return FindKept(path);
}

std::string AudioClip::NameFromPath(const std::string& path) {
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole
    // string. "sounds/hit.low.wav" becomes "hit.low", as only the last extension is cut.
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
    return name;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    if (auto kept = FindKept(path)) return kept;
    // In one part: the reader takes the samples straight into the clip, with no copy of the file.
    WavReader reader(path);
    while (!reader.Read(SIZE_MAX)) {
    }
    return reader.clip();
}

std::shared_ptr<AudioClip> AudioClip::ReadWhole(const std::string& path) {
    auto bytes = ReadFile(path);
    if (!bytes) {
        Log::Error("AudioClip: cannot read " + path);
        return nullptr;
    }
    return LoadWavFromMemory(NameFromPath(path), bytes->data(), bytes->size());
}

std::shared_ptr<AudioClip> AudioClip::LoadWavFromMemory(std::string name, const void* data, size_t size) {
    // SDL takes the size as an int, so larger values are capped rather than wrapping to a negative
    // length.
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close the stream itself, on failure as well, so rw needs no cleanup
    // here.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length)) {
        Log::Error("AudioClip " + name + ": not a readable WAV (" + SDL_GetError() + ")");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip;
    // Samples already in native 16-bit form are copied unchanged; other formats are converted to
    // float, keeping channel count and rate.
    if (wavFormat.format == AUDIO_S16SYS) {
        std::vector<int16_t> samples(length / sizeof(int16_t));
        // A WAV with an empty data chunk reads as no samples and may come with no buffer.
        if (!samples.empty()) std::memcpy(samples.data(), buffer, samples.size() * sizeof(int16_t));
        clip = FromInt16(std::move(name), std::move(samples), wavFormat.channels, wavFormat.freq);
    } else {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS,
                              wavFormat.channels, wavFormat.freq) < 0) {
            Log::Error("AudioClip " + name + ": unsupported sample format (" + SDL_GetError() + ")");
            SDL_FreeWAV(buffer);
            return nullptr;
        }
        // SDL converts in place, so the buffer needs room for the larger result: 1000 bytes of
        // 8-bit audio become 4000 bytes of float.
        std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
        if (length > 0) std::memcpy(work.data(), buffer, length);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            Log::Error("AudioClip " + name + ": conversion failed (" + SDL_GetError() + ")");
            SDL_FreeWAV(buffer);
            return nullptr;
        }
        // len_cvt is set by the conversion; when none was needed, the original length still holds.
        size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
        std::vector<float> samples(outBytes / sizeof(float));
        if (!samples.empty()) std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
        clip = FromFloat(std::move(name), std::move(samples), wavFormat.channels, wavFormat.freq);
    }
    // Both branches have copied the samples, so the clip does not depend on SDL's buffer.
    SDL_FreeWAV(buffer);
    return clip;
}

bool AudioClip::SaveWav(const std::string& path) const {
    // Two bytes per sample, whatever form the clip holds: 100 stereo frames take 400 bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(_frames * _channels * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // This size leaves out the first 8 bytes of the 44-byte header, so 400 data bytes give 436.
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, static_cast<uint16_t>(_channels));
    PutU32(out, static_cast<uint32_t>(_frequency));
    PutU32(out, static_cast<uint32_t>(_frequency * _channels * 2));
    PutU16(out, static_cast<uint16_t>(_channels * 2));
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (int64_t f = 0; f < _frames; ++f)
        for (int c = 0; c < _channels; ++c) {
            float s = Sample(f, c);
            // Scaling by 32767 keeps both ends within int16_t: 1.0 becomes 32767 and -1.0 becomes
            // -32767, whereas 32768 would not fit.
            PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
        }
    std::string error;
    if (!WriteFileAtomic(path, out, &error)) {
        Log::Error("AudioClip " + _name + ": " + error);
        return false;
    }
    return true;
}

float AudioClip::Sample(int64_t frame, int channel) const {
    // Positions outside the clip read as silence, which also covers an empty clip before either
    // vector is indexed.
    if (frame < 0 || frame >= _frames || channel < 0 || channel >= _channels) return 0.0f;
    size_t i = static_cast<size_t>(frame * _channels + channel);
    // An empty float vector means the clip holds 16-bit samples. Dividing by 32768 maps them to
    // -1.0 up to just under 1.0, so 16384 reads as 0.5.
    return _float.empty() ? static_cast<float>(_int16[i]) / 32768.0f : _float[i];
}

}  // namespace engine
