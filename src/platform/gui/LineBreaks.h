#pragma once

#include <vector>

namespace gui {

// Where a line may end, by the Unicode line-breaking rules (UAX #14, through libunibreak): never
// before closing punctuation ("，", "。", "）", "!"), never after opening punctuation ("（",
// "“"), between words of Latin text at their spaces, between any two Chinese characters.
enum class LineBreak : char {
    Must,   // the line ends here (after a line feed, and at the end of the text)
    Allow,  // the line may end here
    Never,  // the two characters stay on one line
};

// `breaks[i]` tells whether a line may end after `text[i]`; `breaks` is resized to fit, so that a
// caller's buffer is reused from call to call.
void FindLineBreaks(const std::vector<char32_t>& text, std::vector<LineBreak>& breaks);

// The same answer by the part of the rules the game's texts need, without the library: a break
// after a space or a line feed and next to a wide character, never before a closing mark nor
// after an opening one. FindLineBreaks uses it where libunibreak is absent (the browser build).
void FindBasicLineBreaks(const std::vector<char32_t>& text, std::vector<LineBreak>& breaks);

// Punctuation that closes or ends something ("!", ")", "，", "。", "）"): kept off the start of
// a line, also where a word wider than the line has to be cut inside.
bool IsClosingMark(char32_t cp);

}  // namespace gui
