#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

namespace render {

// Where a window sits on the desktop and how large it is, in window coordinates (SDL's
// screen points, which differ from pixels on high-density displays).
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;

    bool operator==(const WindowPlacement&) const = default;
};

// A window smaller than this on either side is unusable (and most likely a broken setting).
constexpr int MinimumWindowSide = 120;

// The placement a window opens with. `wanted` (from the last run) is kept when the window would
// show on one of the `displays` (their usable bounds) with a part large enough to grab; its size
// is cut to what that display can show. A position off every display (a monitor unplugged since,
// a broken value) keeps the size and centres the window on the first display. No `wanted`, or
// one smaller than MinimumWindowSide, gives `fallbackSize` centred there. Without displays the
// wanted placement is used as it is.
WindowPlacement ChooseWindowPlacement(const std::optional<WindowPlacement>& wanted,
                                      const std::vector<SDL_Rect>& displays, SDL_Point fallbackSize);

// The usable bounds of every display SDL knows (empty when the video subsystem has none).
std::vector<SDL_Rect> UsableDisplayBounds();

}  // namespace render
