#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Status.h"

namespace engine {

// Plain file operations of the data folder. Failures are reported, never thrown.
class Files {
public:
    static bool Exists(const std::filesystem::path& path);
    // Success when `path` (its symbolic links followed) is a regular file or nothing yet: what
    // may be written. A device node, a FIFO, a socket or a folder is refused, since writing
    // would replace it (a device such as /dev/null) or wait for a reader that never comes.
    [[nodiscard]] static Status RegularOrAbsent(const std::filesystem::path& path);
    // The whole file, or the failure when it cannot be read.
    [[nodiscard]] static Result<std::string> ReadAllText(const std::filesystem::path& path);
    // Replaces the file whole, so that a crash at any moment leaves either the old file or the
    // new one: the text goes into a temporary file in the same folder ("<file>.<pid>.tmp", its
    // own for each process), which is flushed to disk and renamed over the target, and then the
    // folder itself is flushed so that the rename lasts. A symbolic link is written through: the
    // file it points to is replaced and the link stays. A target that is not a regular file
    // (RegularOrAbsent) is left alone and refused; a folder by the rename. A failure of any step
    // names the path (and the file a link led to) and the step; the old file is then untouched
    // and no temporary file stays behind.
    [[nodiscard]] static Status WriteAllTextAtomic(const std::filesystem::path& path,
                                                   const std::string& text);
    // The folder and its parents; success when it is already there.
    [[nodiscard]] static Status CreateDirectory(const std::filesystem::path& path);
    // `base`, or when something already stands there "<base>-2", "<base>-3", ...: the name for
    // a file set aside, so that an earlier one is never replaced. A name that cannot even be
    // looked at counts as free (the rename that follows then says why).
    static std::filesystem::path FreeName(const std::string& base);

    // The steps of an atomic write, in order.
    enum class WriteStep { Create, Write, Flush, Rename, FlushFolder, Done };
    struct WriteEvent {
        WriteStep step;
        const std::filesystem::path& target;  // the file replaced (a link already followed)
        std::string_view text;                // everything that is being written
        std::size_t written;                  // bytes of it in the temporary file so far
    };
    // Test hook: called as each step of an atomic write begins (Write once per chunk), and with
    // Done once the file is replaced. A non-zero result is taken as the errno with which that
    // step's system call failed, so tests can stage a full disk or a refused rename. With
    // `chunkBytes` the text is written in pieces of that size. An empty hook removes it.
    using WriteHook = std::function<int(const WriteEvent&)>;
    static void SetWriteHook(WriteHook hook, std::size_t chunkBytes = 0);

    // Told the path of every file that an atomic write has replaced, once the write is complete
    // (the browser build copies the data folder into the browser's storage then). It cannot
    // fail a write. An empty listener removes it.
    using CommitListener = std::function<void(const std::filesystem::path&)>;
    static void SetCommitListener(CommitListener listener);
};

// The persistent data folder: save file, settings and this run's log.
class DataFolder {
public:
    // `SDL_GetPrefPath` for the game, or `overridePath` when given (--data-dir). Creates the
    // folder. False with a log line when it cannot be created.
    static bool Init(const std::optional<std::filesystem::path>& overridePath);
    static const std::filesystem::path& Path();
    static std::filesystem::path File(const std::string& name) { return Path() / name; }
};

}  // namespace engine
