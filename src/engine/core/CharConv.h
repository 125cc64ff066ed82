#pragma once
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {

/// std::from_chars for a double, in its plain decimal form. The web toolchain's libc++ has only
/// the integer overloads; elsewhere this is the standard call.
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    // Accept exactly what from_chars would (no leading blanks or '+', no hex, no inf/nan), then
    // let strtod convert the span it was shown.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const char* digits = p;
    while (p != last && std::isdigit(static_cast<unsigned char>(*p))) ++p;
    bool any = p != digits;
    if (p != last && *p == '.') {
        ++p;
        const char* fraction = p;
        while (p != last && std::isdigit(static_cast<unsigned char>(*p))) ++p;
        any = any || p != fraction;
    }
    if (!any) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        const char* expDigits = e;
        while (e != last && std::isdigit(static_cast<unsigned char>(*e))) ++e;
        if (e != expDigits) p = e;
    }
    std::string text(first, p);
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {p, std::errc::result_out_of_range};
    value = parsed;
    return {p, std::errc()};
#endif
}

}  // namespace engine
