#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A folder tree laid out like an installed game or a build tree: folders that hold content
// (an assets folder with its scenes/), the program file, and links to it.
struct Layout {
    const char* name;
    std::vector<std::string> contentFolders;  // each gets a scenes/ folder
    std::string program;                      // the program file, relative to the root
    std::string runAs;                        // what the program is started as (a link, or itself)
    std::string expected;                     // the content folder found
};

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

class AssetsLocate : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override { previousRoot = engine::Assets::Root(); }
    void TearDown() override { engine::Assets::SetRoot(previousRoot); }
    fs::path previousRoot;
};

TEST_P(AssetsLocate, FindsTheContentFromTheProgramsRealPath) {
    const Layout& layout = GetParam();
    testsupport::TempDir root;
    for (const auto& folder : layout.contentFolders)
        fs::create_directories(root.Path() / folder / "scenes");
    fs::create_directories((root.Path() / layout.program).parent_path());
    std::ofstream(root.Path() / layout.program) << "program";
    if (layout.runAs != layout.program) {
        fs::create_directories((root.Path() / layout.runAs).parent_path());
        fs::create_symlink(root.Path() / layout.program, root.Path() / layout.runAs);
    }

    engine::Assets::LocateFrom(root.Path() / layout.runAs);

    const fs::path expected = fs::canonical(root.Path()) / layout.expected;
    EXPECT_EQ(engine::Assets::Root(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AssetsLocate,
    ::testing::Values(
        Layout{"Installed",
               {"usr/share/cave-merge"},
               "usr/bin/cave-merge",
               "usr/bin/cave-merge",
               "usr/share/cave-merge"},
        // A link in another folder (a desktop, ~/bin) still finds the prefix of the program.
        Layout{"InstalledRunThroughALink",
               {"opt/cm/share/cave-merge"},
               "opt/cm/bin/cave-merge",
               "home/bin/cave-merge",
               "opt/cm/share/cave-merge"},
        // The installed content wins over a stray assets folder one level up from the program.
        Layout{"InstalledBesideAnAssetsFolder",
               {"p/share/cave-merge", "p/assets"},
               "p/bin/cave-merge",
               "p/bin/cave-merge",
               "p/share/cave-merge"},
        Layout{"BesideTheProgram", {"game/assets"}, "game/cave-merge", "game/cave-merge", "game/assets"},
        Layout{"BuildTree", {"src/assets"}, "src/build/cave-merge", "src/build/cave-merge", "src/assets"},
        // Debian's place for games: /usr/games beside /usr/share.
        Layout{"InstalledInGames",
               {"usr/share/cave-merge"},
               "usr/games/cave-merge",
               "usr/games/cave-merge",
               "usr/share/cave-merge"},
        // Nothing installed and nothing nearby: the installed place, which the start names as
        // missing; never a folder of the machine that built the program.
        Layout{"NothingNearby",
               {},
               "lonely/bin/cave-merge",
               "lonely/bin/cave-merge",
               "lonely/share/cave-merge"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
