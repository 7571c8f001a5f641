#include "platform/render/StaticLayer.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace render {
namespace {

bool Same(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool Same(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

void Fill(SDL_Renderer* renderer, const SDL_Rect& area, SDL_Color colour) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRect(renderer, &area);
}

// Sprites a frame usually has at most: the buffers are made this large once, so that a frame
// allocates nothing for them (a busier frame grows them once).
constexpr std::size_t UsualSprites = 512;

}  // namespace

StaticLayer::StaticLayer() {
    for (auto* looks : {&previous, &current, &layered})
        looks->reserve(UsualSprites);
    still.reserve(UsualSprites);
    stillNext.reserve(UsualSprites);
}

void StaticLayer::Release() {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    owner = nullptr;
    failed = false;
    previous.clear();
    still.clear();
    layered.clear();
}

void StaticLayer::SetEnabled(bool on) {
    enabled = on;
    layered.clear();
}

// A texture of the output's size on this renderer, made when missing or of another size.
bool StaticLayer::Fits(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return false;
    if (texture && owner == renderer && w == width && h == height) return true;
    if (texture && owner == renderer) SDL_DestroyTexture(texture);
    texture = nullptr;
    layered.clear();
    if (failed && owner == renderer) return false;
    owner = renderer;
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) {
        failed = true;
        engine::Log::Info(std::string("backdrops drawn every frame (no texture to draw into: ") +
                          SDL_GetError() + ")");
        return false;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    width = w;
    height = h;
    return true;
}

void StaticLayer::DrawDirect(const Camera& camera, const std::vector<const SpriteRenderer*>& order,
                             std::size_t from) {
    for (std::size_t i = from; i < order.size(); ++i)
        order[i]->Draw(camera);
}

// The background and the first `count` sprites, into the texture.
void StaticLayer::Composite(SDL_Renderer* renderer, const Camera& camera,
                            const std::vector<const SpriteRenderer*>& order, std::size_t count) {
    SDL_SetRenderTarget(renderer, texture);
    Fill(renderer, layerArea, layerBackground);
    SDL_RenderSetClipRect(renderer, &layerArea);
    for (std::size_t i = 0; i < count; ++i)
        order[i]->Draw(camera);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    layered.assign(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(count));
    ++composited;
}

void StaticLayer::Draw(SDL_Renderer* renderer, const Camera& camera, const SDL_Rect& area,
                       SDL_Color background, const std::vector<const SpriteRenderer*>& order) {
    current.clear();
    for (const SpriteRenderer* sprite : order)
        current.push_back(sprite->LookThrough(camera));
    // How many frames each sprite has looked the same; the leading ones still long enough.
    stillNext.clear();
    for (std::size_t i = 0; i < current.size(); ++i)
        stillNext.push_back(i < previous.size() && current[i] == previous[i] ? still[i] + 1 : 0);
    still.swap(stillNext);
    std::size_t stable = 0;
    while (stable < current.size() && still[stable] >= HoldFrames)
        ++stable;
    // A sprite of the layer changed: this frame is drawn directly, and the next composites
    // whatever then holds still (once per change, whether the sprite goes on changing or not).
    const bool shrinks = stable < layered.size();
    if (shrinks) layered.clear();
    const bool layer = enabled && stable > 0 && !shrinks && Fits(renderer);
    if (!layer) {
        Fill(renderer, area, background);
        SDL_RenderSetClipRect(renderer, &area);
        DrawDirect(camera, order, 0);
        previous.swap(current);  // this frame's looks, to compare the next one with
        return;
    }
    const bool unchanged = Same(area, layerArea) && Same(background, layerBackground) &&
                           layered.size() == stable &&
                           std::equal(layered.begin(), layered.end(), current.begin());
    if (!unchanged) {
        layerArea = area;
        layerBackground = background;
        Composite(renderer, camera, order, stable);
    }
    SDL_RenderCopy(renderer, texture, &area, &area);
    SDL_RenderSetClipRect(renderer, &area);
    DrawDirect(camera, order, stable);
    previous.swap(current);
}

}  // namespace render
