/*
 * Gives the fuzz targets their common groundwork: input bytes as text or as a file, a silenced log
 * and a private assets folder. Function-local statics do each set-up on the first call, so later
 * inputs reuse it. AssetsCopy builds inside Workspace and then points the engine at the result; a
 * failed write ends in Broken, which aborts.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"

namespace fuzz {
namespace {

std::filesystem::path MakeWorkspace() {
    std::random_device random;
    // Two random numbers keep fuzzers running side by side out of each other's folders.
    auto path = std::filesystem::temp_directory_path() /
                ("cave-fuzz-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path);
    return path;
}

// The source folder's JSON content as copies (targets write files beside them); everything
// else (fonts, sounds, sprites) as links, read only.
void CopyAssets(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        const auto name = entry.path().filename();
        if (name == "data" || name == "templates" || name == "scenes" || name == "ui") {
            fs::copy(entry.path(), to / name, fs::copy_options::recursive);
        } else {
            // The target is made absolute because a relative link would be resolved from the
            // link's own folder.
            fs::create_directory_symlink(fs::absolute(entry.path()), to / name);
        }
    }
}

}  // namespace

std::string Text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

void QuietLog() {
    static const bool done = [] {
        engine::Log::SetStderrEnabled(false);
        return true;
    }();
    (void)done;
}

const std::filesystem::path& Workspace() {
    static const std::filesystem::path path = [] {
        auto made = MakeWorkspace();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Workspace(), ec);
        });
        return made;
    }();
    return path;
}

const std::filesystem::path& AssetsCopy() {
    static const std::filesystem::path root = [] {
        auto copy = Workspace() / "assets";
        CopyAssets(CAVE_ASSETS_DIR, copy);
        engine::Assets::SetRoot(copy);
        return copy;
    }();
    return root;
}

void WriteFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(file.parent_path());
    // Truncation keeps the tail of a longer earlier input out of this one.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so the check below also catches a write that fails only then.
    out.close();
    if (!out) Broken("cannot write the input to " + file.string());
}

void Broken(std::string_view what) {
    // The length is passed along because a string_view need not end in a NUL.
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace fuzz
