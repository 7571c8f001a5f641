#include "platform/render/SoftwareCopies.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/Renderer.h"

namespace render {
namespace {

// Enough for the scaled icons of a screen and the turns of its diggers (whole degrees, a hit
// tilts them by a few) with room to spare, at a few megabytes.
constexpr std::size_t MaxCopies = 192;
constexpr std::size_t MaxBytes = 8u << 20;

struct Copy {
    SDL_Texture* source;
    SDL_Rect part;
    bool whole;
    int width, height;  // the drawn size in whole pixels
    // The drawn size as given: SDL turns about its centre, half of it, to the sub-pixel.
    float targetWidth, targetHeight;
    double angle;
    SDL_RendererFlip flip;
    bool modulated;
    SDL_Texture* texture;
    int offsetX, offsetY;  // where the drawn rectangle lies within the copy
    int copyWidth, copyHeight;
    std::uint64_t lastUse;
};

struct Store {
    std::vector<Copy> copies;
    std::size_t bytes = 0;
    std::uint64_t uses = 0;
    int generation = -1;
};

// Never destroyed: textures are forgotten from static destructors too (the sprite cache),
// whose order against this one's is not known.
Store& TheStore() {
    static Store* const store = new Store;
    return *store;
}

std::size_t BytesOf(const Copy& c) {
    return static_cast<std::size_t>(c.copyWidth) * static_cast<std::size_t>(c.copyHeight) * 4;
}

void Drop(Store& store, std::size_t index) {
    store.bytes -= BytesOf(store.copies[index]);
    SDL_DestroyTexture(store.copies[index].texture);
    store.copies[index] = store.copies.back();
    store.copies.pop_back();
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Draws the part into a fresh target texture exactly as the frame's draw would (SDL's software
// renderer places a copy at whole pixels: the target's position and size cut to integers), with
// the source's blending off so that the pixels land unchanged; the frame's blending and tint
// then apply when the copy is drawn. The renderer's state is put back as it was.
bool Make(SDL_Renderer* renderer, Copy& c) {
    const bool turned = c.angle != 0 || c.flip != SDL_FLIP_NONE;
    if (turned) {
        // Room for the turned rectangle (its bounds at this angle, and a margin for SDL's
        // rounding): every pixel of the copy is blitted on every draw.
        const double radians = c.angle * M_PI / 180.0;
        const double cosine = std::fabs(std::cos(radians)), sine = std::fabs(std::sin(radians));
        c.copyWidth = static_cast<int>(std::ceil(c.width * cosine + c.height * sine)) + 6;
        c.copyHeight = static_cast<int>(std::ceil(c.width * sine + c.height * cosine)) + 6;
        c.offsetX = (c.copyWidth - c.width) / 2;
        c.offsetY = (c.copyHeight - c.height) / 2;
    } else {
        c.copyWidth = c.width;
        c.copyHeight = c.height;
        c.offsetX = c.offsetY = 0;
    }
    c.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, c.copyWidth,
                                  c.copyHeight);
    if (!c.texture) return false;
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);

    SDL_Rect viewport{}, clip{};
    SDL_RenderGetViewport(renderer, &viewport);
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer, &clip);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_BlendMode drawMode = SDL_BLENDMODE_NONE, sourceMode = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer, &drawMode);
    SDL_GetTextureBlendMode(c.source, &sourceMode);
    Uint8 tr = 255, tg = 255, tb = 255, ta = 255;
    SDL_GetTextureColorMod(c.source, &tr, &tg, &tb);
    SDL_GetTextureAlphaMod(c.source, &ta);

    // Drawn while another target may be set (the backdrop layer composites into one): it is
    // set again after.
    SDL_Texture* drawingInto = SDL_GetRenderTarget(renderer);
    bool made = SDL_SetRenderTarget(renderer, c.texture) == 0;
    if (made) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureBlendMode(c.source, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(c.source, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.source, 255);
        const SDL_FRect at{static_cast<float>(c.offsetX), static_cast<float>(c.offsetY), c.targetWidth,
                           c.targetHeight};
        const SDL_Rect* part = c.whole ? nullptr : &c.part;
        made = (turned ? SDL_RenderCopyExF(renderer, c.source, part, &at, c.angle, nullptr, c.flip)
                       : SDL_RenderCopyF(renderer, c.source, part, &at)) == 0;
        SDL_RenderFlush(renderer);
        SDL_SetRenderTarget(renderer, drawingInto);
    }
    SDL_SetTextureBlendMode(c.source, sourceMode);
    SDL_SetTextureColorMod(c.source, tr, tg, tb);
    SDL_SetTextureAlphaMod(c.source, ta);
    SDL_SetRenderDrawBlendMode(renderer, drawMode);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    SDL_RenderSetViewport(renderer, &viewport);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    if (!made) {
        SDL_DestroyTexture(c.texture);
        c.texture = nullptr;
    }
    return made;
}

void MakeRoom(Store& store, std::size_t bytes) {
    while (!store.copies.empty() && (store.copies.size() >= MaxCopies || store.bytes + bytes > MaxBytes)) {
        const auto oldest =
            std::min_element(store.copies.begin(), store.copies.end(),
                             [](const Copy& a, const Copy& b) { return a.lastUse < b.lastUse; });
        Drop(store, static_cast<std::size_t>(oldest - store.copies.begin()));
    }
}

}  // namespace

SoftwareCopies::Use SoftwareCopies::For(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                                        const SDL_FRect& target, double angle, SDL_RendererFlip flip,
                                        bool modulated) {
    Renderer& output = Renderer::Instance();
    if (!renderer || !texture || renderer != output.Sdl() || !output.IsSoftware()) return {};
    Store& store = TheStore();
    if (store.generation != output.Generation()) {
        // The copies of an earlier renderer went with it.
        store.copies.clear();
        store.bytes = 0;
        store.generation = output.Generation();
    }
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    if (scaleX != 1 || scaleY != 1) return {};
    // The whole pixels SDL's software renderer draws at.
    const int x = static_cast<int>(target.x), y = static_cast<int>(target.y);
    const int width = static_cast<int>(target.w), height = static_cast<int>(target.h);
    if (width <= 0 || height <= 0) return {};
    int access = SDL_TEXTUREACCESS_STATIC, textureWidth = 0, textureHeight = 0;
    if (SDL_QueryTexture(texture, nullptr, &access, &textureWidth, &textureHeight) != 0) return {};
    const SDL_Rect part = source ? *source : SDL_Rect{0, 0, textureWidth, textureHeight};
    const bool turned = angle != 0 || flip != SDL_FLIP_NONE;
    // A plain draw of the part's own size takes SDL's fast path already; so does a modulated
    // one of a texture whose pixels may change (a copy would not follow them).
    modulated = modulated && access == SDL_TEXTUREACCESS_STATIC;
    if (!turned && !modulated && width == part.w && height == part.h) return {};

    ++store.uses;
    const auto found = std::find_if(store.copies.begin(), store.copies.end(), [&](const Copy& c) {
        return c.source == texture && c.width == width && c.height == height && c.angle == angle &&
               (!turned || (c.targetWidth == target.w && c.targetHeight == target.h)) && c.flip == flip &&
               c.modulated == modulated && c.whole == (source == nullptr) &&
               (c.whole || SameRect(c.part, part));
    });
    const Copy* copy = nullptr;
    if (found != store.copies.end()) {
        found->lastUse = store.uses;
        copy = &*found;
    } else {
        Copy made{texture, part,      source == nullptr, width, height, target.w, target.h, angle,
                  flip,    modulated, nullptr,           0,     0,      0,        0,        store.uses};
        if (!Make(renderer, made)) return {};
        MakeRoom(store, BytesOf(made));
        store.bytes += BytesOf(made);
        store.copies.push_back(made);
        copy = &store.copies.back();
    }
    return {copy->texture,
            SDL_FRect{static_cast<float>(x - copy->offsetX), static_cast<float>(y - copy->offsetY),
                      static_cast<float>(copy->copyWidth), static_cast<float>(copy->copyHeight)}};
}

void SoftwareCopies::Forget(SDL_Texture* texture) {
    // The frame's kept draws and the backdrop layer's looks go with it too.
    Renderer::Instance().ForgetTexture(texture);
    Store& store = TheStore();
    if (store.generation != Renderer::Instance().Generation()) return;
    for (std::size_t i = store.copies.size(); i-- > 0;) {
        if (store.copies[i].source == texture) Drop(store, i);
    }
}

void SoftwareCopies::Clear() {
    Store& store = TheStore();
    if (store.generation == Renderer::Instance().Generation() && Renderer::Instance().IsOpen()) {
        while (!store.copies.empty())
            Drop(store, store.copies.size() - 1);
    }
    store.copies.clear();
    store.bytes = 0;
}

std::size_t SoftwareCopies::Count() {
    return TheStore().copies.size();
}

std::size_t SoftwareCopies::Bytes() {
    return TheStore().bytes;
}

}  // namespace render
