// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_text.h"

#include "utf8.h"

#include <cstdint>
#include <optional>

namespace text_formats {
namespace {

std::optional<std::uint32_t> hex_digit(char c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint32_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint32_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint32_t>(c - 'A' + 10);
    }
    return std::nullopt;
}

// The four hex digits of a \u escape starting at text[at].
std::optional<std::uint32_t> hex_quad(std::string_view text, std::size_t at)
{
    // The length is checked once here, so the loop can index text freely.
    if (at + 4 > text.size()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const std::optional<std::uint32_t> digit = hex_digit(text[i]);
        if (!digit) {
            return std::nullopt;
        }
        // Each digit shifts the earlier ones up by four bits: "00e9" gives 0, 0, 14, then 14 * 16
        // + 9 = 233.
        value = value * 16 + *digit;
    }
    return value;
}

// The lead byte marks the sequence length and takes the top bits; each following byte carries six
// more. For example, 0xE9 becomes 0xC3 0xA9. Surrogates are not checked here, so the caller must
// have combined or refused them.
void append_utf8(std::string& out, std::uint32_t code_point)
{
    auto byte = [](std::uint32_t bits) { return static_cast<char>(bits); };
    if (code_point < 0x80) {
        out.push_back(byte(code_point));
    } else if (code_point < 0x800) {
        out.push_back(byte(0xC0 | (code_point >> 6)));
        out.push_back(byte(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(byte(0xE0 | (code_point >> 12)));
        out.push_back(byte(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(byte(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(byte(0xF0 | (code_point >> 18)));
        out.push_back(byte(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(byte(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(byte(0x80 | (code_point & 0x3F)));
    }
}

// Starts from a fresh result, so text decoded before the error is dropped and ok stays false.
JsonString malformed(std::string error)
{
    JsonString result;
    result.error = std::move(error);
    return result;
}

}  // namespace

JsonString read_json_string(std::string_view text)
{
    if (text.empty() || text.front() != '"') {
        return malformed("expected a text in double quotes");
    }
    JsonString result;
    std::size_t at = 1;
    while (at < text.size()) {
        // Unsigned, because with a signed char the bytes from 0x80 up would be negative and be
        // taken for control characters below.
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == '"') {
            result.ok = true;
            // Counts both quotes: for "ab" the closing quote is at index 3 and the length is 4.
            // Whatever follows is left to the caller.
            result.length = at + 1;
            return result;
        }
        if (c < 0x20) {
            return malformed("control character in a text; write it as an escape");
        }
        if (c >= 0x80) {
            const std::size_t length = utf8_sequence_length(text, at);
            if (length == 0) {
                return malformed("text is not valid UTF-8");
            }
            result.value.append(text.substr(at, length));
            at += length;
            continue;
        }
        if (c != '\\') {
            result.value.push_back(static_cast<char>(c));
            ++at;
            continue;
        }
        // A backslash at the very end yields '\0', which falls to the default case and is refused
        // before at, now past the end, is used again.
        const char escape = at + 1 < text.size() ? text[at + 1] : '\0';
        at += 2;
        switch (escape) {
        case '"': result.value.push_back('"'); break;
        case '\\': result.value.push_back('\\'); break;
        case '/': result.value.push_back('/'); break;
        case 'b': result.value.push_back('\b'); break;
        case 'f': result.value.push_back('\f'); break;
        case 'n': result.value.push_back('\n'); break;
        case 'r': result.value.push_back('\r'); break;
        case 't': result.value.push_back('\t'); break;
        case 'u': {
            const std::optional<std::uint32_t> unit = hex_quad(text, at);
            if (!unit) {
                return malformed("\\u needs four hex digits");
            }
            at += 4;
            std::uint32_t code_point = *unit;
            if (code_point >= 0xDC00 && code_point <= 0xDFFF) {
                return malformed("\\u escape is a low surrogate without a high one");
            }
            if (code_point >= 0xD800 && code_point <= 0xDBFF) {
                // The substr cannot throw: hex_quad has shown that at is no greater than
                // text.size().
                const bool has_pair = text.substr(at, 2) == "\\u";
                const std::optional<std::uint32_t> low =
                    has_pair ? hex_quad(text, at + 2) : std::nullopt;
                if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                    return malformed("\\u escape is a high surrogate without a low one");
                }
                at += 6;
                // Each surrogate gives ten bits: D83D and DE00 make 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                code_point = 0x10000 + ((code_point - 0xD800) << 10) + (*low - 0xDC00);
            }
            append_utf8(result.value, code_point);
            break;
        }
        default: return malformed("unknown escape in a text");
        }
    }
    return malformed("text has no closing double quote");
}

std::string write_json_string(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            // Without the cast, a signed char would send UTF-8 bytes into the escape branch.
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out.push_back(hex[(c >> 4) & 0xF]);
                out.push_back(hex[c & 0xF]);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace text_formats
