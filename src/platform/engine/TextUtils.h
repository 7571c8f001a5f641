#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Case-insensitive comparisons of ASCII texts: authored asset paths may spell their folder
// ("Sprites/", "Sounds/") and extension in either case.
inline bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

inline bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// How much of a line of outside input an error message quotes.
inline constexpr std::size_t QuoteLimit = 200;

// A line of outside input as an error message quotes it: at most `limit` characters (UTF-8
// sequences count as one and are never split), then "..." when there was more; control bytes
// (a NUL among them, a tab not) written as \xNN, so that nothing the line holds can cut or break the
// message that quotes it.
inline std::string QuotedLine(std::string_view line, std::size_t limit = QuoteLimit) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    std::size_t characters = 0, i = 0;
    while (i < line.size() && characters < limit) {
        const auto byte = static_cast<unsigned char>(line[i]);
        std::size_t length = 1;
        if (byte >= 0xC0) {
            // A lead byte: take its continuation bytes with it.
            while (i + length < line.size() &&
                   (static_cast<unsigned char>(line[i + length]) & 0xC0) == 0x80 && length < 4)
                ++length;
        }
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out.append(line.substr(i, length));
        }
        i += length;
        ++characters;
    }
    if (i < line.size()) out += "...";
    return out;
}

}  // namespace engine
