/*
 * Turns float components into bytes by clamping, scaling by 255 and rounding to nearest: 0.5
 * becomes 128.
 */
#include "platform/render/Color.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {
Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

SDL_Color Color::ToSdl() const {
    return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
}

}  // namespace render
