#include "platform/render/Sprite.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/TextUtils.h"
#include "platform/render/ImageFile.h"

namespace render {
namespace {

// A null value marks a path whose load failed. As a local static, the map is built on first use,
// so a load during static initialisation finds it ready.
std::unordered_map<std::string, std::shared_ptr<const Sprite>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<const Sprite>> cache;
    return cache;
}

struct SidecarValues {
    float pixelsPerUnit = Sprite::DefaultPixelsPerUnit;
    std::optional<SDL_Rect> rect;
};

// Reads "<name>.json" beside the image. A broken sidecar logs one line and the defaults apply.
SidecarValues ReadSidecar(const std::filesystem::path& file, int imageWidth, int imageHeight) {
    SidecarValues values;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return values;
    try {
        std::ifstream in(file);
        const auto doc = nlohmann::json::parse(in);
        if (!doc.is_object()) throw std::runtime_error("not a JSON object");
        if (auto it = doc.find("pixelsPerUnit"); it != doc.end()) {
            const float ppu = it->get<float>();
            // The negated test also turns away NaN, which `ppu <= 0` would let through.
            if (!(ppu > 0)) throw std::runtime_error("pixelsPerUnit must be above 0");
            values.pixelsPerUnit = ppu;
        }
        if (auto it = doc.find("rect"); it != doc.end()) {
            if (!it->is_array() || it->size() != 4)
                throw std::runtime_error("rect must be [x, y, width, height]");
            const SDL_Rect r{(*it)[0].get<int>(), (*it)[1].get<int>(), (*it)[2].get<int>(),
                             (*it)[3].get<int>()};
            // A rect may touch the far edge: in an image 256 wide, x 192 with width 64 passes and
            // x 193 fails.
            if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > imageWidth ||
                r.y + r.h > imageHeight)
                throw std::runtime_error("rect lies outside the image");
            values.rect = r;
        }
    } catch (const std::exception& e) {
        engine::Log::Error(file.string() + ": sprite settings ignored (" + e.what() + ")");
        // Drops values already read as well: a good pixelsPerUnit of 200 beside a bad rect still
        // gives 100 and the whole image.
        return {};
    }
    return values;
}

std::shared_ptr<const Sprite> LoadFile(const std::string& key) {
    const auto file = engine::Assets::Path("sprites/" + key + ".png");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        engine::Log::Error(file.string() + ": sprite not loaded (no such file)");
        return nullptr;
    }
    const engine::Result<SDL_Surface*> image = ImageFile::Load(file);
    if (!image) {
        engine::Log::Error(file.string() + ": sprite not loaded (" + image.Reason() + ")");
        return nullptr;
    }
    SDL_Surface* pixels = *image;
    const SidecarValues sidecar =
        ReadSidecar(engine::Assets::Path("sprites/" + key + ".json"), pixels->w, pixels->h);
    const SDL_Rect rect = sidecar.rect.value_or(SDL_Rect{0, 0, pixels->w, pixels->h});
    auto texture = TextureAsset::FromSurface(pixels, file.string());
    return std::make_shared<const Sprite>(std::move(texture), rect, sidecar.pixelsPerUnit, key);
}

}  // namespace

Sprite::Sprite(std::shared_ptr<const TextureAsset> source_, SDL_Rect rect_, float pixelsPerUnit_,
               std::string name_)
    : source(std::move(source_)),
      rect(rect_),
      pixelsPerUnit(pixelsPerUnit_ > 0 ? pixelsPerUnit_ : DefaultPixelsPerUnit),
      name(std::move(name_)) {}

// Only the two ends are trimmed and the rest keeps its case, so "weapons/w_1" and "Weapons/w_1"
// are separate cache entries.
std::string Sprite::NormalisePath(std::string_view path) {
    if (engine::StartsWithNoCase(path, "sprites/")) path.remove_prefix(8);
    if (engine::EndsWithNoCase(path, ".png")) path.remove_suffix(4);
    return std::string(path);
}

std::shared_ptr<const Sprite> Sprite::Load(std::string_view path) {
    const std::string key = NormalisePath(path);
    // Nothing is logged or cached for an empty key, which "Sprites/.png" also gives.
    if (key.empty()) return nullptr;
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Failures are kept too, so a missing sprite is reported once and not looked for again.
    return cache.emplace(key, LoadFile(key)).first->second;
}

std::shared_ptr<const Sprite> Sprite::FromRegion(std::shared_ptr<const TextureAsset> source, SDL_Rect rect,
                                                 float pixelsPerUnit) {
    if (!source) return nullptr;
    std::string name = source->Name();
    return std::make_shared<const Sprite>(std::move(source), rect, pixelsPerUnit, std::move(name));
}

std::shared_ptr<const Sprite> Sprite::FromRegion(SDL_Texture* source, SDL_Rect rect, float pixelsPerUnit) {
    // Borrow accepts a null texture, so without this test the caller would get a sprite that has
    // nothing to draw.
    if (!source) return nullptr;
    return FromRegion(TextureAsset::Borrow(source, "texture region"), rect, pixelsPerUnit);
}

Sprite::CacheSize Sprite::Cached() {
    std::set<const TextureAsset*> pictures;
    CacheSize size;
    for (const auto& [key, sprite] : Cache()) {
        const TextureAsset* picture = sprite ? sprite->Source().get() : nullptr;
        // Skips failed loads and counts a picture once, however many entries share it.
        if (!picture || !pictures.insert(picture).second) continue;
        // Widened before multiplying, so a large picture cannot overflow int; 512 by 256 adds
        // 524288 bytes.
        size.bytes +=
            static_cast<std::size_t>(picture->Width()) * static_cast<std::size_t>(picture->Height()) * 4;
    }
    size.pictures = pictures.size();
    return size;
}

// Sprites still held elsewhere stay valid, but the next Load of their path makes a new object.
// Remembered failures go too, so a missing file is looked for again.
void Sprite::ClearCache() {
    Cache().clear();
}

}  // namespace render
