#include "platform/render/WindowPlacement.h"

#include <algorithm>

namespace render {
namespace {

// How much of a window must be on a display for the player to see it and drag it back.
constexpr int GrabbableSide = 64;

int Overlap(int a0, int aLength, int b0, int bLength) {
    return std::max(0, std::min(a0 + aLength, b0 + bLength) - std::max(a0, b0));
}

// The display that shows the most of the window's rectangle, when it shows enough of it.
const SDL_Rect* DisplayShowing(const WindowPlacement& p, const std::vector<SDL_Rect>& displays) {
    const SDL_Rect* best = nullptr;
    long bestArea = 0;
    for (const SDL_Rect& d : displays) {
        const int w = Overlap(p.x, p.width, d.x, d.w);
        const int h = Overlap(p.y, p.height, d.y, d.h);
        if (w < std::min(GrabbableSide, p.width) || h < std::min(GrabbableSide, p.height)) continue;
        if (static_cast<long>(w) * h > bestArea) {
            bestArea = static_cast<long>(w) * h;
            best = &d;
        }
    }
    return best;
}

WindowPlacement Centred(SDL_Point size, const SDL_Rect& display) {
    WindowPlacement p;
    p.width = std::clamp(size.x, 1, std::max(1, display.w));
    p.height = std::clamp(size.y, 1, std::max(1, display.h));
    p.x = display.x + (display.w - p.width) / 2;
    p.y = display.y + (display.h - p.height) / 2;
    return p;
}

}  // namespace

WindowPlacement ChooseWindowPlacement(const std::optional<WindowPlacement>& wanted,
                                      const std::vector<SDL_Rect>& displays, SDL_Point fallbackSize) {
    const bool usable = wanted && wanted->width >= MinimumWindowSide && wanted->height >= MinimumWindowSide;
    if (displays.empty()) {
        if (usable) return *wanted;
        return WindowPlacement{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, fallbackSize.x,
                               fallbackSize.y};
    }
    if (!usable) return Centred(fallbackSize, displays.front());
    const SDL_Rect* display = DisplayShowing(*wanted, displays);
    if (!display) {
        // Off every display: the wanted size, centred where the player will see it.
        WindowPlacement p = Centred({wanted->width, wanted->height}, displays.front());
        p.maximized = wanted->maximized;
        return p;
    }
    WindowPlacement p = *wanted;
    // Larger than the display (a bigger monitor before): as large as it can show, all of it on it.
    if (p.width > display->w) {
        p.width = display->w;
        p.x = display->x;
    }
    if (p.height > display->h) {
        p.height = display->h;
        p.y = display->y;
    }
    return p;
}

std::vector<SDL_Rect> UsableDisplayBounds() {
    std::vector<SDL_Rect> displays;
    const int count = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0;
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayUsableBounds(i, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
            displays.push_back(bounds);
    }
    return displays;
}

}  // namespace render
