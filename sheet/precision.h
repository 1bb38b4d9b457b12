// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Results of calculation steps. A step fails when its result leaves the range of its
// precision; the failure is an empty optional, and the row that ran the step decides
// what to write.

#include <cmath>
#include <optional>

namespace sheet {

// A double result, empty when it is not finite.
[[nodiscard]] inline std::optional<double> finite(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// A single-precision result, empty when it is not finite.
[[nodiscard]] inline std::optional<float> finite(float value)
{
    return std::isfinite(value) ? std::optional<float>(value) : std::nullopt;
}

// A double stored into single precision, rounded to nearest with ties to even. Empty
// when the double is not finite or rounds to infinity: from half an ulp above the
// largest single on (the tie goes to the even neighbour, which is infinity).
[[nodiscard]] inline std::optional<float> to_single(double value)
{
    constexpr double rounds_to_infinity = 0x1.ffffffp127;
    if (!std::isfinite(value) || std::fabs(value) >= rounds_to_infinity) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

}  // namespace sheet
