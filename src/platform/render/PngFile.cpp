#include "platform/render/PngFile.h"

#include <SDL_image.h>

#include <optional>
#include <system_error>

#include "platform/storage/Files.h"

namespace render {
namespace {

// An SDL stream that appends what is written to a string, so a PNG is made whole in memory
// before any file is touched.
SDL_RWops* StringWriter(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        // Only "where am I" is answered: the encoder writes straight through.
        if (offset != 0 || whence != RW_SEEK_CUR) return SDL_SetError("the PNG stream cannot seek");
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

// The frame as PNG bytes; none (with SDL's error set) when it cannot be encoded.
std::optional<std::string> EncodePng(SDL_Surface* frame) {
    std::string png;
    SDL_RWops* rw = StringWriter(png);
    if (!rw) return std::nullopt;
    if (IMG_SavePNG_RW(frame, rw, 1) != 0) return std::nullopt;
    return png;
}

}  // namespace

engine::Status WritePng(SDL_Surface* picture, const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec))
        return engine::Status::Failure(file, "it is not a regular file");
    const std::optional<std::string> png = EncodePng(picture);
    if (!png) return engine::Status::Failure(file, IMG_GetError());
    const engine::Status written = engine::Files::WriteAllTextAtomic(file, *png);
    if (!written) return engine::Status::Failure(file, written.Message());
    return {};
}

}  // namespace render
