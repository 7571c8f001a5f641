#include "platform/gui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"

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

void Canvas::Send(const Command& c) {
    if (anySent && c.texture != lastTexture) ++textureSwitches;
    anySent = true;
    lastTexture = c.texture;
    ++drawCalls;
    if (!renderer) return;
    if (std::vector<render::PlainDraw>* frame = render::Renderer::Instance().Collecting(renderer)) {
        frame->push_back(c);
        frame->back().TakeClip(renderer);
        return;
    }
    c.Send(renderer);
}

}  // namespace gui
