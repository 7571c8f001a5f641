#include "platform/storage/Files.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"

namespace engine {
namespace {
std::filesystem::path& FolderPath() {
    static std::filesystem::path path;
    return path;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
}  // namespace

bool Files::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::optional<std::string> Files::ReadAllText(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        SetError(error, path.string() + ": is not a regular file");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, path.string() + ": cannot be opened: " + std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        SetError(error, path.string() + ": read failed");
        return std::nullopt;
    }
    return text.str();
}

bool Files::WriteAllTextAtomic(const std::filesystem::path& path, const std::string& text,
                               std::string* error) {
    const std::filesystem::path temp = path.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, temp.string() + ": cannot be created: " + std::strerror(errno));
        return false;
    }
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            SetError(error, temp.string() + ": write failed: " + std::strerror(errno));
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        SetError(error, path.string() + ": cannot be replaced: " + std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool Files::CreateDirectory(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec && !std::filesystem::is_directory(path)) {
        SetError(error, path.string() + ": cannot be created: " + ec.message());
        return false;
    }
    return true;
}

bool DataFolder::Init(const std::optional<std::filesystem::path>& overridePath) {
    std::filesystem::path path;
    if (overridePath) {
        path = *overridePath;
    } else {
        char* pref = SDL_GetPrefPath("CaveMerge", "CaveMerge");
        if (!pref) {
            Log::Error(std::string("no data folder: ") + SDL_GetError());
            return false;
        }
        path = pref;
        SDL_free(pref);
    }
    std::string error;
    if (!Files::CreateDirectory(path, &error)) {
        Log::Error("data folder " + error);
        return false;
    }
    FolderPath() = std::filesystem::absolute(path);
    return true;
}

const std::filesystem::path& DataFolder::Path() {
    if (FolderPath().empty()) FolderPath() = std::filesystem::current_path();
    return FolderPath();
}

}  // namespace engine
