#include "platform/gui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/SoftwareCopies.h"

namespace gui {
namespace {

SDL_Color WithAlpha(Color c, float alpha) {
    const float a = std::clamp(alpha, 0.0f, 1.0f) * static_cast<float>(c.a);
    return {c.r, c.g, c.b, static_cast<Uint8>(std::lround(a))};
}

}  // namespace

Canvas::~Canvas() {
    while (batchDepth > 0)
        EndBatch();
}

void Canvas::Restart(SDL_Renderer* target) {
    while (batchDepth > 0)
        EndBatch();
    renderer = target;
    lastTexture = nullptr;
    anySent = false;
    drawCalls = 0;
    textureSwitches = 0;
}

void Canvas::DrawTexture(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, Color tint,
                         float alpha) {
    if (!texture || dst.w <= 0 || dst.h <= 0) return;
    Command c;
    c.texture = texture;
    c.wholeTexture = src == nullptr;
    if (src) c.src = *src;
    c.dst = dst;
    c.color = WithAlpha(tint, alpha);
    if (c.color.a == 0) return;
    Submit(c);
}

void Canvas::FillRect(const SDL_FRect& dst, Color color, float alpha) {
    if (dst.w <= 0 || dst.h <= 0) return;
    Command c;
    c.dst = dst;
    c.color = WithAlpha(color, alpha);
    if (c.color.a == 0) return;
    Submit(c);
}

void Canvas::BeginBatch() {
    ++batchDepth;
}

void Canvas::EndBatch() {
    if (batchDepth == 0) return;
    if (--batchDepth > 0) return;
    // Grouped by texture, keeping the order within a group; the first appearance of each
    // texture decides the order of the groups. A batch holds few textures, so the groups are
    // found by scanning (the buffers are kept: a frame allocates nothing for them).
    textures.clear();
    for (const Command& c : batch) {
        if (std::find(textures.begin(), textures.end(), c.texture) == textures.end())
            textures.push_back(c.texture);
    }
    for (SDL_Texture* texture : textures) {
        for (const Command& c : batch) {
            if (c.texture == texture) Send(c);
        }
    }
    batch.clear();
}

void Canvas::Submit(const Command& command) {
    if (batchDepth > 0) {
        batch.push_back(command);
        return;
    }
    Send(command);
}

namespace {

bool IsModulated(SDL_Color c) {
    return c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
}

}  // namespace

void Canvas::Send(const Command& c) {
    if (anySent && c.texture != lastTexture) ++textureSwitches;
    anySent = true;
    lastTexture = c.texture;
    ++drawCalls;
    if (!renderer) return;
    if (!c.texture) {
        // An opaque rectangle blended is the same rectangle written: SDL fills it on its
        // plain path, several times as fast as its blending one.
        SDL_SetRenderDrawBlendMode(renderer, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(renderer, &c.dst);
        return;
    }
    // SDL's software renderer scales through temporary surfaces on every draw: a scaled
    // picture comes from a copy made ahead at its size, drawn 1:1.
    SDL_Texture* texture = c.texture;
    const SDL_Rect* src = c.wholeTexture ? nullptr : &c.src;
    const SDL_FRect* dst = &c.dst;
    const render::SoftwareCopies::Use copy =
        render::SoftwareCopies::For(renderer, c.texture, src, c.dst, 0, SDL_FLIP_NONE, IsModulated(c.color));
    if (copy.texture) {
        texture = copy.texture;
        src = nullptr;
        dst = &copy.at;
    }
    SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(texture, c.color.a);
    SDL_RenderCopyF(renderer, texture, src, dst);
}

}  // namespace gui
