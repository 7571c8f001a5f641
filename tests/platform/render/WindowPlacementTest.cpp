#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/render/WindowPlacement.h"

namespace {

using render::WindowPlacement;

// Two displays side by side, the second one smaller and lower; usable bounds.
const std::vector<SDL_Rect> TwoDisplays = {{0, 0, 1920, 1040}, {1920, 200, 1280, 984}};
// The size used when nothing is stored or the stored one is too small. Centred on the first
// display it gives x = (1920 - 450) / 2 = 735 and y = (1040 - 800) / 2 = 120, the numbers in the
// expected placements below.
constexpr SDL_Point Fallback{450, 800};

// One row of the table. The order of `displays` matters, because centring takes place on the first
// of them.
struct PlacementCase {
    const char* what;
    // Empty when no placement was stored, which is a different case from a stored one that cannot
    // be used.
    std::optional<WindowPlacement> wanted;
    std::vector<SDL_Rect> displays;
    WindowPlacement expected;
};

class WindowPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, TheWindowOpensWhereThePlayerCanSeeIt) {
    const PlacementCase& c = GetParam();
    // Compares the whole placement at once, so a row fails on a wrong flag as well as on a wrong
    // position or size. `what` is printed because the generated test names carry just an index.
    EXPECT_EQ(render::ChooseWindowPlacement(c.wanted, c.displays, Fallback), c.expected) << c.what;
}

// Centred on the first display: x = (1920 - w) / 2, y = (1040 - h) / 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlacementTest,
    ::testing::Values(
        PlacementCase{"the last run's placement on the first display", WindowPlacement{100, 50, 500, 900},
                      TwoDisplays, WindowPlacement{100, 50, 500, 900}},
        PlacementCase{"on the second display", WindowPlacement{2000, 300, 600, 800}, TwoDisplays,
                      WindowPlacement{2000, 300, 600, 800}},
        PlacementCase{"partly off the desktop but grabbable", WindowPlacement{-300, 900, 500, 900},
                      TwoDisplays, WindowPlacement{-300, 900, 500, 900}},
        PlacementCase{"maximised is kept", WindowPlacement{100, 50, 500, 900, true}, TwoDisplays,
                      WindowPlacement{100, 50, 500, 900, true}},
        PlacementCase{"a monitor unplugged since: centred, same size", WindowPlacement{4000, 300, 600, 800},
                      TwoDisplays, WindowPlacement{660, 120, 600, 800}},
        PlacementCase{"only a 30 px sliver on a display: centred", WindowPlacement{1890, -500, 600, 530},
                      TwoDisplays, WindowPlacement{660, 255, 600, 530}},
        PlacementCase{"above the second display, beside the first: centred",
                      WindowPlacement{2500, -100, 400, 250}, TwoDisplays,
                      WindowPlacement{760, 395, 400, 250}},
        PlacementCase{"taller than its display: cut to it and moved onto it",
                      WindowPlacement{2000, 300, 600, 1400}, TwoDisplays,
                      WindowPlacement{2000, 200, 600, 984}},
        PlacementCase{"wider and taller than the first display", WindowPlacement{100, 50, 2500, 1600},
                      TwoDisplays, WindowPlacement{0, 0, 1920, 1040}},
        PlacementCase{"a size too small to use: the first size, centred", WindowPlacement{100, 50, 10, 900},
                      TwoDisplays, WindowPlacement{735, 120, 450, 800}},
        PlacementCase{"nothing stored: the first size, centred", std::nullopt, TwoDisplays,
                      WindowPlacement{735, 120, 450, 800}},
        PlacementCase{"a first size larger than the display is cut to it", std::nullopt,
                      std::vector<SDL_Rect>{{0, 0, 400, 600}}, WindowPlacement{0, 0, 400, 600}},
        PlacementCase{"no display known: as stored",
                      WindowPlacement{4000, 300, 600, 800},
                      {},
                      WindowPlacement{4000, 300, 600, 800}},
        PlacementCase{"no display known, nothing stored: SDL centres it",
                      std::nullopt,
                      {},
                      WindowPlacement{static_cast<int>(SDL_WINDOWPOS_CENTERED),
                                      static_cast<int>(SDL_WINDOWPOS_CENTERED), 450, 800}}));

}  // namespace

#include "platform/render/Renderer.h"

namespace {

// SDL's mouse events count in window points; the frame is drawn in output pixels, of which a
// display of double density has twice as many on each side. Scripted touches go the other way
// (an output pixel to where the mouse would report it) and must land on the same point.
TEST(WindowToOutputTest, PointerPositionsScaleFromWindowPointsToOutputPixelsAndBack) {
    struct Case {
        SDL_Point window, output;
        SDL_FPoint in, expected;
    };
    const Case cases[] = {
        {{405, 720}, {405, 720}, {100, 50}, {100, 50}},    // ordinary display
        {{405, 720}, {810, 1440}, {100, 50}, {200, 100}},  // double density
        {{400, 600}, {600, 900}, {400, 600}, {600, 900}},  // 1.5, the far corner
        {{0, 0}, {750, 1334}, {12, 34}, {12, 34}},         // no window: already pixels
    };
    for (const Case& c : cases) {
        const SDL_FPoint p = render::Renderer::WindowToOutput(c.in, c.window, c.output);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.window.x << " -> " << c.output.x;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.window.y << " -> " << c.output.y;
        const SDL_Point back = render::Renderer::OutputToWindow(c.expected, c.window, c.output);
        EXPECT_EQ(back.x, static_cast<int>(c.in.x)) << c.output.x << " -> " << c.window.x;
        EXPECT_EQ(back.y, static_cast<int>(c.in.y)) << c.output.y << " -> " << c.window.y;
    }
}

}  // namespace
