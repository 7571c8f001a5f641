#include "platform/gui/LineBreaks.h"

#include <mutex>

#ifdef CAVE_HAVE_UNIBREAK
#include <linebreak.h>
#endif

namespace gui {
namespace {

#ifdef CAVE_HAVE_UNIBREAK
// libunibreak: the whole of UAX #14.
void MarkBreaks(const std::vector<char32_t>& text, std::vector<LineBreak>& breaks) {
    static std::once_flag tablesReady;
    std::call_once(tablesReady, init_linebreak);  // the library's language tables, once
    thread_local std::vector<char> marks;
    marks.resize(text.size());
    static_assert(sizeof(char32_t) == sizeof(utf32_t));
    // The game's texts are Chinese (with Latin words and numbers among them).
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text.data()), text.size(), "zh", marks.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
        breaks[i] = marks[i] == LINEBREAK_MUSTBREAK    ? LineBreak::Must
                    : marks[i] == LINEBREAK_ALLOWBREAK ? LineBreak::Allow
                                                       : LineBreak::Never;
    }
}
#endif

bool IsOpeningMark(char32_t cp) {
    return cp == '(' || cp == '[' || cp == '{' || cp == 0x2018 || cp == 0x201C || cp == 0x3008 ||
           cp == 0x300A || cp == 0x300C || cp == 0x300E || cp == 0x3010 || cp == 0xFF08;
}

bool IsWide(char32_t cp) {
    return cp >= 0x2E80;
}
bool IsAsciiLetterOrDigit(char32_t cp) {
    return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
}

// What a line never starts with: closing marks, the closing quotes of Chinese text ("”", "’"),
// an ellipsis, a slash or a hyphen (which end the word before them), a space and a line feed
// (the break comes after them).
bool NeverBefore(char32_t cp) {
    return IsClosingMark(cp) || cp == 0x2019 || cp == 0x201D || cp == 0x2026 || cp == '/' || cp == '-' ||
           cp == '\n' || cp == ' ';
}

// Straight quotes open or close: they hold on to both neighbours, but for a space before them.
bool IsStraightQuote(char32_t cp) {
    return cp == '\'' || cp == '"';
}

LineBreak BasicBreakBetween(char32_t cp, char32_t next) {
    if (NeverBefore(next) || IsOpeningMark(cp) || IsStraightQuote(cp)) return LineBreak::Never;
    if (cp == ' ') return LineBreak::Allow;
    if (IsStraightQuote(next)) return LineBreak::Never;
    // Between Chinese characters and next to one; but a Latin word keeps the "（" that follows it.
    if (IsWide(cp) || IsWide(next))
        return IsAsciiLetterOrDigit(cp) && IsOpeningMark(next) ? LineBreak::Never : LineBreak::Allow;
    // "value/target", "left-hand": a word may end after its slash or hyphen, a number may not.
    if ((cp == '/' || cp == '-') && !(next >= '0' && next <= '9')) return LineBreak::Allow;
    return LineBreak::Never;
}

}  // namespace

void FindBasicLineBreaks(const std::vector<char32_t>& text, std::vector<LineBreak>& breaks) {
    breaks.resize(text.size());
    bool leadingSpaces = true;  // spaces that open the text stay with its first word
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t cp = text[i];
        leadingSpaces = leadingSpaces && cp == ' ';
        if (cp == '\n' || i + 1 == text.size()) {
            breaks[i] = LineBreak::Must;
        } else {
            breaks[i] = leadingSpaces ? LineBreak::Never : BasicBreakBetween(cp, text[i + 1]);
        }
    }
}

void FindLineBreaks(const std::vector<char32_t>& text, std::vector<LineBreak>& breaks) {
#ifdef CAVE_HAVE_UNIBREAK
    breaks.resize(text.size());
    if (!text.empty()) MarkBreaks(text, breaks);
#else
    FindBasicLineBreaks(text, breaks);
#endif
}

bool IsClosingMark(char32_t cp) {
    if (cp < 0x80)
        return cp == '!' || cp == '?' || cp == ',' || cp == '.' || cp == ':' || cp == ';' || cp == ')' ||
               cp == ']' || cp == '}' || cp == '%';
    return (cp >= 0x3001 && cp <= 0x3002) || cp == 0x3009 || cp == 0x300B || cp == 0x300D || cp == 0x300F ||
           cp == 0x3011 || cp == 0xFF01 || cp == 0xFF09 || cp == 0xFF0C || cp == 0xFF0E || cp == 0xFF1A ||
           cp == 0xFF1B || cp == 0xFF1F;
}

}  // namespace gui
