/*
 * Writes and reads a byte stream that wraps one string in a header, a string record and an end
 * marker. Encode is EncodeInto with a fresh buffer; Decode walks the same fields in the same order
 * through a Reader, whose position moves forward only, and gives up at the first mismatch with a
 * reason. Integers are little-endian, and the string is preceded by its length in bytes.
 */
#include "userdata/BinaryStringStream.h"

#include <cstdint>
#include <limits>

namespace Helpers::User {
namespace {

constexpr uint8_t kSerializedStreamHeader = 0x00;
constexpr uint8_t kBinaryObjectString = 0x06;
constexpr uint8_t kMessageEnd = 0x0B;

// Lowest byte first, whatever the machine's own order. The unsigned cast gives the shifts defined
// bits for negatives: -1 becomes four FF bytes.
void PutInt32(std::string& out, int32_t value) {
    auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}
    bool Byte(uint8_t& out) {
        if (_at >= _bytes.size()) return false;
        out = static_cast<uint8_t>(_bytes[_at++]);
        return true;
    }
    bool Int32(int32_t& out) {
        // _at never passes the size, so this subtraction cannot wrap round; adding to _at instead
        // could overflow for a large count in Take.
        if (_bytes.size() - _at < 4) return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(static_cast<uint8_t>(_bytes[_at + i])) << (8 * i);
        _at += 4;
        out = static_cast<int32_t>(u);
        return true;
    }
    /// 7-bit groups, lowest first; at most five bytes and no more than a positive int32.
    bool Length(uint32_t& out) {
        // Five groups carry 35 bits, more than 32, so the sum is kept in 64 bits and checked
        // before it is narrowed.
        uint64_t value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            uint8_t b = 0;
            if (!Byte(b)) return false;
            value |= static_cast<uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) {
                if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
                out = static_cast<uint32_t>(value);
                return true;
            }
        }
        // The fifth byte still announced another one.
        return false;
    }
    bool Take(size_t n, std::string& out) {
        if (_bytes.size() - _at < n) return false;
        out.assign(_bytes.substr(_at, n));
        _at += n;
        return true;
    }
    bool AtEnd() const { return _at == _bytes.size(); }

private:
    std::string_view _bytes;
    size_t _at = 0;
};

std::optional<std::string> Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::string BinaryStringStream::Encode(std::string_view text) {
    std::string out;
    EncodeInto(text, out);
    return out;
}

void BinaryStringStream::EncodeInto(std::string_view text, std::string& out) {
    out.clear();
    // The fixed fields and the longest length prefix come to 28 bytes, so 32 spare bytes avoid a
    // second allocation.
    out.reserve(text.size() + 32);
    out.push_back(static_cast<char>(kSerializedStreamHeader));
    PutInt32(out, 1);   // root object id
    PutInt32(out, -1);  // header id
    PutInt32(out, 1);   // major version
    PutInt32(out, 0);   // minor version
    out.push_back(static_cast<char>(kBinaryObjectString));
    PutInt32(out, 1);  // object id
    auto length = static_cast<uint32_t>(text.size());
    // Seven bits at a time, the high bit set while more follow: 300 is written as AC 02. The loop
    // body runs once even for empty text, which still needs its zero length byte.
    do {
        uint8_t group = length & 0x7F;
        length >>= 7;
        out.push_back(static_cast<char>(length ? group | 0x80 : group));
    } while (length);
    out.append(text);
    out.push_back(static_cast<char>(kMessageEnd));
}

std::optional<std::string> BinaryStringStream::Decode(std::string_view bytes, std::string* error) {
    Reader r(bytes);
    uint8_t type = 0;
    int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    if (!r.Byte(type) || type != kSerializedStreamHeader) return Fail(error, "no stream header");
    if (!r.Int32(rootId) || !r.Int32(headerId) || !r.Int32(major) || !r.Int32(minor))
        return Fail(error, "the stream header is cut short");
    // The header id is read to step over it but is not checked.
    if (major != 1 || minor != 0) return Fail(error, "unknown stream version");
    if (!r.Byte(type)) return Fail(error, "the stream ends after its header");
    if (type != kBinaryObjectString) return Fail(error, "the root object is not a string");
    int32_t objectId = 0;
    uint32_t length = 0;
    std::string text;
    if (!r.Int32(objectId) || !r.Length(length) || !r.Take(length, text))
        return Fail(error, "the string record is cut short");
    // Encode writes 1 for both ids; other positive values pass as long as they agree.
    if (objectId != rootId || objectId <= 0) return Fail(error, "the string is not the root object");
    if (!r.Byte(type) || type != kMessageEnd) return Fail(error, "no end record after the string");
    if (!r.AtEnd()) return Fail(error, "bytes follow the end record");
    return text;
}

}  // namespace Helpers::User
