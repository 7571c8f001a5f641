#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/TextureAsset.h"

namespace render {

// A rectangle of an image, with the number of its pixels that make one world unit.
//
// Sprites are PNG files under assets/sprites/. A path names one without the folder and the
// extension ("Weapons/w_1"); a leading "Sprites/" (as the game data spells it) and ".png" are
// accepted too. A sidecar file beside the image, "<name>.json", may say
//   {"pixelsPerUnit": 200, "rect": [x, y, width, height]}
// where `rect` cuts the sprite out of a larger image (pixels, origin top-left). Without it the
// sprite is the whole image at 100 pixels per unit.
class Sprite {
public:
    static constexpr float DefaultPixelsPerUnit = 100;

    // A sprite by path, read once and kept. A missing or broken image logs one line naming the
    // file and gives null, then and on every later request of the same path.
    static std::shared_ptr<const Sprite> Load(std::string_view path);
    // A sprite cut from an image that is already loaded.
    static std::shared_ptr<const Sprite> FromRegion(std::shared_ptr<const TextureAsset> source, SDL_Rect rect,
                                                    float pixelsPerUnit = DefaultPixelsPerUnit);
    // The same from a texture owned by the caller, which must outlive the sprite.
    static std::shared_ptr<const Sprite> FromRegion(SDL_Texture* source, SDL_Rect rect,
                                                    float pixelsPerUnit = DefaultPixelsPerUnit);
    // Forgets the loaded sprites (tests that change the assets folder).
    static void ClearCache();
    // The pictures loaded by path so far and their size in memory at 4 bytes a pixel (long runs
    // tell the memory of pictures seen for the first time from memory that leaks).
    struct CacheSize {
        std::size_t pictures = 0;
        std::size_t bytes = 0;
    };
    static CacheSize Cached();
    // The cache key of a path: "Sprites/Weapons/w_1.png" and "Weapons/w_1" both give "Weapons/w_1".
    static std::string NormalisePath(std::string_view path);

    // The texture on the open renderer (null while none is open).
    SDL_Texture* Texture() const { return source ? source->Texture() : nullptr; }
    const std::shared_ptr<const TextureAsset>& Source() const { return source; }
    // The sprite's pixels within the texture (SDL convention: origin top-left, y down).
    SDL_Rect Rect() const { return rect; }
    float PixelsPerUnit() const { return pixelsPerUnit; }
    // Size in world units at scale 1.
    float WorldWidth() const { return static_cast<float>(rect.w) / pixelsPerUnit; }
    float WorldHeight() const { return static_cast<float>(rect.h) / pixelsPerUnit; }
    // The path it was loaded by, or the source's name.
    const std::string& Name() const { return name; }

    Sprite(std::shared_ptr<const TextureAsset> source, SDL_Rect rect, float pixelsPerUnit, std::string name);

private:
    std::shared_ptr<const TextureAsset> source;
    SDL_Rect rect;
    float pixelsPerUnit;
    std::string name;
};

}  // namespace render
