#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>

namespace render {

// Writes a picture to a PNG file whole or not at all: the PNG is made in memory, then written
// through the atomic write (temporary file, flush, rename), so a full disk or a failed write
// leaves an older file as it was. A path that names something other than a regular file (a
// folder, a device such as /dev/full) is refused. False with `reason` (without the file's
// name, which the caller puts in its message) when the file was not written.
bool WritePng(SDL_Surface* picture, const std::filesystem::path& file, std::string& reason);

}  // namespace render
