#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace render {

// A texture of `pixels` for `renderer`, in the frame's own pixel format (32-bit ARGB): SDL's
// software renderer blends a texture of that format on its fast path, one of another channel
// order (a PNG's RGBA) on a generic one that costs several times as much per pixel. Null (with
// SDL's error) when it cannot be made.
SDL_Texture* CreateFrameTexture(SDL_Renderer* renderer, SDL_Surface* pixels);

// The pixels of one image and their texture on the open renderer. The pixels stay in memory,
// so the texture is made on first use and made again after the renderer has been reopened;
// an image loads (and its sprite can be measured) before any renderer exists.
class TextureAsset {
public:
    // Takes ownership of `pixels`. `name` is what messages call the image (its file).
    static std::shared_ptr<TextureAsset> FromSurface(SDL_Surface* pixels, std::string name);
    // Wraps a texture that somebody else owns and keeps alive; it is never destroyed here.
    static std::shared_ptr<TextureAsset> Borrow(SDL_Texture* texture, std::string name);
    ~TextureAsset();
    TextureAsset(const TextureAsset&) = delete;
    TextureAsset& operator=(const TextureAsset&) = delete;

    // The texture on the open renderer; null when no renderer is open or it cannot be made.
    SDL_Texture* Texture() const;
    int Width() const { return width; }
    int Height() const { return height; }
    const std::string& Name() const { return name; }

private:
    TextureAsset() = default;
    SDL_Surface* pixels = nullptr;
    bool borrowed = false;
    int width = 0, height = 0;
    std::string name;
    mutable SDL_Texture* texture = nullptr;
    mutable int generation = -1;  // the renderer's generation that `texture` belongs to
};

}  // namespace render
