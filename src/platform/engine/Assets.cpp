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
    std::error_code ec;
    const auto dir = std::filesystem::absolute(executable, ec).parent_path();
    for (const auto& candidate : {dir / "assets", dir.parent_path() / "assets"}) {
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
