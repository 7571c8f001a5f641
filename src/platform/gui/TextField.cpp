#include "platform/gui/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Language.h"
#include "platform/gui/Stage.h"

namespace gui {

// "Hi {name=you}" gives "Hi Al" when name is "Al" and "Hi you" when it is not set; an unset
// "{name}" without a default vanishes. Inserted values are not scanned again, so braces inside
// them stay as text.
std::string ApplyTemplate(const std::string& templ, const std::map<std::string, std::string>& vars) {
    std::string out;
    for (std::size_t i = 0; i < templ.size();) {
        if (templ[i] == '{') {
            const std::size_t close = templ.find('}', i);
            // A '{' with no '}' after it falls through to the plain copy below and stays visible.
            if (close != std::string::npos) {
                const std::string inner = templ.substr(i + 1, close - i - 1);
                const std::size_t eq = inner.find('=');
                // Without '=' eq is npos, and substr then takes the whole inner text as the key.
                const std::string key = inner.substr(0, eq);
                if (auto it = vars.find(key); it != vars.end()) {
                    out += it->second;
                } else if (eq != std::string::npos) {
                    out += inner.substr(eq + 1);
                }
                i = close + 1;
                continue;
            }
        }
        out += templ[i++];
    }
    return out;
}

// Text gathers in `pending` until a tag changes the style. Each known tag flushes before it
// touches the state, or the text before it would take the new style: "a[b]c[/b]" gives a plain run
// "a" and a bold run "c". Unknown tags, and colours that do not parse, remain in the text as
// written.
std::vector<TextRun> ParseMarkup(const std::string& markup, Color base, Color linkColor) {
    std::vector<TextRun> runs;
    std::vector<Color> colors{base};
    int boldDepth = 0;
    std::string link;
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        // Inside a link the link colour wins over any colour tag.
        runs.push_back({pending, link.empty() ? colors.back() : linkColor, boldDepth > 0, link});
        pending.clear();
    };
    for (std::size_t i = 0; i < markup.size();) {
        if (markup[i] == '[') {
            const std::size_t close = markup.find(']', i);
            if (close != std::string::npos) {
                const std::string tag = markup.substr(i + 1, close - i - 1);
                bool known = true;
                Color c;
                if (tag.rfind("color=", 0) == 0 && Color::Parse(tag.substr(6), c)) {
                    flush();
                    colors.push_back(c);
                } else if (tag == "/color") {
                    flush();
                    // The base colour stays at the bottom, so back() is valid even after surplus
                    // closing tags.
                    if (colors.size() > 1) colors.pop_back();
                } else if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b") {
                    flush();
                    if (boldDepth > 0) --boldDepth;
                } else if (tag.rfind("url=", 0) == 0) {
                    flush();
                    link = tag.substr(4);
                } else if (tag == "/url") {
                    flush();
                    link.clear();
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        pending += markup[i++];
    }
    flush();
    return runs;
}

namespace {

// Rendered texts by what they show, shared between text fields: the same amount floating up
// again and again, a level label on every new unit, a counter back at an earlier value are
// rendered once. A key holds everything RenderText reads, so equal keys render equal pixels.
class RenderedTexts {
public:
    std::shared_ptr<NativeTexture> Find(const std::string& key) {
        for (Entry& e : entries) {
            if (e.key == key && e.texture && e.texture->Get()) {
                e.lastUse = ++uses;
                return e.texture;
            }
        }
        return nullptr;
    }
    void Add(std::string key, std::shared_ptr<NativeTexture> texture) {
        // The entries of a renderer that went, then the least recently used beyond the bound.
        std::erase_if(entries, [](const Entry& e) { return !e.texture || !e.texture->Get(); });
        if (entries.size() >= MaxEntries) {
            const auto oldest =
                std::min_element(entries.begin(), entries.end(),
                                 [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
            entries.erase(oldest);
        }
        entries.push_back({std::move(key), std::move(texture), ++uses});
    }

private:
    // Enough for the amounts, labels and counters of a busy screen; small texts, well under a
    // megabyte.
    static constexpr std::size_t MaxEntries = 64;
    struct Entry {
        std::string key;
        std::shared_ptr<NativeTexture> texture;
        std::uint64_t lastUse = 0;
    };
    std::vector<Entry> entries;
    std::uint64_t uses = 0;
};

RenderedTexts& SharedTexts() {
    static RenderedTexts texts;
    return texts;
}

template <class T>
void Append(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void Append(std::string& key, const std::string& text) {
    Append(key, text.size());
    key += text;
}

// What RenderText draws from: the laid-out segments, the size, the outline and its colour.
std::string RenderedKey(const TextLayout& layout, const TextStyle& style, Color outlineColor) {
    std::string key;
    Append(key, layout.width);
    Append(key, layout.height);
    Append(key, style.pixelSize);
    Append(key, style.outline);
    Append(key, outlineColor);
    for (const TextLayout::Line& line : layout.lines) {
        Append(key, line.y);
        Append(key, line.segments.size());
        for (const TextLayout::Segment& segment : line.segments) {
            Append(key, segment.text);
            Append(key, segment.color);
            Append(key, segment.bold);
            Append(key, segment.x);
        }
    }
    return key;
}

}  // namespace

TextField::~TextField() = default;

void TextField::SetText(std::string value) {
    // The same text again (a counter set every frame) shows nothing new: nothing to render.
    if (value == text) return;
    ++shownTextChanges;
    text = std::move(value);
    Invalidate();
}

TextField& TextField::SetVar(const std::string& varName, const std::string& value) {
    vars[varName] = value;
    return *this;
}

void TextField::FlushVars() {
    if (shownVars == vars) return;
    ++shownTextChanges;
    shownVars = vars;
    Invalidate();
}

bool TextField::ShowsVar(const std::string& varName, std::string_view value) const {
    const auto it = shownVars.find(varName);
    return it != shownVars.end() && it->second == value && vars == shownVars;
}

std::string TextField::DisplayedText() const {
    // The original in the current language first: a template is translated with its
    // placeholders, which are filled in afterwards.
    const std::string& shown = engine::Language::Translate(text);
    return templateVars ? ApplyTemplate(shown, shownVars) : shown;
}

std::vector<TextRun> TextField::Runs() const {
    return {TextRun{DisplayedText(), color, bold, ""}};
}

TextStyle TextField::Style(float pixelsPerUnit) const {
    TextStyle style;
    // Rounded, but at least one pixel: size 28 at scale 0.5 gives 14, while at 0.01 it would round
    // to 0.
    style.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * pixelsPerUnit)));
    style.lineSpacing = lineSpacing * pixelsPerUnit;
    style.wrapWidth = singleLine ? 0 : Width() * pixelsPerUnit;
    style.outline =
        strokeSize > 0 ? std::max(1, static_cast<int>(std::lround(strokeSize * pixelsPerUnit))) : 0;
    style.align = align;
    return style;
}

TextField::RenderKey TextField::KeyFor(float pixelsPerUnit) const {
    const TextStyle s = Style(pixelsPerUnit);
    RenderKey key;
    key.revision = revision;
    key.language = engine::Language::Revision();
    key.templated = templateVars;
    key.pixelSize = s.pixelSize;
    key.wrapWidth = static_cast<int>(s.wrapWidth);
    key.outline = s.outline;
    key.align = static_cast<int>(align);
    key.lineSpacing10 = static_cast<int>(s.lineSpacing * 10);
    key.bold = bold;
    key.color = color;
    key.strokeColor = strokeColor;
    key.valid = true;
    return key;
}

// The reference points into the cache: a later call with another scale or changed text overwrites
// what it refers to.
const TextLayout& TextField::Layout(float pixelsPerUnit) const {
    const RenderKey key = KeyFor(pixelsPerUnit);
    if (!(key == layoutKey)) {
        layout = LayoutText(Runs(), Style(pixelsPerUnit));
        layoutKey = key;
    }
    return layout;
}

Box TextField::TextBox(float pixelsPerUnit) const {
    const TextLayout& l = Layout(pixelsPerUnit);
    // The outline widens the text on both sides. A layout 100 pixels wide with an outline of 2 at
    // scale 2 takes (100 + 4) / 2 = 52 layout units.
    const float pad = static_cast<float>(Style(pixelsPerUnit).outline);
    const float w = (l.width + 2 * pad) / pixelsPerUnit, h = (l.height + 2 * pad) / pixelsPerUnit;
    return AlignWithin(Size(), {w, h}, align, verticalAlign);
}

void TextField::Draw(const DrawContext& context) const {
    const float ppu = context.transform.sy;
    if (ppu <= 0) return;
    const TextLayout& l = Layout(ppu);
    if (l.lines.empty() || l.width <= 0) return;
    const RenderKey& key = layoutKey;
    if (!rendered || !rendered->Get() || !(renderedKey == key)) {
        const TextStyle style = Style(ppu);
        std::string shared = RenderedKey(l, style, strokeColor);
        rendered = SharedTexts().Find(shared);
        if (!rendered) {
            if (SDL_Surface* surface = RenderText(l, style, strokeColor)) {
                rendered = Device::Upload(surface);
                SDL_FreeSurface(surface);
            }
            if (rendered) SharedTexts().Add(std::move(shared), rendered);
        }
        renderedKey = key;
    }
    if (!rendered || !rendered->Get()) return;
    const Box box = TextBox(ppu);
    const SDL_FRect dst = context.ToOutput(box);
    // Pixel-exact placement keeps the glyphs sharp. Only the part of the picture that is not
    // wholly see-through is drawn (its rows above and below the glyphs change no pixel): fewer
    // pixels to blend, and a text touches no more of the frame than its glyphs do.
    const SDL_Rect seen = rendered->Seen();
    if (seen.w <= 0 || seen.h <= 0) return;
    const SDL_FRect snapped{std::round(dst.x) + static_cast<float>(seen.x),
                            std::round(dst.y) + static_cast<float>(seen.y), static_cast<float>(seen.w),
                            static_cast<float>(seen.h)};
    context.canvas.DrawTexture(rendered->Get(), &seen, snapped, Color{}, context.alpha);
}

std::vector<TextRun> RichTextField::Runs() const {
    return ParseMarkup(DisplayedText(), color, linkColor);
}

std::string RichTextField::LinkAt(Vec2 local) const {
    const float ppu = Stage::Instance().PixelsPerUnit();
    const TextLayout& l = Layout(ppu);
    const Box box = TextBox(ppu);
    const float px = (local.x - box.x) * ppu, py = (local.y - box.y) * ppu;
    // A touch between two lines belongs to the nearer one: a link can be touched over its
    // line's whole share of the text, the spacing around it included.
    const float half = lineSpacing * ppu / 2;
    for (const auto& line : l.lines) {
        if (py < line.y - half || py >= line.y + line.height + half) continue;
        for (const auto& s : line.segments) {
            if (!s.link.empty() && px >= s.x && px < s.x + s.width) return s.link;
        }
    }
    return {};
}

}  // namespace gui
