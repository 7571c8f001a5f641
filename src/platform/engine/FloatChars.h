#pragma once

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace engine {

// std::from_chars for a floating-point number in the general format (no '+', no spaces, no
// hexadecimal). A standard library without floating-point <charconv> (the browser build's
// libc++) gets the same answers for every finite decimal number through the C library's
// reader (the program keeps the "C" locale); "inf" and "nan" are refused there.
template <class T>
std::from_chars_result FloatFromChars(const char* begin, const char* end, T& value) {
    static_assert(std::is_floating_point_v<T>);
#if defined(__cpp_lib_to_chars)
    return std::from_chars(begin, end, value, std::chars_format::general);
#else
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const char* p = begin;
    if (p != end && *p == '-') ++p;
    bool digits = false;
    while (p != end && digit(*p))
        ++p, digits = true;
    if (p != end && *p == '.') {
        ++p;
        while (p != end && digit(*p))
            ++p, digits = true;
    }
    if (!digits) return {begin, std::errc::invalid_argument};
    if (p != end && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e != end && (*e == '+' || *e == '-')) ++e;
        if (e != end && digit(*e)) {
            p = e;
            while (p != end && digit(*p))
                ++p;
        }
    }
    const std::string number(begin, p);
    errno = 0;
    T read;
    if constexpr (std::is_same_v<T, float>) {
        read = std::strtof(number.c_str(), nullptr);
    } else if constexpr (std::is_same_v<T, double>) {
        read = std::strtod(number.c_str(), nullptr);
    } else {
        read = std::strtold(number.c_str(), nullptr);
    }
    if (errno == ERANGE) return {p, std::errc::result_out_of_range};
    value = read;
    return {p, std::errc()};
#endif
}

// The shortest decimal text that reads back as `value` (std::to_chars where there is one).
inline std::string ShortestFloatText(float value) {
    char text[32];
#if defined(__cpp_lib_to_chars)
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
#else
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
#endif
}

}  // namespace engine
