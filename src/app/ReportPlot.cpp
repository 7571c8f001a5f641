#include "app/ReportPlot.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/SessionReport.h"
#include "platform/engine/Assets.h"
#include "platform/render/PngFile.h"

namespace app {
namespace {

// Margins in pixels around the plot. With a picture of 1200 x 720 they leave 990 x 550 for the
// curves; the tick labels, axis names and title stand in the margins.
constexpr int Left = 110, Right = 100, Top = 80, Bottom = 90;
constexpr SDL_Color Background{24, 20, 34, 255}, Frame{150, 140, 170, 255}, GridLine{52, 46, 68, 255},
    TextColor{230, 224, 240, 255};
constexpr SDL_Color MoneyColor{245, 196, 66, 255}, StoneColor{120, 180, 230, 255},
    CaveColor{235, 90, 90, 255};

// A round step for an axis up to `value` with at most `ticks` steps: 1, 2 or 5 times a power
// of ten.
double NiceStep(double value, int ticks) {
    // The logarithm below has no finite result for zero, so such a value gets step 1. For 7300 and
    // 6 ticks: raw is 1216.7, power is 1000, 1 * 1000 is too small, so the step is 2000.
    if (value <= 0) return 1;
    const double raw = value / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double step : {1.0, 2.0, 5.0, 10.0}) {
        if (step * power >= raw) return step * power;
    }
    // The factor 10 in the loop already reaches any raw step; this return only matters if
    // floating-point rounding leaves the last comparison just short.
    return 10 * power;
}

// An axis from 0 to a whole number of round steps at or above `value`.
struct Scale {
    double max, step;
    // For 7300 and 6 ticks the step is 2000 and the top is ceil(3.65) * 2000 = 8000, which makes 4
    // steps. The top is at least one step, so dividing by it is defined even for a value of 0.
    static Scale Of(double value, int ticks) {
        const double step = NiceStep(value, ticks);
        return {std::max(step, std::ceil(value / step) * step), step};
    }
    // Rounded, not cut off: a quotient such as 3.9999 would otherwise lose the topmost tick.
    int Ticks() const { return static_cast<int>(std::lround(max / step)); }
};

// Owns the surface, the renderer that draws into it and two sizes of the font. Copying is deleted
// because the destructor releases these handles and a copy would release them twice.
class Canvas {
public:
    Canvas() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, ReportPlot::Width, ReportPlot::Height, 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        // Starts the font library only when nobody has done so yet, and remembers it, so that the
        // destructor does not shut it down under another user.
        if (TTF_WasInit() == 0 && TTF_Init() == 0) ownsTtf = true;
        const auto fontPath = engine::Assets::Root() / "fonts" / "NotoSansCJKsc-Game.otf";
        font = TTF_OpenFont(fontPath.string().c_str(), 20);
        title = TTF_OpenFont(fontPath.string().c_str(), 28);
    }
    ~Canvas() {
        // Fonts must be closed before the font library quits, and the renderer must go before the
        // surface it draws into.
        if (font) TTF_CloseFont(font);
        if (title) TTF_CloseFont(title);
        if (ownsTtf) TTF_Quit();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Covers the surface too, since the renderer is only created from one. Fonts are not required:
    // without them the chart is drawn unlabelled.
    bool Ready() const { return renderer != nullptr; }
    SDL_Surface* Surface() const { return surface; }

    void Colour(SDL_Color c) { SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a); }
    void Fill(SDL_Color c) {
        Colour(c);
        SDL_RenderClear(renderer);
    }
    void Rect(SDL_Rect r, SDL_Color c) {
        Colour(c);
        SDL_RenderFillRect(renderer, &r);
    }
    // The offsets are centred on the line: thickness 3 gives -1, 0 and 1, thickness 2 gives -0.5
    // and 0.5. Each offset is drawn once shifted vertically and once horizontally, because a
    // vertical shift alone would not widen a steep line, nor a horizontal one a flat line.
    void Line(float x0, float y0, float x1, float y1, SDL_Color c, int thickness = 1) {
        Colour(c);
        for (int i = 0; i < thickness; ++i) {
            const float o = static_cast<float>(i) - static_cast<float>(thickness - 1) / 2;
            SDL_RenderDrawLineF(renderer, x0, y0 + o, x1, y1 + o);
            SDL_RenderDrawLineF(renderer, x0 + o, y0, x1 + o, y1);
        }
    }
    // Text with its anchor at (x, y): align 0 left, 1 centre, 2 right; vertically centred.
    void Text(const std::string& text, int x, int y, int align, SDL_Color c, bool big = false) {
        TTF_Font* f = big ? title : font;
        if (!f || text.empty()) return;
        SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), c);
        if (!s) return;
        if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s)) {
            // A text 80 pixels wide at x = 500 starts at 500, 460 or 420 for align 0, 1 or 2.
            SDL_Rect r{x - (align == 1 ? s->w / 2 : align == 2 ? s->w : 0), y - s->h / 2, s->w, s->h};
            SDL_RenderCopy(renderer, t, nullptr, &r);
            SDL_DestroyTexture(t);
        }
        SDL_FreeSurface(s);
    }

private:
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    TTF_Font* font = nullptr;
    TTF_Font* title = nullptr;
    bool ownsTtf = false;
};

// Shortens tick labels by cutting, not rounding: 8000 stays "8000", 15000 becomes "15k" and
// 2500000 becomes 25 / 10.0, cut to four characters, "2.50M".
std::string Whole(double v) {
    if (v >= 1e6) return std::to_string(static_cast<long>(v / 1e5) / 10.0).substr(0, 4) + "M";
    if (v >= 1e4) return std::to_string(static_cast<long>(v / 1000)) + "k";
    return std::to_string(static_cast<long>(v));
}

// Maps data to pixels. The three max fields repeat the tops of the scales and must be set to them
// before X or Y is called, since both divide by a maximum.
struct Axes {
    Scale minutes, value, cave;
    double maxMinutes, maxValue, maxCave;
    // With an axis of 8 minutes, minute 4 lands at 110 + 0.5 * 990 = 605.
    float X(double atMinutes) const {
        return Left + static_cast<float>(atMinutes / maxMinutes) * (ReportPlot::Width - Left - Right);
    }
    // Pixel rows count downwards, so 0 lies at 630 and the maximum at 80. The maximum is a
    // parameter because amounts and cave levels share the height but not the scale.
    float Y(double of, double max) const {
        return ReportPlot::Height - Bottom -
               static_cast<float>(of / max) * (ReportPlot::Height - Top - Bottom);
    }
};

void DrawFrame(Canvas& c, const Axes& a) {
    const int plotW = ReportPlot::Width - Left - Right, plotH = ReportPlot::Height - Top - Bottom;
    for (int i = 0; i <= a.value.Ticks(); ++i) {
        const float y = a.Y(a.value.step * i, a.maxValue);
        c.Line(Left, y, Left + plotW, y, GridLine);
        c.Text(Whole(a.value.step * i), Left - 12, static_cast<int>(y), 2, MoneyColor);
    }
    // Labels only: this axis may have another number of steps than the left one, and a second set
    // of grid lines would not line up with the first.
    for (int i = 0; i <= a.cave.Ticks(); ++i) {
        const float y = a.Y(a.cave.step * i, a.maxCave);
        c.Text(Whole(a.cave.step * i), Left + plotW + 12, static_cast<int>(y), 0, CaveColor);
    }
    for (int i = 0; i <= a.minutes.Ticks(); ++i) {
        const double minutes = a.minutes.step * i;
        const float x = a.X(minutes);
        c.Line(x, Top, x, Top + plotH, GridLine);
        c.Text(Whole(minutes), static_cast<int>(x), Top + plotH + 20, 1, TextColor);
    }
    c.Line(Left, Top, Left, Top + plotH, Frame, 2);
    c.Line(Left, Top + plotH, Left + plotW, Top + plotH, Frame, 2);
    c.Line(Left + plotW, Top, Left + plotW, Top + plotH, Frame, 2);
    c.Text("游戏时间（分钟） play time (minutes)", Left + plotW / 2, ReportPlot::Height - 30, 1, TextColor);
    c.Text("金钱 / 石料", 24, Top - 40, 0, MoneyColor);
    c.Text("洞穴层数", ReportPlot::Width - 24, Top - 40, 2, CaveColor);
    c.Text("Cave Merge 平衡报告", ReportPlot::Width / 2, 30, 1, TextColor, true);
}

// Joins neighbouring records with straight lines, so fewer than two records draw nothing. `max`
// must be the top of the axis the series is read against.
void DrawSeries(Canvas& c, const Axes& a, const std::vector<ReportRecord>& records,
                const std::function<double(const ReportRecord&)>& value, double max, SDL_Color colour) {
    for (std::size_t i = 1; i < records.size(); ++i) {
        c.Line(a.X(records[i - 1].seconds / 60.0), a.Y(value(records[i - 1]), max),
               a.X(records[i].seconds / 60.0), a.Y(value(records[i]), max), colour, 3);
    }
}

void DrawLegend(Canvas& c) {
    const std::pair<const char*, SDL_Color> entries[] = {
        {"金钱 money", MoneyColor}, {"石料 stone", StoneColor}, {"洞穴层数 cave level", CaveColor}};
    int x = Left + 20;
    const int y = Top + 22;
    // The box spans x 120 to 680; the three entries start at 130, 320 and 510. It is filled over
    // any curve that runs beneath it.
    c.Rect({x - 10, y - 18, 560, 36}, SDL_Color{36, 30, 50, 255});
    for (auto& [label, colour] : entries) {
        c.Line(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 34),
               static_cast<float>(y), colour, 4);
        c.Text(label, x + 44, y, 0, TextColor);
        x += 190;
    }
}

}  // namespace

engine::Status ReportPlot::Write(const std::vector<ReportRecord>& records,
                                 const std::filesystem::path& file) {
    Canvas canvas;
    if (!canvas.Ready())
        return engine::Status::Failure(file,
                                       std::string("the plot could not be drawn (") + SDL_GetError() + ")");
    double minutes = 1, value = 1, cave = 5;
    for (const auto& r : records) {
        minutes = std::max(minutes, r.seconds / 60.0);
        value = std::max({value, static_cast<double>(r.money), static_cast<double>(r.stone)});
        cave = std::max(cave, static_cast<double>(r.caveLevel));
    }
    Axes axes{Scale::Of(minutes, 8), Scale::Of(value, 6), Scale::Of(cave, 6), 0, 0, 0};
    axes.maxMinutes = axes.minutes.max;
    axes.maxValue = axes.value.max;
    axes.maxCave = axes.cave.max;
    canvas.Fill(Background);
    DrawFrame(canvas, axes);
    DrawSeries(
        canvas, axes, records, [](const ReportRecord& r) { return r.money; }, axes.maxValue, MoneyColor);
    DrawSeries(
        canvas, axes, records, [](const ReportRecord& r) { return r.stone; }, axes.maxValue, StoneColor);
    DrawSeries(
        canvas, axes, records, [](const ReportRecord& r) { return r.caveLevel; }, axes.maxCave, CaveColor);
    DrawLegend(canvas);
    if (const engine::Status written = render::WritePng(canvas.Surface(), file); !written)
        return engine::Status::Failure(file, "the plot could not be written (" + written.Reason() + ")");
    return {};
}

}  // namespace app
