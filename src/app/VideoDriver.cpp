#include "app/VideoDriver.h"

#include <string_view>

namespace app {
namespace {

bool Set(const char* value) {
    return value && *value;
}

}  // namespace

std::string NoDisplayReason(const char* driver, const char* requested, const char* display,
                            const char* waylandDisplay) {
    const std::string_view name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy" && !name.empty()) return "";
    if (!name.empty() && requested && name == requested) return "";
    std::string reason = "no display to open the window on (SDL's video driver is '" +
                         std::string(name.empty() ? "none" : name) + "'";
    if (!Set(display) && !Set(waylandDisplay)) reason += "; neither DISPLAY nor WAYLAND_DISPLAY is set";
    return reason + "); run with --headless to play without a window";
}

}  // namespace app
