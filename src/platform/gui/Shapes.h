#pragma once

#include <SDL.h>

#include "platform/gui/Types.h"

namespace gui {

// Draws a filled shape with an outline into a new surface of `width` x `height` pixels, with
// smooth (anti-aliased) edges; the caller frees it. `radius` rounds a rectangle's corners;
// `ellipse` makes it an ellipse instead. Null for an empty size.
SDL_Surface* RasterizeShape(int width, int height, bool ellipse, float radius, float lineWidth, Color fill,
                            Color line);

}  // namespace gui
