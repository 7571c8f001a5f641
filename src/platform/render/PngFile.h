#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>

#include "platform/engine/Status.h"

namespace render {

// Writes a picture to a PNG file whole or not at all: the PNG is made in memory, then written
// through the atomic write (temporary file, flush, rename), so a full disk or a failed write
// leaves an older file as it was. A path that names something other than a regular file (a
// folder, a device such as /dev/full) is refused. A failure of the write itself has the atomic
// write's whole message as its reason, since that names the step and the file a link led to.
[[nodiscard]] engine::Status WritePng(SDL_Surface* picture, const std::filesystem::path& file);

}  // namespace render
