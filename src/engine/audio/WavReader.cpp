/*
 * Loads a WAV file in parts, so a caller can spread the work by calling Read until it returns
 * true. The first call opens the file, checks the header and goes straight on to the first part; a
 * header outside the plain layout sends the path to AudioClip::ReadWhole instead. Samples gather
 * in _int16, or in _float after SDL's conversion. Success and failure both end in Finish, which
 * closes the file, stores the clip or null, and sets the state to Done.
 */
#include "engine/audio/WavReader.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Builds the value from little-endian bytes whatever the host's order: 0x44 0xAC is 0xAC44, or
// 44100.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Widened before shifting, as a top byte of 0x80 or more would not fit a signed int.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kPcm = 1;
constexpr uint16_t kIeeeFloat = 3;
// A conversion's length is an int; a part stays well below it whatever the budget.
constexpr uint64_t kLargestPart = uint64_t{1} << 26;

}  // namespace

// Touches no file; opening waits for the first Read.
WavReader::WavReader(std::string path, bool keep) : _path(std::move(path)), _keep(keep) {}

WavReader::~WavReader() {
    if (_file) std::fclose(_file);
}

bool WavReader::Read(size_t byteBudget) {
    if (_state == State::Done) return true;
    if (_state == State::Start) {
        _name = AudioClip::NameFromPath(_path);
        _file = std::fopen(_path.c_str(), "rb");
        // Stays −1 if the seek fails, the same value ftell gives on error, so one check covers
        // both.
        long fileBytes = -1;
        if (_file && std::fseek(_file, 0, SEEK_END) == 0) fileBytes = std::ftell(_file);
        if (!_file || fileBytes < 0 || std::fseek(_file, 0, SEEK_SET) != 0) {
            Log::Error("AudioClip: cannot read " + _path);
            Finish(nullptr);
            return true;
        }
        if (!ReadHeader(static_cast<uint64_t>(fileBytes))) {
            // ReadWhole gets the path rather than this handle, so the handle is closed first.
            std::fclose(_file);
            _file = nullptr;
            Finish(AudioClip::ReadWhole(_path));
            return true;
        }
        _state = State::Samples;
    }
    return ReadPart(byteBudget);
}

bool WavReader::ReadHeader(uint64_t fileBytes) {
    uint8_t riff[12];
    if (std::fread(riff, 1, sizeof riff, _file) != sizeof riff) return false;
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;
    // The stored size leaves out the first 8 bytes: a 1044-byte file holds 1036. The 64-bit sum
    // cannot overflow, and bytes after this end are ignored.
    const uint64_t riffEnd = 8 + uint64_t{U32(riff + 4)};
    if (riffEnd > fileBytes) return false;

    uint64_t at = sizeof riff;
    bool haveFormat = false;
    uint16_t tag = 0, bits = 0;
    uint32_t rate = 0, byteRate = 0;
    // Room for a whole chunk header is needed, which also keeps riffEnd - at below from going
    // negative.
    while (at + 8 <= riffEnd) {
        uint8_t chunk[8];
        if (std::fread(chunk, 1, sizeof chunk, _file) != sizeof chunk) return false;
        at += sizeof chunk;
        const uint64_t size = U32(chunk + 4);
        if (size > riffEnd - at) return false;
        if (std::memcmp(chunk, "data", 4) == 0) {
            // Samples cannot be interpreted before their format is known. Breaking out leaves the
            // file at the first sample, where ReadPart continues.
            if (!haveFormat) return false;
            _dataBytes = size;
            break;
        }
        // Padding after an odd chunk is a place where readers differ; such files take the whole read.
        if (size % 2 != 0) return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t format[40];
            // The upper limit keeps the read inside the buffer; the fields used below take the
            // first 16 bytes.
            if (haveFormat || size < 16 || size > sizeof format) return false;
            if (std::fread(format, 1, size, _file) != size) return false;
            tag = U16(format);
            _channels = U16(format + 2);
            rate = U32(format + 4);
            byteRate = U32(format + 8);
            _blockAlign = U16(format + 12);
            bits = U16(format + 14);
            haveFormat = true;
        } else if (std::fseek(_file, static_cast<long>(size), SEEK_CUR) != 0) {
            return false;
        }
        at += size;
    }
    if (!haveFormat || _dataBytes == 0) return false;

    if (tag == kPcm && bits == 8)
        _format = AUDIO_U8;
    else if (tag == kPcm && bits == 16)
        _format = AUDIO_S16LSB;
    else if (tag == kPcm && bits == 32)
        _format = AUDIO_S32LSB;
    else if (tag == kIeeeFloat && bits == 32)
        _format = AUDIO_F32LSB;
    else
        return false;
    // Only the plain, self-consistent layout; the rest is the whole read's to judge.
    if (_channels < 1 || _channels > 8 || rate < 8000 || rate > 192000) return false;
    // For 16-bit stereo at 48000 Hz the block must be 4 bytes and the byte rate 192000.
    if (_blockAlign != _channels * bits / 8 || byteRate != rate * static_cast<uint32_t>(_blockAlign))
        return false;
    // With whole blocks only, the parts add up exactly to the data size.
    if (_dataBytes % static_cast<uint64_t>(_blockAlign) != 0) return false;
    _frequency = static_cast<int>(rate);

    // 16-bit samples are kept as they are when the host's byte order matches the file; otherwise
    // they go through the float path. Reserving the full size spares the parts from reallocating.
    if (_format == AUDIO_S16SYS)
        _int16.reserve(static_cast<size_t>(_dataBytes / sizeof(int16_t)));
    else
        _float.reserve(static_cast<size_t>(_dataBytes / (bits / 8)));
    return true;
}

bool WavReader::ReadPart(size_t byteBudget) {
    const uint64_t block = static_cast<uint64_t>(_blockAlign);
    uint64_t part = std::min<uint64_t>(std::max<uint64_t>(byteBudget, block), kLargestPart);
    // With 4-byte blocks a budget of 1001 reads 1000 bytes, or 600 if that is all that remains. A
    // budget of 0 was raised to one block, so each call makes progress.
    part = std::min(part - part % block, _dataBytes - _readBytes);
    if (_format == AUDIO_S16SYS) {
        const size_t at = _int16.size();
        _int16.resize(at + static_cast<size_t>(part / sizeof(int16_t)));
        if (std::fread(_int16.data() + at, 1, static_cast<size_t>(part), _file) != part) {
            Fail("the file ends inside its samples");
            return true;
        }
    } else {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, _format, static_cast<Uint8>(_channels), _frequency, AUDIO_F32SYS,
                              static_cast<Uint8>(_channels), _frequency) < 0) {
            Fail(std::string("unsupported sample format (") + SDL_GetError() + ")");
            return true;
        }
        // SDL converts in place, so the buffer must also hold the samples at their largest.
        _work.resize(static_cast<size_t>(part) * static_cast<size_t>(std::max(1, cvt.len_mult)));
        if (std::fread(_work.data(), 1, static_cast<size_t>(part), _file) != part) {
            Fail("the file ends inside its samples");
            return true;
        }
        cvt.buf = _work.data();
        cvt.len = static_cast<int>(part);
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            Fail(std::string("conversion failed (") + SDL_GetError() + ")");
            return true;
        }
        // 1000 bytes of 8-bit samples become 4000 bytes, which is 1000 floats. Data that needs no
        // conversion is float already.
        const size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : static_cast<size_t>(part);
        const size_t at = _float.size();
        _float.resize(at + outBytes / sizeof(float));
        if (_float.size() > at)
            std::memcpy(_float.data() + at, _work.data(), (_float.size() - at) * sizeof(float));
    }
    _readBytes += part;
    // False asks for another call; the file position and both buffers carry over to it.
    if (_readBytes < _dataBytes) return false;
    if (_format == AUDIO_S16SYS)
        Finish(AudioClip::FromInt16(std::move(_name), std::move(_int16), _channels, _frequency));
    else
        Finish(AudioClip::FromFloat(std::move(_name), std::move(_float), _channels, _frequency));
    return true;
}

// Callers return true afterwards, since a failed read is finished as well.
void WavReader::Fail(const std::string& why) {
    Log::Error("AudioClip " + _name + ": " + why);
    Finish(nullptr);
}

void WavReader::Finish(std::shared_ptr<AudioClip> clip) {
    if (_file) {
        std::fclose(_file);
        _file = nullptr;
    }
    _int16 = {};
    _float = {};
    _work = {};
    // With _keep set, the result may be a clip kept earlier for this path instead of the one just
    // read.
    _clip = _keep ? AudioClip::Keep(_path, std::move(clip)) : std::move(clip);
    _state = State::Done;
}

}  // namespace engine
