/*
 * Both directions share the table kHigh: decoding indexes it by byte and encoding searches it by
 * code point, so a byte decoded and encoded again comes back the same.
 */
#include "platform/core/windows1252.h"

#include "platform/core/unicode.h"

#include <array>
#include <cstdint>

namespace vendrel {
namespace {

// Code points of the bytes 0x80..0x9F; the other bytes are their own code point.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 byte of a code point, or '?' when it has none.
char EncodeCodePoint(char32_t cp) {
    // 0x80..0x9F must go through the table: U+0081 is found there, but U+0080 is not and becomes
    // '?'.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    for (size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == cp) {
            // U+2122 sits at index 25, which gives byte 0x99.
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

} // namespace

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, 0xE9 would be negative without this cast and miss its code point.
        const auto b = static_cast<uint8_t>(c);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char32_t{b});
    }
    return out;
}

std::string Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // No step here: NextUtf8CodePoint moves i past what it read.
    for (size_t i = 0; i < utf8.size();) {
        out.push_back(EncodeCodePoint(NextUtf8CodePoint(utf8, i)));
    }
    return out;
}

std::string AsWindows1252Keeps(std::string_view utf8) {
    return Windows1252ToUtf8(Utf8ToWindows1252(utf8));
}

} // namespace vendrel
