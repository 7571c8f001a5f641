#include "platform/engine/Assets.h"

#include <SDL.h>

#include <fstream>
#include <sstream>

namespace engine {
namespace {

// The assets folder for the program at `executable`: the installed data folder of its prefix,
// the folder next to the program, one level up, or the source tree's seen from a program of the
// build tree (in the build folder or one folder below it). Without any, the installed place,
// which the first file read then names as missing.
std::filesystem::path Locate(const std::filesystem::path& executable) {
    // The program's real folder, so that a link to it (in /usr/local/bin, on the desktop) finds
    // the same content as the program itself.
    std::error_code ec;
    std::filesystem::path program = std::filesystem::canonical(executable, ec);
    if (ec) program = std::filesystem::absolute(executable, ec);
    const auto dir = program.parent_path();
    const std::filesystem::path installed = (dir / CAVE_INSTALLED_ASSETS_DIR).lexically_normal();
    const std::filesystem::path candidates[] = {
        installed, dir / "assets", dir.parent_path() / "assets",
        (dir / CAVE_SOURCE_ASSETS_FROM_BUILD).lexically_normal(),
        (dir / ".." / CAVE_SOURCE_ASSETS_FROM_BUILD).lexically_normal()};
    for (const auto& candidate : candidates) {
        if (std::filesystem::is_directory(candidate / "scenes", ec)) return candidate;
    }
    return installed;
}

// The running program's own path, as SDL finds it (no SDL start needed).
std::filesystem::path RunningProgram() {
    std::filesystem::path program = "cave-merge";
    if (char* base = SDL_GetBasePath()) {
        program = std::filesystem::path(base) / program;
        SDL_free(base);
    }
    return program;
}

std::filesystem::path& RootPath() {
    static std::filesystem::path root = Locate(RunningProgram());
    return root;
}

}  // namespace

const std::filesystem::path& Assets::Root() {
    return RootPath();
}

void Assets::SetRoot(std::filesystem::path root) {
    RootPath() = std::move(root);
}

void Assets::LocateFrom(const std::filesystem::path& executable) {
    SetRoot(Locate(executable));
}

std::filesystem::path Assets::Path(std::string_view relative) {
    return Root() / std::string(relative);
}

std::string Assets::ReadText(std::string_view relative) {
    const auto path = Path(relative);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError(path.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace engine
