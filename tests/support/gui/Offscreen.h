#pragma once

#include <SDL.h>

#include <filesystem>

namespace testsupport {

// A software renderer drawing into a surface: what headless drawing tests look at. The
// toolkit's textures are released before the renderer goes.
class Offscreen {
public:
    Offscreen(int width, int height);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    SDL_Renderer* Renderer() const { return renderer; }
    int Width() const { return surface->w; }
    int Height() const { return surface->h; }
    void Clear(Uint8 r, Uint8 g, Uint8 b);
    // The pixel at (x, y) as RGBA.
    SDL_Color PixelAt(int x, int y) const;
    bool SavePng(const std::filesystem::path& file) const;

private:
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

}  // namespace testsupport
