#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Helpers::User {

/// The save file's container: a binary serialization stream whose root object is one string
/// (header record, string record, end record), readable by the .NET binary formatter.
class BinaryStringStream {
public:
    /// The three records around `text` (taken as UTF-8).
    static std::string Encode(std::string_view text);
    /// The same bytes into `out`, replacing what it held and keeping its room.
    static void EncodeInto(std::string_view text, std::string& out);
    /// The root string, or nothing (and `error` set) for any other form, a stream that ends
    /// early, or bytes after the end record.
    static std::optional<std::string> Decode(std::string_view bytes, std::string* error = nullptr);
};

}  // namespace Helpers::User
