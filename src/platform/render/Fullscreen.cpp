#include "platform/render/Fullscreen.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Settings.h"

namespace render {
namespace {

void Apply(bool on) {
    SDL_Window* window = Renderer::Instance().Window();
    if (!window) return;
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        engine::Log::Error(std::string("the window cannot be made ") +
                           (on ? "fullscreen" : "a window again") + ": " + SDL_GetError());
}

}  // namespace

bool Fullscreen::IsChosen() {
    return engine::Settings::GetSwitch(SettingKey);
}

void Fullscreen::Choose(bool on) {
    engine::Settings::SetFloat(SettingKey, on ? 1.0f : 0.0f);
    Apply(on);
}

void Fullscreen::ApplyChosen() {
    if (IsChosen()) Apply(true);
}

bool Fullscreen::IsToggleKey(const SDL_KeyboardEvent& key) {
    if (key.type != SDL_KEYDOWN || key.repeat != 0) return false;
    if (key.keysym.sym == SDLK_F11) return true;
    const bool enter = key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER;
    return enter && (key.keysym.mod & KMOD_ALT) != 0;
}

}  // namespace render
