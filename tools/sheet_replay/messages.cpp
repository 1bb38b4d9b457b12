// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages.h"

#include "utf8.h"

#include <cstdint>

namespace scenario {
namespace {

using text_formats::utf8_code_point;
using text_formats::utf8_sequence_length;

// Characters of more than one byte that print nothing of their own but end the line or
// turn the order of what follows.
bool shows_as_itself(std::uint32_t code_point)
{
    const bool c1_control = code_point >= 0x80 && code_point <= 0x9F;
    const bool separator = code_point == 0x2028 || code_point == 0x2029;
    const bool bidirectional_format = code_point == 0x061C || code_point == 0x200E ||
                                      code_point == 0x200F ||
                                      (code_point >= 0x202A && code_point <= 0x202E) ||
                                      (code_point >= 0x2066 && code_point <= 0x2069);
    return !c1_control && !separator && !bidirectional_format;
}

void append_escaped(std::string& shown, std::string_view bytes)
{
    constexpr std::string_view hex = "0123456789abcdef";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        shown += "\\x";
        shown += hex[byte >> 4U];
        shown += hex[byte & 0xFU];
    }
}

}  // namespace

std::string printable(std::string_view bytes)
{
    std::string shown;
    shown.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const char c = bytes[at];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            append_escaped(shown, bytes.substr(at, 1));
        } else if (byte < 0x80) {
            shown += c;
        } else {
            // A byte that begins no well-formed sequence is shown alone; the bytes after
            // it are looked at afresh, so one stray byte hides no character behind it.
            const std::size_t length = utf8_sequence_length(bytes, at);
            const std::string_view sequence = bytes.substr(at, length == 0 ? 1 : length);
            if (length != 0 && shows_as_itself(utf8_code_point(bytes, at, length))) {
                shown += sequence;
            } else {
                append_escaped(shown, sequence);
            }
            at += sequence.size();
            continue;
        }
        ++at;
    }
    return shown;
}

std::string program_message(std::string_view what)
{
    return "sheet_replay: " + printable(what) + "\n";
}

std::string line_message(std::string_view source, std::size_t line, std::string_view what)
{
    return program_message(std::string(source) + ": line " + std::to_string(line) + ": " +
                           std::string(what));
}

}  // namespace scenario
