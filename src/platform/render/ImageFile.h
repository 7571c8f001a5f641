#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>

#include "platform/engine/Status.h"

namespace render {

// Reads the PNG images of the assets (sprites, the UI's pictures). A PNG says its size in its
// first bytes, and the decoder allocates the whole picture before it reads a pixel, so a small
// file that claims 30000 x 30000 pixels would take gigabytes: the size is checked first, and
// nothing larger than MaxImageSide on a side is decoded.
class ImageFile {
public:
    // Pixels on a side: five times the largest picture of the game, and what every graphics
    // card can hold as one texture.
    static constexpr int MaxImageSide = 4096;

    // The decoded image (never null; the caller frees it), or the failure: the file cannot be
    // read, is not a PNG, is larger than MaxImageSide on a side, or does not decode.
    [[nodiscard]] static engine::Result<SDL_Surface*> Load(const std::filesystem::path& file);
};

}  // namespace render
