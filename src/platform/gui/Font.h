#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Types.h"

namespace gui {

// The game's one font (a CJK subset that also covers Latin): the file read once, one face per
// style (bold or not, an outline width) sized as it is asked for.
class Fonts {
public:
    static constexpr const char* File = "fonts/NotoSansCJKsc-Game.otf";
    // The font at `pixelSize`, bold or not, with an outline of `outline` pixels; null (logged
    // once) when the font file cannot be opened. The face is that style's: it keeps this size
    // until the next Get of the same style at another size, so use it before asking again.
    static TTF_Font* Get(int pixelSize, bool bold = false, int outline = 0);
    // How many faces have been opened since the start (one per style in use).
    static int OpenedFaces();
    // Whether the font has a glyph for the code point.
    static bool HasGlyph(char32_t codePoint);
    // Closes every opened font (tests, shutdown).
    static void CloseAll();
};

// A stretch of text with one look.
struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    std::string link;  // the target of a link run; empty otherwise
};

// Text laid out into lines at one pixel size; positions in pixels.
struct TextLayout {
    struct Segment {
        std::string text;
        Color color;
        bool bold = false;
        std::string link;
        float x = 0, width = 0;
    };
    struct Line {
        std::vector<Segment> segments;
        float y = 0, width = 0, height = 0;
    };
    std::vector<Line> lines;
    float width = 0, height = 0;
};

struct TextStyle {
    int pixelSize = 24;
    float lineSpacing = 0;              // extra pixels between lines
    float wrapWidth = 0;                // 0: no wrapping
    int outline = 0;                    // outline pixels
    AlignType align = AlignType::Left;  // of each line within the widest one
};

// Lays runs out into lines, wrapping at `wrapWidth` where the Unicode line-breaking rules allow
// (between words of Latin text, between Chinese characters, never before closing or after
// opening punctuation) and at line feeds.
TextLayout LayoutText(const std::vector<TextRun>& runs, const TextStyle& style);
// Renders a layout into a new surface (the caller frees it); null for empty text. Each call
// counts as one rendered text.
SDL_Surface* RenderText(const TextLayout& layout, const TextStyle& style, Color outlineColor);
// How many texts have been rendered since the start; a frame that changes nothing adds none.
long RenderedTextCount();

// The code points of a UTF-8 text; invalid bytes (over-long forms, surrogates, beyond U+10FFFF,
// cut or stray sequences) are skipped.
std::vector<char32_t> DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace gui
