#include "platform/storage/InstanceLock.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// The longest name the game gives a file of the data folder ("profile.txt.broken-<date>-
// <time>-<n>", "settings.json.<pid>.tmp", ...), with room to spare: a folder whose path leaves
// less than this below PATH_MAX would accept the start and then refuse every save.
constexpr std::size_t LongestFileName = 64;

int& HeldFd() {
    static int fd = -1;
    return fd;
}

// The folder refuses a new file, but nothing is wrong with its path.
bool IsRefusal(int code) {
    return code == EACCES || code == EPERM || code == EROFS;
}

}  // namespace

InstanceLock::Result InstanceLock::Acquire(const std::filesystem::path& folder, std::string& why) {
    Release();
    const std::string name = folder.string();
    if (name.size() + 1 + LongestFileName >= PATH_MAX) {
        why = "data folder " + name + ": the path is " + std::to_string(name.size()) +
              " bytes long; its files' paths would pass the limit of " + std::to_string(PATH_MAX) + " bytes";
        return Result::Unusable;
    }
    const std::filesystem::path file = folder / FileName;
    // Read access is all a lock needs: a lock file made earlier serves in a folder that has
    // become read-only since.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const bool refused = fd < 0 && IsRefusal(errno);
    if (refused) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        why = "data folder " + name + ": the lock file " + FileName +
              " cannot be opened: " + std::strerror(code);
        return refused ? Result::NotLockable : Result::Unusable;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) {
            why = "the game is already running with the data folder " + name;
            return Result::HeldElsewhere;
        }
        why = "data folder " + name + ": its lock file cannot be locked: " + std::strerror(code) +
              "; a second copy on this folder would not be noticed";
        return Result::NotLockable;
    }
    HeldFd() = fd;
    return Result::Taken;
}

int InstanceLock::RemoveLeftoverTemporaries(const std::filesystem::path& folder) {
    if (HeldFd() < 0) return 0;
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->path().extension() != ".tmp" || !it->is_regular_file(kind)) continue;
        removed += std::filesystem::remove(it->path(), kind) ? 1 : 0;
    }
    return removed;
}

void InstanceLock::Release() {
    if (HeldFd() < 0) return;
    ::close(HeldFd());  // closing the only descriptor of the lock releases it
    HeldFd() = -1;
}

}  // namespace engine
