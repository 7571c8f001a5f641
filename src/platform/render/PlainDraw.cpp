#include "platform/render/PlainDraw.h"

#include <cmath>

#include "platform/render/SoftwareCopies.h"

namespace render {
namespace {

bool Same(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool IsModulated(SDL_Color c) {
    return c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
}

// Whole pixels a renderer may touch for a rectangle of float edges: SDL's software renderer
// cuts the edges to integers, an accelerated one covers the pixels whose centres lie inside
// and filters a texel beyond; two pixels of margin hold all of them.
constexpr int Margin = 2;

}  // namespace

bool PlainDraw::operator==(const PlainDraw& o) const {
    return texture == o.texture && wholeTexture == o.wholeTexture && (wholeTexture || Same(src, o.src)) &&
           dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h &&
           color.r == o.color.r && color.g == o.color.g && color.b == o.color.b && color.a == o.color.a &&
           clipped == o.clipped && (!clipped || Same(clip, o.clip));
}

void PlainDraw::TakeClip(SDL_Renderer* renderer) {
    clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    if (clipped) SDL_RenderGetClipRect(renderer, &clip);
}

SDL_Rect PlainDraw::Bounds(bool wholePixels) const {
    if (color.a == 0 || !(dst.w > 0) || !(dst.h > 0)) return {0, 0, 0, 0};
    SDL_Rect bounds = wholePixels ? WholePixels(dst) : Widened(dst, Margin);
    if (clipped && !SDL_IntersectRect(&bounds, &clip, &bounds)) return {0, 0, 0, 0};
    return bounds;
}

void PlainDraw::Send(SDL_Renderer* renderer) const {
    if (!texture) {
        // An opaque rectangle blended is the same rectangle written: SDL fills it on its
        // plain path, several times as fast as its blending one.
        SDL_SetRenderDrawBlendMode(renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer, &dst);
        return;
    }
    // SDL's software renderer scales through temporary surfaces on every draw: a scaled
    // picture comes from a copy made ahead at its size, drawn 1:1.
    SDL_Texture* drawn = texture;
    const SDL_Rect* part = wholeTexture ? nullptr : &src;
    const SDL_FRect* at = &dst;
    const SoftwareCopies::Use copy =
        SoftwareCopies::For(renderer, texture, part, dst, 0, SDL_FLIP_NONE, IsModulated(color));
    if (copy.texture) {
        drawn = copy.texture;
        part = nullptr;
        at = &copy.at;
    }
    SDL_SetTextureColorMod(drawn, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(drawn, color.a);
    SDL_RenderCopyF(renderer, drawn, part, at);
}

}  // namespace render
