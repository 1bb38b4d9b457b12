// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Well-formed UTF-8 (RFC 3629): what a JSON text must be, and what the replayer's
// messages show as it stands.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace text_formats {

// The length of the well-formed UTF-8 sequence of two to four bytes at text[at], or 0:
// no overlong forms, no encoded surrogates and nothing beyond U+10FFFF.
[[nodiscard]] inline std::size_t utf8_sequence_length(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    };
    const auto continuation = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    const unsigned lead = byte(at);
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continuation(at + 1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(at + 1, low, high) && continuation(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(at + 1, low, high) && continuation(at + 2) && continuation(at + 3) ? 4
                                                                                               : 0;
    }
    return 0;
}

// The code point of the well-formed sequence of `length` bytes (2 to 4) at text[at].
[[nodiscard]] inline std::uint32_t utf8_code_point(std::string_view text, std::size_t at,
                                                   std::size_t length)
{
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + i]));
    };
    // The lead byte keeps 5, 4 or 3 bits of the code point; each continuation 6.
    std::uint32_t code_point = byte(0) & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        code_point = (code_point << 6) | (byte(i) & 0x3Fu);
    }
    return code_point;
}

}  // namespace text_formats
