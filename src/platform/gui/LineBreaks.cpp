#include "platform/gui/LineBreaks.h"

#include <linebreak.h>

#include <mutex>

namespace gui {

void FindLineBreaks(const std::vector<char32_t>& text, std::vector<LineBreak>& breaks) {
    static std::once_flag tablesReady;
    std::call_once(tablesReady, init_linebreak);  // the library's language tables, once
    thread_local std::vector<char> marks;
    marks.resize(text.size());
    breaks.resize(text.size());
    if (text.empty()) return;
    static_assert(sizeof(char32_t) == sizeof(utf32_t));
    // The game's texts are Chinese (with Latin words and numbers among them).
    set_linebreaks_utf32(reinterpret_cast<const utf32_t*>(text.data()), text.size(), "zh", marks.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
        breaks[i] = marks[i] == LINEBREAK_MUSTBREAK    ? LineBreak::Must
                    : marks[i] == LINEBREAK_ALLOWBREAK ? LineBreak::Allow
                                                       : LineBreak::Never;
    }
}

}  // namespace gui
