#pragma once

#include <SDL.h>

namespace render {

// A colour with components from 0 to 1; multiplies a sprite's pixels when it is drawn.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    // The same colour as 8-bit components, clamped into 0..255.
    SDL_Color ToSdl() const;
};

}  // namespace render
