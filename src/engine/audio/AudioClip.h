#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Interleaved PCM kept in memory, as 32-bit float or 16-bit integers (half the size, for music).
/// Immutable once made, so the mixing thread can read it while the game holds it.
class AudioClip {
public:
    /// Null (logged) when channels is not 1..8, the frequency is not positive or the data is ragged.
    static std::shared_ptr<AudioClip> FromFloat(std::string name, std::vector<float> interleaved,
                                                int channels, int frequency);
    static std::shared_ptr<AudioClip> FromInt16(std::string name, std::vector<int16_t> interleaved,
                                                int channels, int frequency);
    /// Any WAV SDL reads (8/16/32-bit integer or float PCM); null and a logged error otherwise.
    /// A file kept by `Keep` is read once and shared from then on.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
    /// Reads a file now and keeps the clip for the run, so a scene that is built again (or built
    /// after a wait this read could overlap) takes it without touching the disk. Null if unreadable.
    static std::shared_ptr<AudioClip> Keep(const std::string& path);
    /// Keeps a clip read another way (in parts) as `Keep(path)` would; a clip kept first wins.
    static std::shared_ptr<AudioClip> Keep(const std::string& path, std::shared_ptr<AudioClip> clip);
    /// The clip kept for `path`, or null.
    static std::shared_ptr<AudioClip> Kept(const std::string& path);
    /// The name a clip read from `path` takes: the file's name without its extension.
    static std::string NameFromPath(const std::string& path);
    static std::shared_ptr<AudioClip> LoadWavFromMemory(std::string name, const void* data, size_t size);
    /// Writes 16-bit PCM WAV crash-safely (asset tools).
    bool SaveWav(const std::string& path) const;

    const std::string& name() const { return _name; }
    int channels() const { return _channels; }
    int frequency() const { return _frequency; }
    /// Sample frames (one value per channel each).
    int64_t samples() const { return _frames; }
    /// Seconds.
    float length() const { return static_cast<float>(static_cast<double>(_frames) / _frequency); }
    bool isInt16() const { return !_int16.empty() || _float.empty(); }
    /// One value in −1..1; 0 outside the clip.
    float Sample(int64_t frame, int channel) const;

    const float* floatData() const { return _float.data(); }
    const int16_t* int16Data() const { return _int16.data(); }

private:
    friend class WavReader;
    AudioClip() = default;
    /// The file read in one go and handed to SDL's reader, for any layout the part reader leaves.
    static std::shared_ptr<AudioClip> ReadWhole(const std::string& path);
    static bool Valid(const std::string& name, size_t count, int channels, int frequency);

    std::string _name;
    int _channels = 1;
    int _frequency = 48000;
    int64_t _frames = 0;
    std::vector<float> _float;
    std::vector<int16_t> _int16;
};

}  // namespace engine
