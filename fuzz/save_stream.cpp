// The binary stream around the player record: any bytes decode or are refused, and whatever
// decodes encodes back to a stream that decodes to the same text.
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "userdata/BinaryStringStream.h"

using Helpers::User::BinaryStringStream;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto text = BinaryStringStream::Decode(bytes, &why);
    if (!text) {
        FUZZ_CHECK(!why.empty());
        return 0;
    }
    auto again = BinaryStringStream::Decode(BinaryStringStream::Encode(*text));
    FUZZ_CHECK(again && *again == *text);
    return 0;
}
