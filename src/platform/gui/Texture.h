#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace gui {

// An SDL texture that the toolkit made on the renderer it draws to. When that renderer goes
// (Device::Release), every such texture is destroyed and `Get` answers null.
class NativeTexture {
public:
    NativeTexture(SDL_Texture* texture_, int width_, int height_)
        : texture(texture_), width(width_), height(height_), seen{0, 0, width_, height_} {}
    ~NativeTexture();
    NativeTexture(const NativeTexture&) = delete;
    NativeTexture& operator=(const NativeTexture&) = delete;

    SDL_Texture* Get() const { return texture; }
    int Width() const { return width; }
    int Height() const { return height; }
    // The part of it whose pixels are not wholly see-through (empty when none is): drawn
    // blended, the rest changes no pixel it is drawn over.
    SDL_Rect Seen() const { return seen; }

private:
    friend class Device;
    SDL_Texture* texture;
    int width, height;
    SDL_Rect seen;
};

// The renderer that the toolkit draws to, and the textures it made there.
class Device {
public:
    // Makes `renderer` the target; textures made for another renderer are released first.
    static void Attach(SDL_Renderer* renderer);
    // Destroys every texture the toolkit made; call it before the renderer is destroyed.
    static void Release();
    // Forgets every texture the toolkit made without destroying it: for when the renderer has
    // already been destroyed (with its textures).
    static void Forget();
    static SDL_Renderer* Renderer();
    // A texture of the current renderer holding a copy of `surface`; null without a renderer.
    // It knows which of its pixels are not wholly see-through (NativeTexture::Seen).
    static std::shared_ptr<NativeTexture> Upload(SDL_Surface* surface);
};

// What releasing a UI texture does to the texture below it.
enum class DestroyMethod { Destroy, None };

// A texture as the widgets show it: a whole texture (a root) or a region of a root. A root
// wraps an engine texture (owned by its sprite) or an image file of the UI art.
class Texture {
public:
    // Wraps an engine texture of `width` x `height` pixels. With DestroyMethod::None releasing
    // the UI texture never destroys the engine texture.
    static std::shared_ptr<Texture> Wrap(SDL_Texture* texture, int width, int height, DestroyMethod method);
    // Wraps an engine texture that is asked for anew at every draw (it may be made again when
    // the renderer is reopened). Such a root never destroys what it shows.
    static std::shared_ptr<Texture> Wrap(std::function<SDL_Texture*()> provider, int width, int height);
    // A PNG of the UI art, read once per path; null (with a log line) when it cannot be read.
    static std::shared_ptr<Texture> FromFile(const std::filesystem::path& file);
    // The region `rect` (pixels, origin top-left) of `root`'s texture.
    static std::shared_ptr<Texture> Region(const std::shared_ptr<Texture>& root, SDL_Rect rect, bool rotated,
                                           DestroyMethod method);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // The root texture (itself for a root).
    std::shared_ptr<Texture> Root() const;
    bool IsRoot() const { return !parent; }
    SDL_Rect RegionRect() const { return region; }
    int Width() const { return region.w; }
    int Height() const { return region.h; }
    bool Rotated() const { return rotated; }
    DestroyMethod GetDestroyMethod() const { return destroyMethod; }
    // The SDL texture to draw with on the current renderer; null when there is none.
    SDL_Texture* Native() const;

private:
    Texture() = default;
    std::weak_ptr<Texture> self;
    std::shared_ptr<Texture> parent;  // the root, for a region
    SDL_Texture* external = nullptr;  // an engine texture
    std::function<SDL_Texture*()> provider;
    SDL_Surface* surface = nullptr;  // UI art, uploaded on demand
    mutable std::shared_ptr<NativeTexture> uploaded;
    SDL_Rect region{0, 0, 0, 0};
    bool rotated = false;
    DestroyMethod destroyMethod = DestroyMethod::None;
};

}  // namespace gui
