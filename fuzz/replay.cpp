// The replay file: any bytes are read or refused with a reason, never a crash or an allocation
// the file's size does not pay for; a file that reads is written back byte for byte.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "app/replay/ReplayChecksum.h"
#include "app/replay/ReplayFile.h"

using Game::App::ReplayFile;

namespace {

constexpr size_t kHeader = 28;  // magic, format, body length, body checksum

void Check(std::string_view bytes) {
    auto parsed = ReplayFile::Parse(bytes);
    if (!parsed.File) {
        FUZZ_CHECK(parsed.Error != ReplayFile::Problem::None);
        FUZZ_CHECK(!parsed.Message.empty());
        return;
    }
    FUZZ_CHECK(parsed.Error == ReplayFile::Problem::None);
    FUZZ_CHECK(parsed.File->Serialize() == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    // A mutated body almost never keeps its checksum; seal it again so the field checks behind
    // the checksum are reached too.
    if (size < kHeader) return 0;
    std::string sealed(bytes);
    const std::string_view body = std::string_view(sealed).substr(kHeader);
    const uint64_t length = body.size(), sum = Game::App::ReplayChecksum(body);
    for (int i = 0; i < 8; ++i) {
        sealed[12 + i] = static_cast<char>(length >> (8 * i));
        sealed[20 + i] = static_cast<char>(sum >> (8 * i));
    }
    Check(sealed);
    return 0;
}
