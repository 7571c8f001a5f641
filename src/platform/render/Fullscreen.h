#pragma once

#include <SDL.h>

namespace render {

// The window's fullscreen mode: borderless at the desktop's own resolution (no mode change), the
// design letterboxed in it as in any window. The player's choice is kept in the stored settings
// as "fullscreen" (1 or 0) and applied whenever a window opens.
class Fullscreen {
public:
    static constexpr const char* SettingKey = "fullscreen";

    // The stored choice (off when missing or not a number).
    static bool IsChosen();
    // Stores the choice and applies it to the open window, if there is one.
    static void Choose(bool on);
    static void Toggle() { Choose(!IsChosen()); }
    // Applies the stored choice to the window that has just opened.
    static void ApplyChosen();
    // F11, or Enter (either one) with Alt held: the keys that toggle fullscreen.
    static bool IsToggleKey(const SDL_KeyboardEvent& key);
};

}  // namespace render
