#include "platform/storage/Files.h"

#include <SDL.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
}  // namespace

bool Files::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

Status Files::RegularOrAbsent(const std::filesystem::path& path) {
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    if (type == std::filesystem::file_type::regular || type == std::filesystem::file_type::not_found)
        return {};
    if (ec) return Status::Failure(path, "its status cannot be read: " + ec.message());
    return Status::Failure(path, "is not a regular file");
}

Result<std::string> Files::ReadAllText(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        return Status::Failure(path, "is not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Status::Failure(path, std::string("cannot be opened: ") + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return Status::Failure(path, "read failed");
    return text.str();
}

namespace {

struct WriteHookState {
    Files::WriteHook hook;
    std::size_t chunkBytes = 0;
};
WriteHookState& Hook() {
    static WriteHookState state;
    return state;
}

// What the test hook says about a step: 0 to go on, else the errno the step fails with.
int HookResult(Files::WriteStep step, const std::filesystem::path& target, std::string_view text,
               std::size_t written) {
    if (!Hook().hook) return 0;
    return Hook().hook(Files::WriteEvent{step, target, text, written});
}

// The file a path finally names: symbolic links followed one by one (a relative link is read
// from the link's own folder), so that the file is replaced where it really lives and the
// link stays a link. A missing file is its own answer (it is about to be created).
std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& path, std::string& why) {
    constexpr int MaxLinks = 40;  // as the system allows
    std::filesystem::path current = path;
    for (int hops = 0; hops <= MaxLinks; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::error_code ec;
        const std::filesystem::path link = std::filesystem::read_symlink(current, ec);
        if (ec) {
            why = "the link " + current.string() + " cannot be read: " + ec.message();
            return std::nullopt;
        }
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    why = std::string("too many symbolic links: ") + std::strerror(ELOOP);
    return std::nullopt;
}

// "<file>.<pid>.tmp": two processes writing the same file never share a temporary file, so
// neither can rename the other's half-written text into place.
std::filesystem::path TemporaryName(const std::filesystem::path& file) {
    return file.string() + "." + std::to_string(::getpid()) + ".tmp";
}

// One atomic replacement of `target` by `text`, step by step; each failure says what failed.
class AtomicWrite {
public:
    AtomicWrite(const std::filesystem::path& file, const std::string& content)
        : target(file), temp(TemporaryName(file)), text(content) {}
    ~AtomicWrite() {
        if (fd >= 0) ::close(fd);
        if (tempExists) ::unlink(temp.c_str());
    }
    AtomicWrite(const AtomicWrite&) = delete;
    AtomicWrite& operator=(const AtomicWrite&) = delete;

    bool Run(std::string& why) {
        return Create(why) && WriteText(why) && Flush(why) && Rename(why) && FlushFolder(why);
    }

private:
    int Step(Files::WriteStep step, std::size_t written = 0) {
        return HookResult(step, target, text, written);
    }
    static bool Fail(std::string& why, const std::string& what, int code) {
        why = what + ": " + std::strerror(code);
        return false;
    }

    // A temporary file of this name left by an earlier process with the same id, stopped
    // mid-save, is removed first (the data folder's others go at the start, InstanceLock).
    bool Create(std::string& why) {
        int code = Step(Files::WriteStep::Create);
        if (code == 0) {
            // A folder or anything else that cannot be removed makes the open below fail.
            ::unlink(temp.c_str());
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0) code = errno;
        }
        if (code != 0) return Fail(why, "the temporary file " + temp.string() + " cannot be created", code);
        tempExists = true;
        // The new file keeps the permissions the player gave the old one.
        struct stat old {};
        if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
        return true;
    }

    bool WriteText(std::string& why) {
        const std::size_t chunk = Hook().chunkBytes ? Hook().chunkBytes : text.size();
        std::size_t done = 0;
        while (done < text.size()) {
            int code = Step(Files::WriteStep::Write, done);
            if (code == 0) {
                const ssize_t n = ::write(fd, text.data() + done, std::min(chunk, text.size() - done));
                if (n < 0 && errno == EINTR) continue;
                if (n > 0) {
                    done += static_cast<std::size_t>(n);
                    continue;
                }
                code = n == 0 ? EIO : errno;
            }
            return Fail(why, "writing " + temp.string() + " failed", code);
        }
        return true;
    }

    // Until the data is on the disk, a power cut after the rename could leave an empty file.
    bool Flush(std::string& why) {
        int code = Step(Files::WriteStep::Flush, text.size());
        if (code == 0 && ::fsync(fd) != 0) code = errno;
        const int closed = ::close(fd);
        fd = -1;
        if (code == 0 && closed != 0) code = errno;
        if (code != 0) return Fail(why, "flushing " + temp.string() + " to disk failed", code);
        return true;
    }

    bool Rename(std::string& why) {
        int code = Step(Files::WriteStep::Rename, text.size());
        if (code == 0 && std::rename(temp.c_str(), target.c_str()) != 0) code = errno;
        if (code != 0) return Fail(why, "cannot be replaced", code);
        tempExists = false;
        return true;
    }

    // The rename lives in the folder; flushing it makes the new file the one found after a
    // power cut. The file has been replaced when this fails, and the message says so.
    bool FlushFolder(std::string& why) {
        int code = Step(Files::WriteStep::FlushFolder, text.size());
        if (code == 0) {
            const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
            const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir < 0) {
                code = errno;
            } else {
                if (::fsync(dir) != 0) code = errno;
                ::close(dir);
            }
        }
        if (code != 0) return Fail(why, "replaced, but its folder could not be flushed to disk", code);
        Step(Files::WriteStep::Done, text.size());
        return true;
    }

    const std::filesystem::path& target;
    const std::filesystem::path temp;
    const std::string& text;
    int fd = -1;
    bool tempExists = false;
};

Files::CommitListener& Listener() {
    static Files::CommitListener listener;
    return listener;
}

}  // namespace

void Files::SetCommitListener(CommitListener listener) {
    Listener() = std::move(listener);
}

void Files::SetWriteHook(WriteHook hook, std::size_t chunkBytes) {
    Hook().hook = std::move(hook);
    Hook().chunkBytes = Hook().hook ? chunkBytes : 0;
}

Status Files::WriteAllTextAtomic(const std::filesystem::path& path, const std::string& text) {
    std::string why;
    const std::optional<std::filesystem::path> target = FollowLinks(path, why);
    if (!target) return Status::Failure(path, why);
    // A folder in the way is left to the rename, which refuses it with the system's reason.
    std::error_code ec;
    const bool folder = std::filesystem::is_directory(*target, ec);
    if (Status writable = RegularOrAbsent(*target); !writable && !folder) {
        if (*target == path) return writable;
        return Status::Failure(path, writable.Reason()).Through(*target);
    }
    AtomicWrite write(*target, text);
    if (write.Run(why)) {
        if (Listener()) Listener()(*target);
        return {};
    }
    if (*target == path) return Status::Failure(path, why);
    return Status::Failure(path, why).Through(*target);
}

// Only the non-throwing forms: a folder whose status cannot be read (a parent without search
// permission, a name over 255 bytes, a path over 4096 bytes, a symbolic link loop) is an error
// to report, not an exception.
std::filesystem::path Files::FreeName(const std::string& base) {
    const auto taken = [](const std::filesystem::path& path) {
        std::error_code ec;
        const auto type = std::filesystem::symlink_status(path, ec).type();
        return !ec && type != std::filesystem::file_type::not_found;
    };
    std::filesystem::path candidate = base;
    for (int n = 2; taken(candidate); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

Status Files::CreateDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    if (type == std::filesystem::file_type::directory) return {};
    if (type != std::filesystem::file_type::not_found)
        return Status::Failure(path, ec ? "its status cannot be read: " + ec.message() : "is not a folder");
    std::filesystem::create_directories(path, ec);
    // Made meanwhile by someone else is as good as made here.
    std::error_code again;
    if (ec && !std::filesystem::is_directory(path, again))
        return Status::Failure(path, "cannot be created: " + ec.message());
    return {};
}

namespace {

// The desktop's base-directory rules say an empty or relative XDG_DATA_HOME is to be ignored;
// SDL would otherwise put the data folder at "/CaveMerge/CaveMerge/" (empty) or below the
// working folder (relative). Unsetting it lets SDL fall back to ~/.local/share.
void IgnoreUnusableXdgDataHome() {
    const char* value = std::getenv("XDG_DATA_HOME");
    if (value && value[0] != '/') unsetenv("XDG_DATA_HOME");
}

// SDL builds the folder from HOME when XDG_DATA_HOME is not set. An empty HOME would put it at
// the filesystem's root ("/.local/share/..."), a relative one below the working folder, and a
// missing one gives no folder at all: each is replaced by the home folder that the password
// database gives this user. False when there is none that is an absolute path.
bool UseTrustedHome(std::string& why) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if ((xdg && xdg[0] == '/') || (home && home[0] == '/')) return true;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    const int code = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
    if (code != 0 || !found || !found->pw_dir || found->pw_dir[0] != '/') {
        why = std::string("no data folder: HOME is ") + (home ? "not an absolute path" : "not set") +
              " and the password database gives no home folder for this user" +
              (code != 0 ? std::string(": ") + std::strerror(code) : std::string());
        return false;
    }
    ::setenv("HOME", found->pw_dir, 1);
    return true;
}

}  // namespace

bool DataFolder::Init(const std::optional<std::filesystem::path>& overridePath) {
    std::filesystem::path path;
    if (overridePath) {
        path = *overridePath;
    } else {
        IgnoreUnusableXdgDataHome();
        std::string why;
        if (!UseTrustedHome(why)) {
            Log::Error(why);
            return false;
        }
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
    if (const Status made = Files::CreateDirectory(path); !made) {
        Log::Error("data folder " + made.Message());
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
