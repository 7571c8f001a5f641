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
#else
bool IsOpeningMark(char32_t cp) {
    return cp == '(' || cp == '[' || cp == '{' || cp == 0x3008 || cp == 0x300A || cp == 0x300C ||
           cp == 0x300E || cp == 0x3010 || cp == 0xFF08;
}

// Without the library (the browser build): the part of the rules the game's texts need. A break
// after a space or a line feed, and between two wide characters, never before a closing mark
// nor after an opening one.
void MarkBreaks(const std::vector<char32_t>& text, std::vector<LineBreak>& breaks) {
    auto wide = [](char32_t cp) { return cp >= 0x2E80; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t cp = text[i];
        const char32_t next = i + 1 < text.size() ? text[i + 1] : 0;
        if (cp == '\n' || next == 0) {
            breaks[i] = LineBreak::Must;
        } else if (IsOpeningMark(cp) || IsClosingMark(next) || next == ' ') {
            breaks[i] = LineBreak::Never;
        } else {
            breaks[i] = cp == ' ' || (wide(cp) || wide(next)) ? LineBreak::Allow : LineBreak::Never;
        }
    }
}
#endif

}  // namespace

void FindLineBreaks(const std::vector<char32_t>& text, std::vector<LineBreak>& breaks) {
    breaks.resize(text.size());
    if (!text.empty()) MarkBreaks(text, breaks);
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
