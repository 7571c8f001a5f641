#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GuiTest.h"
#include "platform/engine/Assets.h"
#include "platform/gui/Font.h"
#include "platform/gui/TextField.h"
#include "platform/gui/Texture.h"
#include "support/gui/Offscreen.h"

namespace {

// Writes a code point in the usual notation, for example "U+6DF1" for 深. The cast makes the stream
// print a number; a char32_t is not meant to be streamed as it is.
std::string Hex(char32_t c) {
    std::ostringstream out;
    out << "U+" << std::hex << std::uppercase << static_cast<unsigned>(c);
    return out.str();
}

// Every character of the code's and the assets' texts must be drawable: SDL_ttf has no
// fallback font, so a missing glyph would show as a box in the game.
TEST(FontCoverage, EveryCharacterOfTheCodeAndTheAssetsIsInTheFont) {
    const std::filesystem::path root = std::filesystem::path(CAVE_ASSETS_DIR).parent_path();
    std::map<char32_t, std::string> missing;
    std::size_t checked = 0;
    for (const char* folder : {"src", "assets"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const auto ext = entry.path().extension().string();
            if (!entry.is_regular_file() ||
                (ext != ".h" && ext != ".cpp" && ext != ".json" && ext != ".txt" && ext != ".tsv"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            for (char32_t c : gui::DecodeUtf8(text.str())) {
                if (c < 0x80) continue;
                ++checked;
                if (!gui::Fonts::HasGlyph(c))
                    missing.emplace(c, entry.path().lexically_relative(root).string());
            }
        }
    }
    EXPECT_GT(checked, 0u);
    for (const auto& [c, file] : missing) {
        std::string ch;
        gui::AppendUtf8(ch, c);
        ADD_FAILURE() << "'" << ch << "' (" << Hex(c) << ") of " << file
                      << " is not in the font; run tools/make_font_subset.sh";
    }
}

// A placeholder takes the variable's value, else the default after "=", else nothing. So
// "{value=0}/{max=20}" with value 7 gives "7/20", and a brace that is never closed stays as text.
TEST(TextTemplate, VariablesReplaceTheirPlaceholders) {
    struct Case {
        const char* templ;
        std::map<std::string, std::string> vars;
        const char* shown;
    };
    const Case cases[] = {
        {"{value=0}/{max=20}", {{"value", "7"}}, "7/20"},
        {"{h=00}:{m=00}:{s=00}", {{"h", "01"}, {"m", "02"}, {"s", "05"}}, "01:02:05"},
        {"深度 {value}", {}, "深度 "},
        {"no vars {", {}, "no vars {"},
        {"{a}{a}", {{"a", "x"}}, "xx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::ApplyTemplate(c.templ, c.vars), c.shown) << c.templ;
}

// Variables are collected first and shown together. Until the flush the field keeps showing the
// defaults, "0/9", even though both values are already set.
TEST(TextTemplate, SetVarShowsOnlyAfterFlush) {
    gui::TextField t;
    t.templateVars = true;
    t.SetText("{value=0}/{max=9}");
    t.SetVar("value", "3").SetVar("max", "5");
    EXPECT_EQ(t.DisplayedText(), "0/9");
    t.FlushVars();
    EXPECT_EQ(t.DisplayedText(), "3/5");
}

// ShowsVar is true exactly when setting the variable to the value and flushing would change
// nothing that is shown.
TEST(TextTemplate, ShowsVarOnlyWhenSettingItWouldChangeNothing) {
    gui::TextField t;
    t.templateVars = true;
    t.SetText("{value=0}/{max=9}");
    EXPECT_FALSE(t.ShowsVar("value", "0")) << "a default is not a variable set";
    t.SetVar("value", "3");
    EXPECT_FALSE(t.ShowsVar("value", "3")) << "set but not flushed";
    t.FlushVars();
    EXPECT_TRUE(t.ShowsVar("value", "3"));
    EXPECT_FALSE(t.ShowsVar("value", "4"));
    EXPECT_FALSE(t.ShowsVar("max", "9"));
    t.SetVar("max", "5");
    EXPECT_FALSE(t.ShowsVar("value", "3")) << "another variable waits to be shown";
    t.FlushVars();
    EXPECT_TRUE(t.ShowsVar("value", "3"));
    EXPECT_EQ(t.DisplayedText(), "3/5");
}

// The two colours passed in are the base colour and the one for links. The text splits where the
// look changes: plain, link, plain, and bold red, which makes four runs. The colour tag overrides
// the base colour in the last.
TEST(RichText, MarkupGivesRunsWithLinks) {
    const auto runs =
        gui::ParseMarkup("看[url=https://a.example/x]这里[/url]和[color=#FF0000][b]红[/b][/color]",
                         {255, 255, 255, 255}, {0, 0, 255, 255});
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "看");
    EXPECT_EQ(runs[1].link, "https://a.example/x");
    EXPECT_EQ(runs[1].color, (gui::Color{0, 0, 255, 255}));
    EXPECT_EQ(runs[3].text, "红");
    EXPECT_TRUE(runs[3].bold);
    EXPECT_EQ(runs[3].color, (gui::Color{255, 0, 0, 255}));
}

TEST(TextLayout, ChineseWrapsWithinTheWidthAndLatinBetweenWords) {
    gui::TextStyle style;
    style.pixelSize = 20;
    style.wrapWidth = 100;
    // Fifteen characters of about 20 pixels need some 300 pixels, so a width of 100 takes at least
    // three lines. The limit below allows half a pixel for rounding.
    const auto cjk = gui::LayoutText({{"一二三四五六七八九十一二三四五", {}, false, ""}}, style);
    ASSERT_GE(cjk.lines.size(), 3u);
    for (const auto& line : cjk.lines)
        EXPECT_LE(line.width, 100.5f);
    // Each of the four words ends in "a", so wherever the first line breaks between words its last
    // letter is an "a". A break inside a word or a trailing space would show up here.
    const auto latin = gui::LayoutText({{"alpha beta gamma delta", {}, false, ""}}, style);
    ASSERT_GE(latin.lines.size(), 2u);
    EXPECT_EQ(latin.lines[0].segments[0].text.back(), 'a') << "breaks between words, not inside one";
    const auto breaks = gui::LayoutText({{"a\nb", {}, false, ""}}, style);
    EXPECT_EQ(breaks.lines.size(), 2u);
}

// The lines of a layout as texts.
std::vector<std::string> Lines(const gui::TextLayout& layout) {
    std::vector<std::string> lines;
    for (const auto& line : layout.lines) {
        std::string text;
        for (const auto& segment : line.segments)
            text += segment.text;
        lines.push_back(text);
    }
    return lines;
}

// Lines break by the Unicode rules: never before closing punctuation nor after opening
// punctuation, even where a line would still have room for one more character. Widths are in
// Chinese characters (every one as wide as "一").
TEST(TextLayout, LinesBreakByTheUnicodeRulesInChineseAndEnglish) {
    gui::TextStyle style;
    style.pixelSize = 20;
    const float wide = gui::LayoutText({{"一", {}, false, ""}}, style).width;
    ASSERT_GT(wide, 0);
    struct Case {
        const char* text;
        float width;  // in Chinese characters
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Cut at the width, "。" would begin the third line and "，" the fourth.
        {"金钱，石头。武器。", 4, {"金钱，石", "头。武", "器。"}},
        {"金钱，石头。武器。", 3, {"金钱，", "石头。", "武器。"}},
        // "（" stays with what it opens, "）" and "。" with what they close.
        {"购买（石头）。", 3, {"购买", "（石", "头）。"}},
        {"（合成）武器", 2, {"（合", "成）", "武器"}},
        {"金钱不足！", 4, {"金钱不", "足！"}},
        // A run of closing marks stays together, and with the character before it.
        {"好了！！", 3, {"好", "了！！"}},
        // Latin words between Chinese ones keep their letters together.
        {"购买 Cave 工具", 4, {"购买", "Cave 工", "具"}},
        // A word wider than the line is cut inside, but its closing mark keeps a letter with it.
        {"金钱！", 2, {"金", "钱！"}},
        // A number and its sign stay together.
        {"价格100%", 4, {"价格", "100%"}},
        // Line feeds always break.
        {"一\n二三", 9, {"一", "二三"}},
    };
    for (const Case& c : cases) {
        style.wrapWidth = c.width * wide + 0.5f;
        EXPECT_EQ(Lines(gui::LayoutText({{c.text, {}, false, ""}}, style)), c.lines) << c.text;
    }
}

// The same rules over many widths, on Chinese and English texts: every character kept, no line
// beginning with closing punctuation or ending with opening punctuation, also where a word wider
// than the line must be cut inside.
TEST(TextLayout, NoWidthPutsPunctuationOnTheWrongSideOfABreak) {
    const std::string closing[] = {"，", "。", "！", "？", "）", "」", "、", ",", ".", "!", "?", ")", ":"};
    const std::string opening[] = {"（", "「", "("};
    const char* texts[] = {
        "合成武器和挖掘工具，打败洞穴里的怪物（还有首领），挖掘石头。钱够了吗？够了！",
        "Merge weapons (two of a level) into stronger ones, then dig: blocks give stone, mobs money!",
        "购买武器（石头）、挖掘工具（金钱）。Merge them (same level), then watch!",
    };
    gui::TextStyle style;
    style.pixelSize = 20;
    for (const char* text : texts) {
        for (float width = 60; width <= 400; width += 7) {
            style.wrapWidth = width;
            const auto lines = Lines(gui::LayoutText({{text, {}, false, ""}}, style));
            std::string joined, original;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::string& line = lines[i];
                for (char ch : line)
                    if (ch != ' ') joined += ch;
                for (const auto& mark : closing) {
                    if (i > 0 && line.rfind(mark, 0) == 0)
                        ADD_FAILURE() << text << " at " << width << ": '" << line << "'";
                }
                for (const auto& mark : opening) {
                    const bool endsWithIt = line.size() >= mark.size() &&
                                            line.compare(line.size() - mark.size(), mark.size(), mark) == 0;
                    if (i + 1 < lines.size() && endsWithIt)
                        ADD_FAILURE() << text << " at " << width << ": '" << line << "'";
                }
            }
            for (const char* ch = text; *ch; ++ch)
                if (*ch != ' ') original += *ch;
            EXPECT_EQ(joined, original) << "width " << width;
        }
    }
}

// Only the shortest encoding of a code point is UTF-8: over-long forms, surrogate halves and
// code points beyond U+10FFFF are invalid bytes, skipped, never other characters.
TEST(Utf8, TheDecoderRefusesOverLongFormsAndSurrogates) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> decoded;
    };
    const Case cases[] = {
        {"ascii", "a/", {U'a', U'/'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE4\xB8\xAD", {0x4E2D}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"last code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"U+FFFF", "\xEF\xBF\xBF", {0xFFFF}},
        {"over-long slash in two bytes",
         "a\xC0\xAF"
         "b",
         {U'a', U'b'}},
        {"over-long NUL", "\xC0\x80", {}},
        {"over-long in three bytes", "\xE0\x80\xAF", {}},
        {"over-long U+07FF in three bytes", "\xE0\x9F\xBF", {}},
        {"over-long in four bytes", "\xF0\x80\x80\xAF", {}},
        {"over-long U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", {}},
        {"first surrogate", "\xED\xA0\x80", {}},
        {"last surrogate",
         "x\xED\xBF\xBF"
         "y",
         {U'x', U'y'}},
        {"surrogate pair as CESU-8", "\xED\xA0\xBD\xED\xB8\x80", {}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", {}},
        {"cut short", "\xE4\xB8", {}},
        {"stray continuation",
         "\x80"
         "z",
         {U'z'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::DecodeUtf8(c.bytes), c.decoded) << c.name;
}

class TextDrawTest : public guitest::GuiTest {};

// Each step changes one thing and compares the total with the first draw: nothing adds 0, the new
// text 1, the outline's size and its colour one more each, which gives 3.
TEST_F(TextDrawTest, AFrameThatChangesNothingRendersNoNewText) {
    gui::Component& content = ShowContent();
    auto& a = Add<gui::TextField>(content, "a", 10, 10, 300, 40);
    auto& b = Add<gui::TextField>(content, "b", 10, 60, 300, 40);
    a.SetText("金钱 123");
    b.SetText("石料");
    testsupport::Offscreen screen(750, 1334);
    gui::Stage::Instance().Draw(screen.Renderer());
    const long afterFirst = gui::RenderedTextCount();
    gui::Stage::Instance().Draw(screen.Renderer());
    EXPECT_EQ(gui::RenderedTextCount(), afterFirst);
    a.SetText("金钱 124");
    gui::Stage::Instance().Draw(screen.Renderer());
    EXPECT_EQ(gui::RenderedTextCount(), afterFirst + 1) << "only the changed text";
    // A change of look renders again too: the outline's colour, not only its presence.
    b.strokeSize = 2;
    gui::Stage::Instance().Draw(screen.Renderer());
    b.strokeColor = {200, 40, 40, 200};
    gui::Stage::Instance().Draw(screen.Renderer());
    EXPECT_EQ(gui::RenderedTextCount(), afterFirst + 3);
    gui::Stage::Instance().Draw(screen.Renderer());
    EXPECT_EQ(gui::RenderedTextCount(), afterFirst + 3);
    // Text is drawn: some pixel inside the first field is no longer the cleared colour.
    screen.Clear(0, 0, 0);
    gui::Stage::Instance().Draw(screen.Renderer());
    bool lit = false;
    for (int y = 10; y < 50 && !lit; ++y) {
        for (int x = 10; x < 200 && !lit; ++x)
            lit = screen.PixelAt(x, y).r > 128;
    }
    EXPECT_TRUE(lit);
}

// A field that shows what another shows (the same amount floating up again, a level label on a
// new unit) takes the rendering made for the first; any difference in what is drawn renders anew,
// and the same text set again renders nothing. The second field's pixels are the first's.
TEST_F(TextDrawTest, FieldsShowingTheSameTextShareOneRendering) {
    struct Case {
        const char* name;
        std::function<void(gui::TextField&)> change;  // of the second field, after the first's look
        long renders;                                 // that the second field's draw adds
    };
    const std::vector<Case> cases{
        {"the same text and look", [](gui::TextField&) {}, 0},
        {"another colour",
         [](gui::TextField& f) {
             f.color = {250, 200, 20, 255};
         },
         1},
        {"another size", [](gui::TextField& f) { f.fontSize = 31; }, 1},
        {"an outline", [](gui::TextField& f) { f.strokeSize = 2; }, 1},
        {"another text", [](gui::TextField& f) { f.SetText(f.Text() + "0"); }, 1},
    };
    testsupport::Offscreen screen(750, 1334);
    const auto row = [&screen](int top) {
        std::vector<Uint32> pixels;
        for (int y = top; y < top + 40; ++y) {
            for (int x = 10; x < 710; ++x) {
                const SDL_Color p = screen.PixelAt(x, y);
                pixels.push_back(Uint32(p.r) << 24 | Uint32(p.g) << 16 | Uint32(p.b) << 8 | p.a);
            }
        }
        return pixels;
    };
    int round = 0;
    for (const Case& c : cases) {
        gui::Component& content = ShowContent();
        const std::string text = "共享 " + std::to_string(++round) + c.name;  // rendered by no earlier case
        auto& first = Add<gui::TextField>(content, "first", 10, 10, 700, 40);
        first.SetText(text);
        screen.Clear(0, 0, 0);
        gui::Stage::Instance().Draw(screen.Renderer());
        const std::vector<Uint32> alone = row(10);
        const long before = gui::RenderedTextCount();
        auto& second = Add<gui::TextField>(content, "second", 10, 110, 700, 40);
        second.SetText(text);
        c.change(second);
        gui::Stage::Instance().Draw(screen.Renderer());
        EXPECT_EQ(gui::RenderedTextCount() - before, c.renders) << c.name;
        if (c.renders == 0) {
            EXPECT_TRUE(row(110) == alone) << c.name << ": the shared rendering has the same pixels";
        }
        second.SetText(second.Text());
        first.SetText(text);
        gui::Stage::Instance().Draw(screen.Renderer());
        EXPECT_EQ(gui::RenderedTextCount() - before, c.renders) << c.name << ": the same text set again";
        gui::Stage::Instance().Clear();
    }
}

// A text field draws only the part of its picture that is not wholly see-through. Blended (plain
// or faded), that part gives the same pixels as the whole picture, over any background; the
// picture's empty rows (above the glyphs, below the line) are left out.
TEST_F(TextDrawTest, TheSeenPartOfATextPictureDrawsTheSamePixelsAsTheWhole) {
    testsupport::Offscreen screen(400, 200);
    gui::Device::Attach(screen.Renderer());
    SDL_Renderer* sdl = screen.Renderer();
    const auto background = [&] {
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        for (int x = 0; x < screen.Width(); x += 3) {
            SDL_SetRenderDrawColor(sdl, Uint8(x % 256), Uint8(255 - x % 256), Uint8(x * 7 % 256),
                                   Uint8(x % 2 ? 255 : 90));
            const SDL_Rect stripe{x, 0, 3, screen.Height()};
            SDL_RenderFillRect(sdl, &stripe);
        }
    };
    const auto pixels = [&] {
        SDL_RenderFlush(sdl);
        std::vector<Uint32> out;
        for (int y = 0; y < screen.Height(); ++y)
            for (int x = 0; x < screen.Width(); ++x) {
                const SDL_Color p = screen.PixelAt(x, y);
                out.push_back(Uint32(p.r) << 24 | Uint32(p.g) << 16 | Uint32(p.b) << 8 | p.a);
            }
        return out;
    };
    struct Case {
        const char* name;
        int outline;
        Uint8 alpha;
    };
    for (const Case& c : {Case{"plain", 0, 255}, Case{"outlined", 2, 255}, Case{"faded", 2, 128}}) {
        gui::TextStyle style;
        style.pixelSize = 28;
        style.outline = c.outline;
        const gui::TextLayout layout =
            gui::LayoutText({{"gam 金币 12", gui::Color{250, 220, 60, 255}, false}}, style);
        SDL_Surface* surface = gui::RenderText(layout, style, gui::Color{20, 10, 0, 255});
        ASSERT_NE(surface, nullptr) << c.name;
        const auto picture = gui::Device::Upload(surface);
        SDL_FreeSurface(surface);
        ASSERT_TRUE(picture && picture->Get()) << c.name;
        const SDL_Rect seen = picture->Seen();
        EXPECT_TRUE(seen.w > 0 && seen.h > 0 && seen.x >= 0 && seen.y >= 0 &&
                    seen.x + seen.w <= picture->Width() && seen.y + seen.h <= picture->Height())
            << c.name;
        EXPECT_LT(seen.w * seen.h, picture->Width() * picture->Height()) << c.name << ": some rows are empty";
        SDL_SetTextureAlphaMod(picture->Get(), c.alpha);
        background();
        const SDL_Rect whole{17, 23, picture->Width(), picture->Height()};
        SDL_RenderCopy(sdl, picture->Get(), nullptr, &whole);
        const std::vector<Uint32> byWhole = pixels();
        background();
        const SDL_Rect part{whole.x + seen.x, whole.y + seen.y, seen.w, seen.h};
        SDL_RenderCopy(sdl, picture->Get(), &seen, &part);
        EXPECT_TRUE(pixels() == byWhole) << c.name;
    }
    // Pictures with nothing see-through, or nothing else.
    SDL_Surface* solid = SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* empty = SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(empty, nullptr, 0);
    const SDL_Rect solidSeen = gui::Device::Upload(solid)->Seen(),
                   emptySeen = gui::Device::Upload(empty)->Seen();
    EXPECT_TRUE(solidSeen.x == 0 && solidSeen.y == 0 && solidSeen.w == 8 && solidSeen.h == 6)
        << "no alpha: all seen";
    EXPECT_TRUE(emptySeen.w == 0 || emptySeen.h == 0) << "all see-through: nothing seen";
    SDL_FreeSurface(solid);
    SDL_FreeSurface(empty);
}

TEST_F(TextDrawTest, ALinkClickReportsItsTarget) {
    gui::Component& content = ShowContent();
    auto& rich = Add<gui::RichTextField>(content, "rich", 0, 0, 700, 100);
    rich.fontSize = 30;
    // Six link characters at size 30 are about 180 wide, so x 20 is on the link, while x 600 is
    // past the whole text but still inside the field.
    rich.SetText("[url=https://example.com/p]链接链接链接[/url]后面的字");
    std::string clicked;
    int clicks = 0;
    rich.onClickLink.Add([&](gui::EventContext& e) { clicked = std::any_cast<std::string>(e.data); });
    rich.onClick.Add([&] { ++clicks; });
    Tap({20, 15});
    EXPECT_EQ(clicked, "https://example.com/p");
    clicked.clear();
    Tap({600, 15});
    EXPECT_TRUE(clicked.empty()) << "past the link";
    // Both taps count as clicks on the field, so a link does not swallow the ordinary click.
    EXPECT_EQ(clicks, 2);
}

TEST_F(TextDrawTest, ALinkTakesTheTouchesOfTheSpacingAroundItsLine) {
    // Widely spaced lines make link rows tall enough for a finger.
    gui::Component& content = ShowContent();
    auto& rich = Add<gui::RichTextField>(content, "rich", 0, 0, 700, 300);
    rich.fontSize = 26;
    rich.lineSpacing = 40;
    rich.SetText("说明\n[url=https://example.com/a]链接一[/url]\n[url=https://example.com/b]链接二[/url]");
    std::vector<std::string> clicked;
    rich.onClickLink.Add(
        [&](gui::EventContext& e) { clicked.push_back(std::any_cast<std::string>(e.data)); });
    // The field sits at the content's origin, so the positions of the layout's lines can be used
    // as tap positions directly.
    const auto& layout = rich.Layout(1);
    ASSERT_EQ(layout.lines.size(), 3u);
    const auto& second = layout.lines[1];
    // The spacing is 40, so a tap 15 away from a line is in the half nearer to it and goes to that
    // line's link. The fourth tap is on a line without a link and must add nothing, which leaves
    // three entries.
    Tap({20, second.y - 15});                  // in the spacing just above the first link
    Tap({20, second.y + second.height + 15});  // just below it
    Tap({20, layout.lines[2].y - 5});          // nearer the second link
    Tap({20, layout.lines[0].y + 5});          // on the plain first line
    EXPECT_EQ(clicked, (std::vector<std::string>{"https://example.com/a", "https://example.com/a",
                                                 "https://example.com/b"}));
}

}  // namespace

namespace {

// A text as pixels, rendered at one size and style.
std::vector<Uint32> Pixels(const std::string& text, int pixelSize, bool bold, int outline) {
    gui::TextStyle style;
    style.pixelSize = pixelSize;
    style.outline = outline;
    const gui::TextLayout layout = gui::LayoutText({{text, gui::Color{255, 255, 255, 255}, bold}}, style);
    SDL_Surface* s = gui::RenderText(layout, style, gui::Color{0, 0, 0, 255});
    if (!s) return {};
    std::vector<Uint32> out{static_cast<Uint32>(s->w), static_cast<Uint32>(s->h)};
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        out.insert(out.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return out;
}

// One face per style, resized as asked: a text comes out the same whatever size its face had
// before, and more sizes open no more faces.
TEST(FontFaces, EachStyleOpensOnceAndASizeComesOutTheSameAfterAnother) {
    gui::Fonts::CloseAll();
    struct Look {
        bool bold;
        int outline;
    };
    const Look looks[] = {{false, 0}, {true, 0}, {false, 2}};
    const std::string text = "金币 1234 Merge";
    std::vector<std::vector<Uint32>> first;
    for (const Look& look : looks)
        first.push_back(Pixels(text, 24, look.bold, look.outline));
    const int faces = gui::Fonts::OpenedFaces();
    for (int size : {12, 30, 48, 72})
        for (const Look& look : looks)
            EXPECT_FALSE(Pixels(text, size, look.bold, look.outline).empty());
    EXPECT_EQ(gui::Fonts::OpenedFaces(), faces) << "sizes are set on the faces, not opened";
    for (std::size_t i = 0; i < std::size(looks); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(first[i].empty());
        EXPECT_EQ(Pixels(text, 24, looks[i].bold, looks[i].outline), first[i]);
    }
}

}  // namespace
