#pragma once

#include <optional>

#include "platform/render/WindowPlacement.h"

namespace app {

// The window's size and position in the stored settings ("windowX", "windowY", "windowWidth",
// "windowHeight", "windowMaximized"), so that the next run opens the window where the player
// left it.
class WindowSettings {
public:
    // The stored placement, or none when a key is missing or not a usable number.
    static std::optional<render::WindowPlacement> Load();
    // Stores `placement` (in memory; the settings' next flush writes it).
    static void Store(const render::WindowPlacement& placement);
    // Stores the open window's placement; nothing headless or without a window.
    static void StoreCurrent();
    // How the window draws, from the settings: "unfocusedFrameRate" (frames a second while
    // another window has the focus, 1 to 240, default 30; 60 or more draws every frame) and
    // "renderer" ("auto", "software" or "accelerated"; a bad value is reported, auto used).
    static void ApplyDrawing();
};

}  // namespace app
