// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The few standard library functions the engine and the replayer need that an older
// standard library still lacks: bit_cast, and the floating-point to_chars and
// from_chars. Each is the standard one wherever the library has it, chosen by the
// library's own feature test; only a library without it (the libc++ 13 of the web
// edition's compiler) gets the substitute beside it in library_gaps.cpp, which gives the
// same result for every input this program passes it. Integer to_chars and from_chars
// are in every library the program builds with, and are called from std directly.

#include <charconv>
#include <type_traits>
#include <version>

#if defined(__cpp_lib_bit_cast) && __cpp_lib_bit_cast >= 201806L
#include <bit>
#endif

namespace library_gaps {

#if defined(__cpp_lib_bit_cast) && __cpp_lib_bit_cast >= 201806L
using std::bit_cast;
#else
// The compiler's own built-in, which std::bit_cast is made of in the libraries that have
// it; GCC and Clang both have it.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
#endif

// to_chars(first, last, value, std::chars_format::general, precision): the value as C's
// printf writes it with %.{precision}g in the C locale.
// from_chars(first, last, value) for a double in the general format: a number in
// decimal (digits with at most one point, an optional exponent) or infinity or NaN,
// with an optional minus sign. A number beyond the double range, or one that is not
// zero but nearer to zero than to the smallest subnormal, is result_out_of_range and
// leaves value as it was; one that lies among the subnormals is read as the nearest.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
inline std::to_chars_result to_chars_general(char* first, char* last, double value, int precision)
{
    return std::to_chars(first, last, value, std::chars_format::general, precision);
}

inline std::from_chars_result from_chars(const char* first, const char* last, double& value)
{
    return std::from_chars(first, last, value);
}
#else
std::to_chars_result to_chars_general(char* first, char* last, double value, int precision);
std::from_chars_result from_chars(const char* first, const char* last, double& value);
#endif

}  // namespace library_gaps
