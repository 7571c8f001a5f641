/*
 * Lets drawing tests run without a window: SDL's software renderer paints into a 32-bit ARGB
 * surface in memory, and pixels are read or saved from that surface.
 */
#include "support/gui/Offscreen.h"

#include <SDL_image.h>

#include "platform/gui/Texture.h"

namespace testsupport {

Offscreen::Offscreen(int width, int height) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

Offscreen::~Offscreen() {
    gui::Device::Release();
    if (renderer) SDL_DestroyRenderer(renderer);
    // The renderer draws into this surface, so the surface goes after it.
    if (surface) SDL_FreeSurface(surface);
}

void Offscreen::Clear(Uint8 r, Uint8 g, Uint8 b) {
    SDL_SetRenderDrawColor(renderer, r, g, b, 255);
    SDL_RenderClear(renderer);
}

SDL_Color Offscreen::PixelAt(int x, int y) const {
    // SDL queues drawing commands; the flush carries them out before the memory is read.
    SDL_RenderFlush(renderer);
    // Rows are pitch bytes apart, which can be more than width * 4.
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 value = 0;
    SDL_memcpy(&value, row + x * 4, 4);
    SDL_Color c;
    SDL_GetRGBA(value, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool Offscreen::SavePng(const std::filesystem::path& file) const {
    SDL_RenderFlush(renderer);
    return IMG_SavePNG(surface, file.string().c_str()) == 0;
}

}  // namespace testsupport
