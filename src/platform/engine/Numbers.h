#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "platform/engine/FloatChars.h"

namespace engine {

// The one conversion of a number written as text (a script line, a command-line option, a line
// of a text file): the whole text must be the number, in decimal, within the range of `T`, and
// finite. Anything else (an empty text, a sign of '+', spaces, digits beyond the type's range,
// "inf", "nan", a fraction for a whole type) gives nothing; it never throws and never wraps.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if (text.empty()) return std::nullopt;
    T value{};
    const char* begin = text.data();
    const char* end = begin + text.size();
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>) {
        result = FloatFromChars(begin, end, value);
    } else {
        result = std::from_chars(begin, end, value, 10);
    }
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

}  // namespace engine
