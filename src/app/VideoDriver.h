#pragma once

#include <string>

namespace app {

// Why a windowed start would show nothing: with no display to talk to (no DISPLAY nor
// WAYLAND_DISPLAY), SDL falls back to a video driver that draws nowhere ("offscreen", "dummy")
// and the game would run unseen until killed. Empty when `driver` shows windows, or when
// `requested` (SDL_VIDEODRIVER) names exactly that driver: tests and tools ask for it on purpose.
std::string NoDisplayReason(const char* driver, const char* requested, const char* display,
                            const char* waylandDisplay);

}  // namespace app
