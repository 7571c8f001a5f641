#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/render/AuthoredFields.h"
#include "platform/render/Camera.h"
#include "platform/render/Footprint.h"
#include "platform/render/Renderer.h"
#include "platform/render/SoftwareCopies.h"

namespace render {
namespace {

// The renderers that are awake; drawing walks this list rather than every component.
std::vector<SpriteRenderer*>& Listed() {
    static std::vector<SpriteRenderer*> listed;
    return listed;
}

unsigned long NextSequence() {
    static unsigned long next = 0;
    return next++;
}

}  // namespace

SpriteRenderer::SpriteRenderer() : sequence(NextSequence()) {}

SpriteRenderer::~SpriteRenderer() {
    Unlist();
}

void SpriteRenderer::Read(const engine::FieldReader& fields) {
    if (fields.Has("sprite")) sprite = Sprite::Load(fields.String("sprite"));
    sortingOrder = fields.Int("sortingOrder", 0);
    color = ReadColor(fields, "color", Color::White());
    flipX = fields.Bool("flipX", false);
    flipY = fields.Bool("flipY", false);
}

void SpriteRenderer::Awake() {
    if (listed) return;
    Listed().push_back(this);
    listed = true;
}

void SpriteRenderer::OnDestroy() {
    Unlist();
}

void SpriteRenderer::Unlist() {
    if (!listed) return;
    std::erase(Listed(), this);
    listed = false;
}

std::vector<SpriteRenderer*> SpriteRenderer::InDrawingOrder() {
    std::vector<SpriteRenderer*> order;
    InDrawingOrder(order);
    return order;
}

void SpriteRenderer::InDrawingOrder(std::vector<SpriteRenderer*>& order) {
    order.assign(Listed().begin(), Listed().end());
    std::sort(order.begin(), order.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->sequence < b->sequence;
    });
}

engine::Vec2 SpriteRenderer::WorldSize() const {
    if (!sprite) return {};
    const engine::Vec3 scale = Owner().LossyScale();
    return {sprite->WorldWidth() * std::fabs(scale.x), sprite->WorldHeight() * std::fabs(scale.y)};
}

void SpriteRenderer::Draw(const Camera& camera) const {
    if (!sprite || color.a <= 0) return;
    SDL_Texture* texture = sprite->Texture();
    if (!texture) return;
    const engine::Vec2 size = WorldSize() * camera.PixelsPerUnit();
    if (size.x <= 0 || size.y <= 0) return;
    const engine::Vec2 centre = camera.WorldToScreen(Owner().Position());
    const SDL_FRect target{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};

    const engine::Vec3 scale = Owner().LossyScale();
    int flip = SDL_FLIP_NONE;
    if (flipX != (scale.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
    if (flipY != (scale.y < 0)) flip |= SDL_FLIP_VERTICAL;

    const SDL_Color tint = color.ToSdl();
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    const SDL_Rect source = sprite->Rect();
    SDL_Renderer* sdl = Renderer::Instance().Sdl();
    const bool hadClip = SDL_RenderIsClipEnabled(sdl) == SDL_TRUE;
    SDL_Rect previous{};
    SDL_RenderGetClipRect(sdl, &previous);
    if (clipRect && !ClipTo(camera, *clipRect, hadClip ? &previous : nullptr)) return;
    const float angle = -Owner().Rotation();
    if (!Visible(sdl, target, angle)) {
        if (clipRect) SDL_RenderSetClipRect(sdl, hadClip ? &previous : nullptr);
        return;
    }
    // World rotation is counter-clockwise; on the screen, with y down, SDL turns clockwise. A
    // sprite neither turned nor mirrored takes the plain copy: SDL's software renderer draws
    // it straight, where the turning copy builds temporary surfaces for every draw. On that
    // renderer a scaled or turned sprite is drawn from a copy made ahead at its size and turn.
    if (const SoftwareCopies::Use copy =
            SoftwareCopies::For(sdl, texture, &source, target, angle, static_cast<SDL_RendererFlip>(flip));
        copy.texture) {
        SDL_SetTextureColorMod(copy.texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(copy.texture, tint.a);
        SDL_RenderCopyF(sdl, copy.texture, nullptr, &copy.at);
    } else if (angle == 0 && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(sdl, texture, &source, &target);
    } else {
        SDL_RenderCopyExF(sdl, texture, &source, &target, angle, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
    if (clipRect) SDL_RenderSetClipRect(sdl, hadClip ? &previous : nullptr);
}

SpriteRenderer::Look SpriteRenderer::LookThrough(const Camera& camera) const {
    Look look;
    look.sprite = sprite.get();
    look.texture = sprite ? sprite->Texture() : nullptr;
    if (sprite) {
        const SDL_Rect source = sprite->Rect();
        look.sourceX = source.x;
        look.sourceY = source.y;
        look.sourceWidth = source.w;
        look.sourceHeight = source.h;
    }
    const engine::Vec2 size = WorldSize() * camera.PixelsPerUnit();
    const engine::Vec2 centre = camera.WorldToScreen(Owner().Position());
    look.x = centre.x - size.x * 0.5f;
    look.y = centre.y - size.y * 0.5f;
    look.width = size.x;
    look.height = size.y;
    look.angle = -Owner().Rotation();
    const engine::Vec3 scale = Owner().LossyScale();
    look.flip = (flipX != (scale.x < 0) ? 1 : 0) | (flipY != (scale.y < 0) ? 2 : 0);
    const SDL_Color tint = color.ToSdl();
    look.tint = Uint32(tint.r) << 24 | Uint32(tint.g) << 16 | Uint32(tint.b) << 8 | tint.a;
    if (clipRect) {
        look.clipped = true;
        look.clipX = clipRect->x;
        look.clipY = clipRect->y;
        look.clipWidth = clipRect->width;
        look.clipHeight = clipRect->height;
    }
    return look;
}

// Whether any of the sprite can land inside the clip (or the output): a sprite wholly outside
// is not handed to SDL, whose software renderer would still scale it into a temporary surface
// (the dig column reaches far below the screen). A turned sprite is bounded by the circle
// around it; the margin covers SDL's rounding of the target.
bool SpriteRenderer::Visible(SDL_Renderer* sdl, const SDL_FRect& target, float angle) {
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_RenderIsClipEnabled(sdl) == SDL_TRUE) {
        SDL_RenderGetClipRect(sdl, &area);
    } else if (SDL_GetRendererOutputSize(sdl, &area.w, &area.h) != 0) {
        return true;
    }
    constexpr float Margin = 2;
    float halfW = target.w * 0.5f, halfH = target.h * 0.5f;
    if (angle != 0) halfW = halfH = std::sqrt(halfW * halfW + halfH * halfH);
    const float cx = target.x + target.w * 0.5f, cy = target.y + target.h * 0.5f;
    return cx + halfW + Margin > static_cast<float>(area.x) &&
           cx - halfW - Margin < static_cast<float>(area.x + area.w) &&
           cy + halfH + Margin > static_cast<float>(area.y) &&
           cy - halfH - Margin < static_cast<float>(area.y + area.h);
}

SDL_Rect SpriteRenderer::ScreenRect(const Camera& camera, engine::Rect world) {
    const engine::Vec2 topLeft = camera.WorldToScreen({world.x, world.y + world.height, 0});
    const engine::Vec2 bottomRight = camera.WorldToScreen({world.x + world.width, world.y, 0});
    SDL_Rect area{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)), 0, 0};
    area.w = static_cast<int>(std::lround(bottomRight.x)) - area.x;
    area.h = static_cast<int>(std::lround(bottomRight.y)) - area.y;
    return area;
}

Footprint SpriteRenderer::FootprintOf(const Look& look, const Camera& camera, const SDL_Rect& within,
                                      bool wholePixels) {
    if (!look.texture || (look.tint & 0xFF) == 0 || !(look.width > 0) || !(look.height > 0)) return {};
    const SDL_FRect target{look.x, look.y, look.width, look.height};
    Footprint footprint;
    if (look.angle == 0 && look.flip == 0) {
        // SDL cuts a copy's edges to whole pixels (and an accelerated renderer filters a texel
        // beyond them): a pixel of margin, none where the edges are known to be cut.
        footprint = Footprint::Of(wholePixels ? WholePixels(target) : Widened(target, 1));
    } else {
        // A turned or mirrored sprite is drawn from a copy made ahead with a few see-through
        // pixels around it (three on each side, placed to the whole pixel), or by SDL's own
        // turning copy: either writes only pixels whose centres fall within the turned rectangle,
        // each placed to a pixel or so. Three pixels of margin around the turned rectangle hold
        // that, and six around its bounds.
        footprint = Footprint::Turned(target, look.angle, 3, 6);
    }
    footprint.Clip(within);
    if (look.clipped)
        footprint.Clip(
            ScreenRect(camera, engine::Rect{look.clipX, look.clipY, look.clipWidth, look.clipHeight}));
    return footprint;
}

SDL_Rect SpriteRenderer::Bounds(const Look& look, const Camera& camera, const SDL_Rect& within,
                                bool wholePixels) {
    return FootprintOf(look, camera, within, wholePixels).box;
}

bool SpriteRenderer::ClipTo(const Camera& camera, engine::Rect world, const SDL_Rect* within) {
    SDL_Rect area = ScreenRect(camera, world);
    if (within && !SDL_IntersectRect(&area, within, &area)) return false;
    if (area.w <= 0 || area.h <= 0) return false;
    SDL_RenderSetClipRect(Renderer::Instance().Sdl(), &area);
    return true;
}

}  // namespace render
