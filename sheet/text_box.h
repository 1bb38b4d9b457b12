// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library_gaps.h"
#include "number_rules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sheet {

// One cell or input: its text, and the two readings of that text, each made at most
// once per text. Within one cascade the fills read the same unchanged cells over and
// over; a reading is forgotten the moment its text changes, so it is always the
// reading of the text as it stands.
class TextBox {
public:
    TextBox() = default;
    explicit TextBox(std::string_view text) : text_(text) {}

    [[nodiscard]] const std::string& text() const { return text_; }

    // False, and nothing changes, when the box already holds this text.
    bool assign(std::string_view text)
    {
        if (text_ == text) {
            return false;
        }
        text_.assign(text);
        lenient_.reset();
        strict_.reset();
        written_.reset();
        return true;
    }

    // assign(format_plain(value)). The box remembers which number its text was written
    // from, so writing the same number again costs no formatting: the nested passes of
    // a fill write the same numbers over and over.
    bool assign_number(double value) { return assign_formatted(value, false); }
    bool assign_number(float value) { return assign_formatted(value, true); }

    [[nodiscard]] std::optional<double> lenient() const
    {
        if (!lenient_) {
            lenient_ = sheet::read_lenient(text_);
        }
        return *lenient_;
    }

    [[nodiscard]] std::optional<double> strict() const
    {
        if (!strict_) {
            strict_ = sheet::read_strict(text_);
        }
        return *strict_;
    }

private:
    // The number a text was written from; a single is held widened, which is exact.
    struct WrittenNumber {
        std::uint64_t bits;
        bool single;
    };

    bool assign_formatted(double value, bool single)
    {
        const WrittenNumber number{library_gaps::bit_cast<std::uint64_t>(value), single};
        if (written_ && written_->bits == number.bits && written_->single == single) {
            return false;
        }
        const bool changed =
            assign(single ? format_plain(static_cast<float>(value)) : format_plain(value));
        written_ = number;
        return changed;
    }

    std::string text_;
    mutable std::optional<std::optional<double>> lenient_;
    mutable std::optional<std::optional<double>> strict_;
    std::optional<WrittenNumber> written_;
};

}  // namespace sheet
