// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// JSON string literals (RFC 8259): the form in which scenario files hold texts, and in
// which the web page receives the form's captions from the engine.

#include <cstddef>
#include <string>
#include <string_view>

namespace text_formats {

struct JsonString {
    bool ok = false;
    std::string value;       // the decoded UTF-8 text, when ok
    std::size_t length = 0;  // how many characters of the input the literal took, when ok
    std::string error;       // why the literal is malformed, when not ok
};

// Reads the literal at the start of text: every escape JSON allows, surrogate pairs
// included. Raw control characters, invalid UTF-8 and lone surrogates are malformed.
[[nodiscard]] JsonString read_json_string(std::string_view text);

// Writes text as a JSON literal: \" \\ \n \r \t \b \f, any other character below U+0020
// as \u00xx, and every other byte as it stands.
[[nodiscard]] std::string write_json_string(std::string_view text);

}  // namespace text_formats
