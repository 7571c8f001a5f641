#include "platform/render/ImageFile.h"

#include <SDL_image.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace render {
namespace {

// The signature, then the IHDR chunk (length, type, width, height), which must come first.
constexpr std::size_t HeaderBytes = 24;
constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t BigEndian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// Why the file's header does not describe a PNG of an allowed size; empty when it does.
std::string HeaderProblem(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "the file cannot be read";
    std::array<unsigned char, HeaderBytes> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    if (in.gcount() != static_cast<std::streamsize>(header.size()) ||
        std::memcmp(header.data(), Signature, sizeof Signature) != 0 ||
        std::memcmp(header.data() + 12, "IHDR", 4) != 0)
        return "not a PNG image";
    const std::uint32_t width = BigEndian(header.data() + 16);
    const std::uint32_t height = BigEndian(header.data() + 20);
    if (width > ImageFile::MaxImageSide || height > ImageFile::MaxImageSide) {
        const std::string side = std::to_string(ImageFile::MaxImageSide);
        return "the image is " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels; images are at most " + side + " x " + side;
    }
    return {};
}

}  // namespace

engine::Result<SDL_Surface*> ImageFile::Load(const std::filesystem::path& file) {
    if (std::string problem = HeaderProblem(file); !problem.empty())
        return engine::Status::Failure(file, std::move(problem));
    // Decoded as a PNG whatever else the bytes might pass for, so that the size just checked is
    // the size that is decoded.
    SDL_RWops* stream = SDL_RWFromFile(file.string().c_str(), "rb");
    SDL_Surface* pixels = stream ? IMG_LoadPNG_RW(stream) : nullptr;
    if (stream) SDL_RWclose(stream);
    if (!pixels) return engine::Status::Failure(file, IMG_GetError());
    return pixels;
}

}  // namespace render
