#include "platform/storage/Files.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

// Only the non-throwing forms: a folder whose status cannot be read (a parent without search
// permission, a name over 255 bytes, a path over 4096 bytes, a symbolic link loop) is an error
// to report, not an exception.
bool Files::CreateDirectory(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    if (type == std::filesystem::file_type::directory) return true;
    if (type != std::filesystem::file_type::not_found) {
        SetError(error,
                 path.string() + (ec ? ": its status cannot be read: " + ec.message() : ": is not a folder"));
        return false;
    }
    std::filesystem::create_directories(path, ec);
    // Made meanwhile by someone else is as good as made here.
    std::error_code again;
    if (ec && !std::filesystem::is_directory(path, again)) {
        SetError(error, path.string() + ": cannot be created: " + ec.message());
        return false;
    }
    return true;
}

namespace {

// The desktop's base-directory rules say an empty or relative XDG_DATA_HOME is to be ignored;
// SDL would otherwise put the data folder at "/CaveMerge/CaveMerge/" (empty) or below the
// working folder (relative). Unsetting it lets SDL fall back to ~/.local/share.
void IgnoreUnusableXdgDataHome() {
    const char* value = std::getenv("XDG_DATA_HOME");
    if (value && value[0] != '/') unsetenv("XDG_DATA_HOME");
}

}  // namespace

bool DataFolder::Init(const std::optional<std::filesystem::path>& overridePath) {
    std::filesystem::path path;
    if (overridePath) {
        path = *overridePath;
    } else {
        IgnoreUnusableXdgDataHome();
        char* pref = SDL_GetPrefPath("CaveMerge", "CaveMerge");
        if (!pref) {
            Log::Error(std::string("no data folder: ") + SDL_GetError());
            return false;
        }
        path = pref;
        SDL_free(pref);
    }
    if (path.empty()) {
        Log::Error("data folder: the path given is empty");
        return false;
    }
    std::string error;
    if (!Files::CreateDirectory(path, &error)) {
        Log::Error("data folder " + error);
        return false;
    }
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) {
        Log::Error("data folder " + path.string() + ": its full path cannot be found: " + ec.message());
        return false;
    }
    FolderPath() = std::move(absolute);
    return true;
}

const std::filesystem::path& DataFolder::Path() {
    if (FolderPath().empty()) {
        // Without Init (tests): the working folder, or "." when even that cannot be found.
        std::error_code ec;
        FolderPath() = std::filesystem::current_path(ec);
        if (ec) FolderPath() = ".";
    }
    return FolderPath();
}

}  // namespace engine
