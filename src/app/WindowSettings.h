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
};

}  // namespace app
