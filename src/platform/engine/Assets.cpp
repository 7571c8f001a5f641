#include "platform/engine/Assets.h"

#include <fstream>
#include <sstream>

namespace engine {
namespace {
std::filesystem::path& RootPath() {
    static std::filesystem::path root = CAVE_ASSETS_DIR;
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
    // The program's real folder, so that a link to it (in /usr/local/bin, on the desktop) finds
    // the same content as the program itself.
    std::error_code ec;
    std::filesystem::path program = std::filesystem::canonical(executable, ec);
    if (ec) program = std::filesystem::absolute(executable, ec);
    const auto dir = program.parent_path();
    // Installed, the content lies in the data folder of the same prefix (bin/../share/<name>),
    // wherever the prefix is; in a build tree, beside the program or one level up.
    const std::filesystem::path candidates[] = {(dir / CAVE_INSTALLED_ASSETS_DIR).lexically_normal(),
                                                dir / "assets", dir.parent_path() / "assets"};
    for (const auto& candidate : candidates) {
        if (std::filesystem::is_directory(candidate / "scenes", ec)) {
            SetRoot(candidate);
            return;
        }
    }
    SetRoot(CAVE_ASSETS_DIR);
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
