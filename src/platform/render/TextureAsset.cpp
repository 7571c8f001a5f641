/*
 * Pairs an image's pixels with a texture made on demand, once for each generation of the renderer.
 * An owned asset starts with a surface and no texture, and compares generations to tell when to
 * build one. A borrowed asset has only the texture, and skips both that check and the destruction.
 */
#include "platform/render/TextureAsset.h"

#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/SoftwareCopies.h"

namespace render {

SDL_Texture* CreateFrameTexture(SDL_Renderer* renderer, SDL_Surface* pixels) {
    // Null pixels go straight to SDL, which refuses them and sets the error the caller reports.
    if (!pixels || pixels->format->format == SDL_PIXELFORMAT_ARGB8888)
        return SDL_CreateTextureFromSurface(renderer, pixels);
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0);
    // Without the conversion the picture still draws, only in its own format.
    if (!converted) return SDL_CreateTextureFromSurface(renderer, pixels);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, converted);
    SDL_FreeSurface(converted);
    return texture;
}

std::shared_ptr<TextureAsset> TextureAsset::FromSurface(SDL_Surface* pixels, std::string name) {
    std::shared_ptr<TextureAsset> asset(new TextureAsset());
    asset->pixels = pixels;
    asset->width = pixels ? pixels->w : 0;
    asset->height = pixels ? pixels->h : 0;
    asset->name = std::move(name);
    return asset;
}

std::shared_ptr<TextureAsset> TextureAsset::Borrow(SDL_Texture* texture, std::string name) {
    std::shared_ptr<TextureAsset> asset(new TextureAsset());
    asset->borrowed = true;
    asset->texture = texture;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &asset->width, &asset->height);
    asset->name = std::move(name);
    return asset;
}

TextureAsset::~TextureAsset() {
    // A texture of an earlier renderer went with that renderer.
    if (!borrowed && texture && generation == Renderer::Instance().Generation() &&
        Renderer::Instance().IsOpen()) {
        SoftwareCopies::Forget(texture);
        SDL_DestroyTexture(texture);
    }
    if (pixels) SDL_FreeSurface(pixels);
}

SDL_Texture* TextureAsset::Texture() const {
    if (borrowed) return texture;
    Renderer& renderer = Renderer::Instance();
    if (!renderer.IsOpen() || !pixels) return nullptr;
    if (generation == renderer.Generation()) return texture;
    // Stored before the attempt, so a failure is logged once and later calls return null until the
    // renderer is reopened. The old pointer is simply overwritten, as its texture went with the
    // earlier renderer.
    generation = renderer.Generation();
    texture = CreateFrameTexture(renderer.Sdl(), pixels);
    if (!texture) {
        engine::Log::Error(name + ": no texture could be made (" + SDL_GetError() + ")");
        return nullptr;
    }
    // Needed for the pixels' alpha, and the alpha set when drawing, to take effect.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace render
