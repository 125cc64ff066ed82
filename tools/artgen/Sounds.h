#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

constexpr int kSampleRate = 44100;

/// One clip per sound the game plays, named exactly as the sound vocabulary names it.
struct SoundClip {
    std::string name;
    int value;  // the sound's number in the game's vocabulary
    bool loop;  // loops are rendered seamless; one-shots fade in and out
    std::function<std::vector<float>()> make;
};

const std::vector<SoundClip>& SoundClips();

/// Peak-normalised to -6 dBFS, edges faded for one-shots, 16-bit.
std::vector<int16_t> Render(const SoundClip& clip);
/// 16-bit PCM mono RIFF/WAVE at kSampleRate.
bool WriteWav(const std::vector<int16_t>& samples, const std::string& path);

}  // namespace art
