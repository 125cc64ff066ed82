#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

/// Reads a WAV file a part at a time, so that a long sound loads over several frames and none of
/// them stalls. The clip is the one `AudioClip::LoadWav` makes of the file, sample for sample: plain
/// integer or float PCM is read here, and anything else (compressed, unusual or damaged files) is
/// left to that whole read, so such a file is accepted or refused just as it always was.
class WavReader {
public:
    /// `keep`: once read, the clip is kept for the run as `AudioClip::Keep` keeps one, and the kept
    /// clip is the one handed out. The file is read in the same parts even if a clip is kept
    /// already, so the frames a loading screen takes do not depend on what an earlier one left.
    explicit WavReader(std::string path, bool keep = false);
    ~WavReader();
    WavReader(const WavReader&) = delete;
    WavReader& operator=(const WavReader&) = delete;

    /// Reads up to `byteBudget` bytes of samples (at least one sample frame; the header on the
    /// first call). True once done, the clip made or refused.
    bool Read(size_t byteBudget);
    bool done() const { return _state == State::Done; }
    /// The clip once done; null if the file was refused (the reason is logged).
    const std::shared_ptr<AudioClip>& clip() const { return _clip; }

private:
    enum class State { Start, Samples, Done };
    /// Positions the file at its samples; false if the layout is one to leave to the whole read.
    bool ReadHeader(uint64_t fileBytes);
    bool ReadPart(size_t byteBudget);
    void Finish(std::shared_ptr<AudioClip> clip);
    void Fail(const std::string& why);

    std::string _path;
    std::string _name;
    bool _keep;
    State _state = State::Start;
    std::FILE* _file = nullptr;
    std::shared_ptr<AudioClip> _clip;

    int _channels = 0;
    int _frequency = 0;
    int _blockAlign = 0;
    uint16_t _format = 0;  // SDL's code for the file's sample format
    uint64_t _dataBytes = 0;
    uint64_t _readBytes = 0;
    // 16-bit samples are read straight into their place; other formats are converted to float
    // a part at a time through `_work`.
    std::vector<int16_t> _int16;
    std::vector<float> _float;
    std::vector<uint8_t> _work;
};

}  // namespace engine
