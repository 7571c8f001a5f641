#include "platform/gui/Font.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/gui/LineBreaks.h"

namespace gui {
namespace {

// The font file is read once; each style (bold or not, an outline width) is one face opened
// on those bytes and sized as it is used (TTF_SetFontSize), not a face per pixel size: opening
// a face parses the font's tables, the costliest part of a start.
struct Face {
    TTF_Font* font = nullptr;
    int pixelSize = 0;
};
struct FontCache {
    ~FontCache() { Close(); }
    void Close() {
        for (auto& [key, face] : faces)
            TTF_CloseFont(face.font);
        faces.clear();
        bytes.clear();
    }
    std::map<std::pair<bool, int>, Face> faces;
    std::vector<unsigned char> bytes;  // the font file, shared by every face
    bool failed = false;
    long rendered = 0;
    int opened = 0;
};

FontCache& Cache() {
    static FontCache cache;
    return cache;
}

bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        engine::Log::Error(std::string("gui: the text library does not start: ") + TTF_GetError());
        return false;
    }
    return true;
}

}  // namespace

namespace {

// The font file's bytes, read on first use; false (logged once) when it cannot be read.
bool ReadFontFile(FontCache& cache, const std::string& path) {
    if (!cache.bytes.empty()) return true;
    std::ifstream in(path, std::ios::binary);
    cache.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!cache.bytes.empty()) return true;
    cache.failed = true;
    engine::Log::Error("gui: cannot open the font " + path + ": the file cannot be read");
    return false;
}

// The face of a style at its first size; null (logged once) when the font cannot be opened.
TTF_Font* OpenFace(FontCache& cache, int pixelSize, bool bold, int outline) {
    const std::string path = engine::Assets::Path(Fonts::File).string();
    if (!ReadFontFile(cache, path)) return nullptr;
    SDL_RWops* data = SDL_RWFromConstMem(cache.bytes.data(), static_cast<int>(cache.bytes.size()));
    TTF_Font* font = data ? TTF_OpenFontRW(data, 1, pixelSize) : nullptr;
    if (!font) {
        cache.failed = true;
        engine::Log::Error("gui: cannot open the font " + path + ": " + TTF_GetError());
        return nullptr;
    }
    if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    ++cache.opened;
    return font;
}

}  // namespace

TTF_Font* Fonts::Get(int pixelSize, bool bold, int outline) {
    FontCache& cache = Cache();
    if (pixelSize < 1) pixelSize = 1;
    if (outline < 0) outline = 0;
    const auto key = std::make_pair(bold, outline);
    auto it = cache.faces.find(key);
    if (it == cache.faces.end()) {
        if (cache.failed || !EnsureTtf()) return nullptr;
        TTF_Font* font = OpenFace(cache, pixelSize, bold, outline);
        if (!font) return nullptr;
        it = cache.faces.emplace(key, Face{font, pixelSize}).first;
    }
    Face& face = it->second;
    if (face.pixelSize != pixelSize) {
        if (TTF_SetFontSize(face.font, pixelSize) != 0) {
            engine::Log::Error(std::string("gui: the font cannot take the size ") +
                               std::to_string(pixelSize) + ": " + TTF_GetError());
            return nullptr;
        }
        face.pixelSize = pixelSize;
    }
    return face.font;
}

int Fonts::OpenedFaces() {
    return Cache().opened;
}

bool Fonts::HasGlyph(char32_t codePoint) {
    TTF_Font* font = Get(24);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codePoint)) != 0;
}

void Fonts::CloseAll() {
    Cache().Close();
    Cache().failed = false;
}

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > text.size()) {
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = ok && (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The shortest form only ("C0 AF" is not "/"), and no UTF-16 surrogate halves or code
        // points beyond Unicode's last: such bytes are invalid, not other characters.
        constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && cp >= Least[len] && (cp < 0xD800 || cp > 0xDFFF) && cp <= 0x10FFFF;
        i += ok ? static_cast<std::size_t>(len) : 1;
        if (ok) out.push_back(cp);
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

// One glyph of a laid-out line: its code point, the run that gives its look, its advance.
struct Glyph {
    char32_t cp;
    // Points into the caller's runs, so the glyph lines must not outlive that vector.
    const TextRun* run;
    float advance;
};
using GlyphLine = std::vector<Glyph>;

float WidthOf(const GlyphLine& line) {
    float w = 0;
    for (const Glyph& g : line)
        w += g.advance;
    return w;
}

// Wraps the runs into lines of glyphs: at line breaks, and where a line would grow past
// `wrapWidth`, at its last break opportunity by the Unicode rules (FindLineBreaks) or, without
// one, right there.
std::vector<GlyphLine> BreakIntoLines(const std::vector<TextRun>& runs, TTF_Font* regular, TTF_Font* boldFont,
                                      float wrapWidth) {
    // The whole text at once: a break depends on the characters on both sides, across runs.
    thread_local std::vector<char32_t> text;
    thread_local std::vector<const TextRun*> owner;
    thread_local std::vector<LineBreak> breaks;
    text.clear();
    owner.clear();
    for (const TextRun& run : runs) {
        for (char32_t cp : DecodeUtf8(run.text)) {
            if (cp == '\r') continue;
            text.push_back(cp);
            owner.push_back(&run);
        }
    }
    if (wrapWidth > 0) FindLineBreaks(text, breaks);

    std::vector<GlyphLine> lines(1);
    float width = 0;
    int lastBreak = -1;  // index in the current line after which a break may come
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t cp = text[i];
        if (cp == '\n') {
            lines.emplace_back();
            width = 0;
            lastBreak = -1;
            continue;
        }
        TTF_Font* font = owner[i]->bold ? boldFont : regular;
        int advance = 0;
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), nullptr, nullptr, nullptr, nullptr, &advance) !=
            0)
            advance = 0;
        const float a = static_cast<float>(advance);
        GlyphLine& line = lines.back();
        if (wrapWidth > 0 && width + a > wrapWidth && !line.empty() && cp != ' ') {
            int cut = lastBreak >= 0 ? lastBreak + 1 : static_cast<int>(line.size());
            // No break opportunity on the line (a word wider than it): the word is cut where the
            // width ends, but a closing mark takes the character before it along.
            if (lastBreak < 0 && line.size() > 1 && IsClosingMark(cp)) --cut;
            GlyphLine carried(line.begin() + cut, line.end());
            line.erase(line.begin() + cut, line.end());
            while (!line.empty() && line.back().cp == ' ')
                line.pop_back();
            lines.push_back(std::move(carried));
            width = WidthOf(lines.back());
            lastBreak = -1;
        }
        lines.back().push_back({cp, owner[i], a});
        width += a;
        if (wrapWidth > 0 && breaks[i] == LineBreak::Allow)
            lastBreak = static_cast<int>(lines.back().size()) - 1;
    }
    return lines;
}

// A line of glyphs as segments of one look each, from x = 0.
TextLayout::Line ToSegments(const GlyphLine& glyphs, float y, float height) {
    TextLayout::Line out;
    out.y = y;
    out.height = height;
    float x = 0;
    for (const Glyph& g : glyphs) {
        // A new segment starts where colour, weight or link changes; neighbouring runs of the same
        // look merge into one.
        if (out.segments.empty() || out.segments.back().color != g.run->color ||
            out.segments.back().bold != g.run->bold || out.segments.back().link != g.run->link) {
            out.segments.push_back({"", g.run->color, g.run->bold, g.run->link, x, 0});
        }
        AppendUtf8(out.segments.back().text, g.cp);
        out.segments.back().width += g.advance;
        x += g.advance;
    }
    out.width = x;
    return out;
}

}  // namespace

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextStyle& style) {
    TextLayout layout;
    TTF_Font* regular = Fonts::Get(style.pixelSize, false);
    TTF_Font* boldFont = Fonts::Get(style.pixelSize, true);
    // Both weights are required even when no run is bold; otherwise the layout stays empty.
    if (!regular || !boldFont) return layout;
    const float lineHeight = static_cast<float>(TTF_FontLineSkip(regular));
    const std::vector<GlyphLine> lines = BreakIntoLines(runs, regular, boldFont, style.wrapWidth);
    float y = 0;
    for (const GlyphLine& glyphs : lines) {
        layout.lines.push_back(ToSegments(glyphs, y, lineHeight));
        layout.width = std::max(layout.width, layout.lines.back().width);
        y += lineHeight + style.lineSpacing;
    }
    // The loop adds a gap after the last line too, so one is taken back: three lines of 30 with a
    // spacing of 4 reach y = 102 and give 98.
    layout.height = lines.empty() ? 0 : y - style.lineSpacing;
    // Each line aligned within the widest one.
    const float k = style.align == AlignType::Center ? 0.5f : style.align == AlignType::Right ? 1.0f : 0.0f;
    for (auto& line : layout.lines) {
        // In a layout 200 wide, a line of 100 moves by 50 when centred and by 100 when
        // right-aligned. Rounding keeps the shift on whole pixels.
        const float shift = std::round((layout.width - line.width) * k);
        for (auto& seg : line.segments)
            seg.x += shift;
    }
    return layout;
}

SDL_Surface* RenderText(const TextLayout& layout, const TextStyle& style, Color outlineColor) {
    if (layout.width <= 0 || layout.height <= 0) return nullptr;
    const int pad = style.outline;
    // The outline needs room on both sides; two more pixels are spare for rounding.
    const int w = static_cast<int>(std::ceil(layout.width)) + 2 * pad + 2;
    const int h = static_cast<int>(std::ceil(layout.height)) + 2 * pad + 2;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) return nullptr;
    SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, 0, 0, 0, 0));
    SDL_SetSurfaceBlendMode(target, SDL_BLENDMODE_BLEND);
    ++Cache().rendered;
    auto blit = [&](TTF_Font* font, const TextLayout::Segment& s, Color c, int dx, int dy) {
        if (!font || s.text.empty()) return;
        SDL_Surface* part = TTF_RenderUTF8_Blended(font, s.text.c_str(), SDL_Color{c.r, c.g, c.b, c.a});
        if (!part) return;
        SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_BLEND);
        SDL_Rect at{dx, dy, part->w, part->h};
        SDL_BlitSurface(part, nullptr, target, &at);
        SDL_FreeSurface(part);
    };
    for (const auto& line : layout.lines) {
        for (const auto& s : line.segments) {
            const int x = static_cast<int>(std::lround(s.x));
            const int y = static_cast<int>(std::lround(line.y));
            // The outline goes first so that the fill covers its middle. Outlined text is larger
            // by pad on each side, so the fill moves in by pad to line up with it.
            if (pad > 0) blit(Fonts::Get(style.pixelSize, s.bold, pad), s, outlineColor, x, y);
            blit(Fonts::Get(style.pixelSize, s.bold), s, s.color, x + pad, y + pad);
        }
    }
    return target;
}

long RenderedTextCount() {
    return Cache().rendered;
}

}  // namespace gui
