#include "platform/render/PlainDraw.h"

#include <algorithm>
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
           clipped == o.clipped && (!clipped || Same(clip, o.clip)) && isPiece == o.isPiece &&
           (!isPiece || Same(piece, o.piece));
}

void PlainDraw::TakeClip(SDL_Renderer* renderer) {
    clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    if (clipped) SDL_RenderGetClipRect(renderer, &clip);
}

SDL_Rect PlainDraw::Bounds(bool wholePixels) const {
    if (color.a == 0 || !(dst.w > 0) || !(dst.h > 0)) return {0, 0, 0, 0};
    SDL_Rect bounds = wholePixels ? WholePixels(dst) : Widened(dst, Margin);
    if (clipped && !SDL_IntersectRect(&bounds, &clip, &bounds)) return {0, 0, 0, 0};
    if (isPiece && !SDL_IntersectRect(&bounds, &piece, &bounds)) return {0, 0, 0, 0};
    return bounds;
}

namespace {

// Where SDL's software renderer puts a rectangle of float edges: position and size cut to
// integers (a fill at least one pixel on each side).
SDL_Rect Cut(const SDL_FRect& r, bool fill) {
    const int w = static_cast<int>(r.w), h = static_cast<int>(r.h);
    return {static_cast<int>(r.x), static_cast<int>(r.y), fill ? std::max(w, 1) : w,
            fill ? std::max(h, 1) : h};
}

// The part of a 1:1 copy of `part` at `landed` that lands within `piece`, drawn by itself.
void SendPiece(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& part, const SDL_Rect& landed,
               const SDL_Rect& piece) {
    SDL_Rect within{};
    if (!SDL_IntersectRect(&landed, &piece, &within)) return;
    const SDL_Rect from{part.x + within.x - landed.x, part.y + within.y - landed.y, within.w, within.h};
    SDL_RenderCopy(renderer, texture, &from, &within);
}

}  // namespace

void PlainDraw::Send(SDL_Renderer* renderer) const {
    if (!texture) {
        // An opaque rectangle blended is the same rectangle written: SDL fills it on its
        // plain path, several times as fast as its blending one.
        SDL_SetRenderDrawBlendMode(renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        if (!isPiece) {
            SDL_RenderFillRectF(renderer, &dst);
            return;
        }
        const SDL_Rect landed = Cut(dst, true);
        SDL_Rect within{};
        if (SDL_IntersectRect(&landed, &piece, &within)) SDL_RenderFillRect(renderer, &within);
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
    if (isPiece) {
        int w = 0, h = 0;
        SDL_QueryTexture(drawn, nullptr, nullptr, &w, &h);
        const SDL_Rect whole = part ? *part : SDL_Rect{0, 0, w, h};
        const SDL_Rect landed = Cut(*at, false);
        if (landed.w == whole.w && landed.h == whole.h) {
            SendPiece(renderer, drawn, whole, landed, piece);
            return;
        }
        // Drawn scaled after all (its copy could not be made again): the piece as a clip.
        SDL_Rect clipNow{}, within = piece;
        const bool hadClip = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
        SDL_RenderGetClipRect(renderer, &clipNow);
        if (hadClip && !SDL_IntersectRect(&clipNow, &piece, &within)) return;
        SDL_RenderSetClipRect(renderer, &within);
        SDL_RenderCopyF(renderer, drawn, part, at);
        SDL_RenderSetClipRect(renderer, hadClip ? &clipNow : nullptr);
        return;
    }
    SDL_RenderCopyF(renderer, drawn, part, at);
}

SDL_Rect PlainDraw::Landing(SDL_Renderer* renderer) const {
    constexpr SDL_Rect None{0, 0, 0, 0};
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    if (scaleX != 1 || scaleY != 1 || color.a == 0) return None;
    if (!texture) return Cut(dst, true);
    const SDL_Rect* part = wholeTexture ? nullptr : &src;
    const SoftwareCopies::Use copy =
        SoftwareCopies::For(renderer, texture, part, dst, 0, SDL_FLIP_NONE, IsModulated(color));
    if (copy.texture) return Cut(copy.at, false);
    int w = 0, h = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return None;
    const SDL_Rect whole = part ? *part : SDL_Rect{0, 0, w, h};
    const SDL_Rect landed = Cut(dst, false);
    return landed.w == whole.w && landed.h == whole.h ? landed : None;
}

}  // namespace render
