#include "platform/gui/Texture.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/render/ImageFile.h"
#include "platform/render/SoftwareCopies.h"
#include "platform/render/TextureAsset.h"

namespace gui {
namespace {

struct DeviceState {
    SDL_Renderer* renderer = nullptr;
    // Weak, so the list does not keep a texture alive once its holders let go.
    std::vector<std::weak_ptr<NativeTexture>> made;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// The smallest rectangle holding every pixel of `surface` with some opacity; all of it when the
// surface has no alpha channel, empty when every pixel is see-through.
SDL_Rect SeenPart(SDL_Surface* surface) {
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    if (surface->format->Amask == 0 || SDL_MUSTLOCK(surface)) return whole;
    const auto opaque = [surface](int x, int y) {
        const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        const int bytes = surface->format->BytesPerPixel;
        Uint32 pixel = 0;
        if (bytes == 4)
            pixel = reinterpret_cast<const Uint32*>(row)[x];
        else if (bytes == 2)
            pixel = reinterpret_cast<const Uint16*>(row)[x];
        else
            return true;
        return (pixel & surface->format->Amask) != 0;
    };
    int left = surface->w, right = -1, top = surface->h, bottom = -1;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (!opaque(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

NativeTexture::~NativeTexture() {
    // Null here means Release or Forget already dealt with the texture, so it is not destroyed
    // twice.
    if (!texture) return;
    render::SoftwareCopies::Forget(texture);
    SDL_DestroyTexture(texture);
}

void Device::Attach(SDL_Renderer* renderer) {
    // Attaching the same renderer again must keep its textures; going on would release them all.
    if (State().renderer == renderer) return;
    Release();
    State().renderer = renderer;
}

void Device::Release() {
    for (auto& weak : State().made) {
        if (auto t = weak.lock(); t && t->texture) {
            render::SoftwareCopies::Forget(t->texture);
            SDL_DestroyTexture(t->texture);
            t->texture = nullptr;
        }
    }
    State().made.clear();
    State().renderer = nullptr;
}

void Device::Forget() {
    for (auto& weak : State().made) {
        // Only the pointer is cleared: SDL frees a renderer's textures along with it, so
        // destroying them here would free them twice.
        if (auto t = weak.lock()) t->texture = nullptr;
    }
    State().made.clear();
    State().renderer = nullptr;
}

SDL_Renderer* Device::Renderer() {
    return State().renderer;
}

std::shared_ptr<NativeTexture> Device::Upload(SDL_Surface* surface) {
    SDL_Renderer* r = State().renderer;
    if (!r || !surface) return nullptr;
    SDL_Texture* t = render::CreateFrameTexture(r, surface);
    if (!t) {
        engine::Log::Error(std::string("gui: cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    auto native = std::make_shared<NativeTexture>(t, surface->w, surface->h);
    native->seen = SeenPart(surface);
    auto& made = State().made;
    std::erase_if(made, [](const std::weak_ptr<NativeTexture>& w) { return w.expired(); });
    made.push_back(native);
    return native;
}

std::shared_ptr<Texture> Texture::Wrap(SDL_Texture* texture, int width, int height, DestroyMethod method) {
    std::shared_ptr<Texture> t(new Texture());
    // A weak reference to itself lets Root return a shared pointer without a cycle that would keep
    // the object alive forever.
    t->self = t;
    t->external = texture;
    t->region = {0, 0, width, height};
    t->destroyMethod = method;
    return t;
}

std::shared_ptr<Texture> Texture::Wrap(std::function<SDL_Texture*()> provider, int width, int height) {
    std::shared_ptr<Texture> t(new Texture());
    t->self = t;
    t->provider = std::move(provider);
    t->region = {0, 0, width, height};
    t->destroyMethod = DestroyMethod::None;
    return t;
}

std::shared_ptr<Texture> Texture::FromFile(const std::filesystem::path& file) {
    static std::map<std::filesystem::path, std::shared_ptr<Texture>> loaded;
    if (auto it = loaded.find(file); it != loaded.end()) return it->second;
    const engine::Result<SDL_Surface*> image = render::ImageFile::Load(file);
    if (!image) {
        engine::Log::Error("gui: cannot read the image " + file.string() + ": " + image.Reason());
        loaded[file] = nullptr;
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->self = t;
    SDL_Surface* surface = *image;
    t->surface = surface;
    t->region = {0, 0, surface->w, surface->h};
    t->destroyMethod = DestroyMethod::Destroy;
    loaded[file] = t;
    return t;
}

std::shared_ptr<Texture> Texture::Region(const std::shared_ptr<Texture>& root, SDL_Rect rect, bool rotated,
                                         DestroyMethod method) {
    if (!root) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->self = t;
    // Taking the root's root keeps the chain one level deep. The offsets add up: a rect at (10,
    // 20) within a region at (100, 50) lands at (110, 70) of the root.
    t->parent = root->Root();
    const SDL_Rect base = root->region;
    t->region = {base.x + rect.x, base.y + rect.y, rect.w, rect.h};
    t->rotated = rotated;
    t->destroyMethod = method;
    return t;
}

Texture::~Texture() {
    if (surface) SDL_FreeSurface(surface);
    if (external && destroyMethod == DestroyMethod::Destroy && !parent) {
        render::SoftwareCopies::Forget(external);
        SDL_DestroyTexture(external);
    }
}

std::shared_ptr<Texture> Texture::Root() const {
    return parent ? parent : self.lock();
}

SDL_Texture* Texture::Native() const {
    if (parent) return parent->Native();
    if (external) return external;
    if (provider) return provider();
    if (!surface) return nullptr;
    // The handle can exist while its texture is null, after the device let go of it; both cases
    // upload the kept surface again.
    if (!uploaded || !uploaded->Get()) uploaded = Device::Upload(surface);
    return uploaded ? uploaded->Get() : nullptr;
}

}  // namespace gui
