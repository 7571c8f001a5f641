#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Font.h"
#include "platform/gui/Texture.h"
#include "platform/gui/Widget.h"

namespace gui {

// A text in a box, shown in the current language (engine::Language): it holds the original and
// draws its translation, so a language switch shows at the next frame. With template variables on, "{name}"
// or "{name=default}" in the text is replaced by the variable's value when the variables are applied
// (FlushVars). The rendered text is cached: it is rendered again only when what it shows or the output scale
// changes.
class TextField : public Widget {
public:
    TextField() : TextField(ObjectKind::Text) {}
    ~TextField() override;

    const std::string& Text() const { return text; }
    virtual void SetText(std::string value);
    // The text as shown: translated, then the template applied with the variables set so far.
    std::string DisplayedText() const;

    bool templateVars = false;
    TextField& SetVar(const std::string& varName, const std::string& value);
    // Shows the variables set since the last call.
    void FlushVars();
    // True when the variable shows `value` and no other variable waits to be shown: setting it
    // to `value` and flushing would change nothing (a text set on every frame checks first).
    bool ShowsVar(const std::string& varName, std::string_view value) const;
    // How many times any text field's shown text has changed in this process (benchmarks
    // check that a frame that changes no text renders none).
    static std::uint64_t ShownTextChanges() { return shownTextChanges; }

    float fontSize = 28;
    Color color{255, 255, 255, 255};
    bool bold = false;
    AlignType align = AlignType::Left;
    VertAlignType verticalAlign = VertAlignType::Top;
    bool singleLine = false;
    float lineSpacing = 4;
    float strokeSize = 0;
    Color strokeColor{0, 0, 0, 200};

    // Laid out at `pixelsPerUnit` output pixels per layout unit (the output's scale).
    const TextLayout& Layout(float pixelsPerUnit) const;
    // Where the text of that layout lands in the widget's coordinates.
    Box TextBox(float pixelsPerUnit) const;

protected:
    explicit TextField(ObjectKind kind_) : Widget(kind_) {}
    void Draw(const DrawContext& context) const override;
    virtual std::vector<TextRun> Runs() const;
    void Invalidate() { ++revision; }

private:
    // Everything that changes the rendered pixels; compared without building a text, so that
    // an unchanged text costs no allocation a frame.
    struct RenderKey {
        std::uint64_t revision = 0;  // of the text and the shown variables
        std::uint64_t language = 0;  // of the language: a switch draws the translation
        bool templated = false;
        int pixelSize = 0, wrapWidth = 0, outline = 0, align = 0, lineSpacing10 = 0;
        bool bold = false;
        Color color, strokeColor;
        bool valid = false;
        bool operator==(const RenderKey&) const = default;
    };
    RenderKey KeyFor(float pixelsPerUnit) const;
    TextStyle Style(float pixelsPerUnit) const;

    static inline std::uint64_t shownTextChanges = 0;
    std::string text;
    std::map<std::string, std::string> vars;
    std::map<std::string, std::string> shownVars;
    std::uint64_t revision = 1;
    mutable RenderKey layoutKey;
    mutable TextLayout layout;
    mutable RenderKey renderedKey;
    mutable std::shared_ptr<NativeTexture> rendered;
};

// A text with markup: [color=#RRGGBB]...[/color], [b]...[/b] and [url=TARGET]...[/url] links.
// A click on a link raises onClickLink with the target as the event's data (a std::string).
class RichTextField : public TextField {
public:
    RichTextField() : TextField(ObjectKind::RichText) {}
    Color linkColor{90, 170, 255, 255};
    EventListener onClickLink;
    // The link under a point of the widget (its target), or the empty text. A link's touch area
    // is its stretch of its line, the line's height plus half the spacing above and below.
    std::string LinkAt(Vec2 local) const;

protected:
    std::vector<TextRun> Runs() const override;
};

// The markup of a rich text as runs.
std::vector<TextRun> ParseMarkup(const std::string& markup, Color base, Color linkColor);
// A template text with its variables replaced.
std::string ApplyTemplate(const std::string& templ, const std::map<std::string, std::string>& vars);

}  // namespace gui
