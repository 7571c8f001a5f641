/*
 * Fills a new ARGB surface pixel by pixel from a signed distance. RasterizeShape asks Distance how
 * far the pixel centre lies from the edge, Coverage turns that into a share from 0 to 1, and the
 * shares weigh the fill against the outline. The colour is not multiplied by alpha: the soft edge
 * lives in alpha alone.
 */
#include "platform/gui/Shapes.h"

#include <algorithm>
#include <cmath>

namespace gui {
namespace {

// Signed distance from a pixel centre to the edge of the shape (negative inside), in pixels.
float Distance(float px, float py, float w, float h, bool ellipse, float radius) {
    const float cx = w / 2, cy = h / 2;
    if (ellipse) {
        // A close estimate for ellipses: the distance scaled by the gradient of the implicit form.
        const float rx = std::max(w / 2, 0.5f), ry = std::max(h / 2, 0.5f);
        const float nx = (px - cx) / rx, ny = (py - cy) / ry;
        const float f = std::sqrt(nx * nx + ny * ny);
        const float gx = nx / rx, gy = ny / ry;
        const float g = std::sqrt(gx * gx + gy * gy);
        // At the exact centre the gradient is zero and the division would have no value, so the
        // shorter radius serves as the depth.
        return g > 0 ? (f - 1) * f / g : -std::min(rx, ry);
    }
    radius = std::clamp(radius, 0.0f, std::min(w, h) / 2);
    const float qx = std::abs(px - cx) - (w / 2 - radius);
    const float qy = std::abs(py - cy) - (h / 2 - radius);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // For a 10 x 10 square with radius 2, the pixel centre (9.5, 9.5) gives qx = qy = 1.5 and so
    // 2.12 - 2 = 0.12, just outside the rounded corner.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A ramp one pixel wide: distance 0 gives 0.5, -0.5 or less gives 1, 0.5 or more gives 0.
float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

}  // namespace

SDL_Surface* RasterizeShape(int width, int height, bool ellipse, float radius, float lineWidth, Color fill,
                            Color line) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < width; ++x) {
            const float d =
                Distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, w, h, ellipse, radius);
            const float outer = Coverage(d);
            // Inside the outline the fill shows; the outline is the band `lineWidth` wide.
            const float inner = lineWidth > 0 ? Coverage(d + lineWidth) : 1.0f;
            // With lineWidth 2, d = -3 shows only fill, d = -1 only line, and d = -2 half of both.
            const float fa = static_cast<float>(fill.a) / 255 * inner;
            const float la = lineWidth > 0 ? static_cast<float>(line.a) / 255 * (1 - inner) : 0;
            const float a = (fa + la) * outer;
            float r = 0, g = 0, b = 0;
            // Where both are fully transparent there is no weight to divide by, and the pixel
            // stays clear black.
            if (fa + la > 0) {
                r = (fill.r * fa + line.r * la) / (fa + la);
                g = (fill.g * fa + line.g * la) / (fa + la);
                b = (fill.b * fa + line.b * la) / (fa + la);
            }
            row[x] =
                SDL_MapRGBA(s->format, static_cast<Uint8>(std::lround(r)), static_cast<Uint8>(std::lround(g)),
                            static_cast<Uint8>(std::lround(b)), static_cast<Uint8>(std::lround(a * 255)));
        }
    }
    return s;
}

}  // namespace gui
