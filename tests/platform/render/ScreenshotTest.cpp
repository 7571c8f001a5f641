#include <SDL_image.h>

#include <fstream>
#include <sstream>

#include "RenderFixture.h"
#include "platform/engine/Assets.h"
#include "platform/render/Renderer.h"
#include "support/GameProcess.h"
#include "support/TestSupport.h"

namespace rendertest {
namespace {

using ScreenshotTest = RenderTest;

struct WindowCase {
    const char* name;
    int width, height;
};
void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowScreenshotTest : public RenderTest, public ::testing::WithParamInterface<WindowCase> {};

// In a window the screenshot is the design viewport scaled to 750 x 1334, without the bars.
TEST_P(WindowScreenshotTest, IsTheDesignAtDesignSize) {
    auto& r = render::Renderer::Instance();
    ASSERT_TRUE(r.Open(false));
    SDL_SetWindowSize(r.Window(), GetParam().width, GetParam().height);
    WriteSprite("a.png", 100, 100, Red);
    AddMainCamera();
    AddSprite("a", {-3.25f, 6.17f});  // the design's top-left unit square
    Frames(1);
    const testsupport::TempDir out;
    const auto file = out.Path() / "window.png";
    ASSERT_TRUE(r.SaveScreenshot(file));
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 750);
    EXPECT_EQ(png->h, 1334);
    EXPECT_EQ(PixelOf(png, 50, 50), Red);
    EXPECT_EQ(PixelOf(png, 150, 150), (Rgb{0, 0, 0}));
    SDL_FreeSurface(png);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowScreenshotTest,
                         ::testing::Values(WindowCase{"half", 375, 667}, WindowCase{"wide", 1000, 667},
                                           WindowCase{"tall", 375, 900}),
                         [](const auto& param) { return std::string(param.param.name); });

int RunGame(const std::string& args, std::string& output) {
    const auto run = testsupport::RunGameProcess(args);
    output = run.output;
    return run.exitCode;
}

TEST(GameScreenshot, HeadlessRunWritesTheMainSceneAsA750By1334Png) {
    testsupport::TempDir dir;
    const auto shot = dir.Path() / "shot.png";
    std::string output;
    const int code = RunGame("--headless --frames 60 --screenshot '" + shot.string() + "' --data-dir '" +
                                 (dir.Path() / "data").string() + "'",
                             output);
    ASSERT_EQ(code, 0) << output;
    SDL_Surface* png = IMG_Load(shot.string().c_str());
    ASSERT_NE(png, nullptr) << output;
    EXPECT_EQ(png->w, 750);
    EXPECT_EQ(png->h, 1334);
    // The UI leaves the battle area see-through: between the first two mob slots the frame
    // shows the cave backdrop's own pixel (it starts at the top of the screen, one pixel per
    // layout unit).
    SDL_Surface* backdrop =
        IMG_Load(engine::Assets::Path("sprites/Backdrops/cave_battle.png").string().c_str());
    ASSERT_NE(backdrop, nullptr) << IMG_GetError();
    EXPECT_EQ(PixelOf(png, 150, 200), PixelOf(backdrop, 150, 200));
    EXPECT_NE(PixelOf(png, 150, 200), (Rgb{28, 23, 20})) << "not the camera's bare background";
    SDL_FreeSurface(backdrop);
    SDL_FreeSurface(png);
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

// A screenshot that cannot be written whole fails the run with exit code 1 and one line naming
// the file, from the option and from the script's command alike, and a picture already there
// stays as it was: the new one is made in a temporary file and renamed over it only when whole.
TEST(GameScreenshot, AScreenshotThatCannotBeWrittenFailsTheRunAndKeepsTheOldFile) {
    struct Case {
        const char* name;
        const char* target;  // under the test's folder, or an absolute path
        const char* shellPrefix;
        const char* reason;
    };
    // A file size limit stands for a full disk: the write fails part way, as on a full disk.
    const char* fullDisk = "ulimit -f 8; trap '' XFSZ;";
    const Case cases[] = {
        {"under a file", "file/shot.png", "", "cannot be created"},
        {"a folder in the way", "folder.png", "", "it is not a regular file"},
        {"a full disk", "old.png", fullDisk, "failed: File too large"},
    };
    for (bool scripted : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (scripted ? ", scripted" : ", option"));
            testsupport::TempDir dir;
            std::ofstream(dir.Path() / "file") << "not a folder";
            std::filesystem::create_directory(dir.Path() / "folder.png");
            const std::string old = "the picture of an earlier run";
            std::ofstream(dir.Path() / "old.png") << old;
            const std::filesystem::path target =
                c.target[0] == '/' ? std::filesystem::path(c.target) : dir.Path() / c.target;
            std::string args = "--headless --data-dir '" + (dir.Path() / "data").string() + "' ";
            if (scripted) {
                std::ofstream(dir.Path() / "s.script")
                    << "frames 2\nscreenshot " << target.string() << "\nquit\n";
                args += "--script '" + (dir.Path() / "s.script").string() + "'";
            } else {
                args += "--frames 2 --screenshot '" + target.string() + "'";
            }
            const auto run = testsupport::RunGameProcess(args, c.shellPrefix);
            EXPECT_EQ(run.exitCode, 1) << run.output;
            EXPECT_EQ(Count(run.output, "[error]"), 1) << run.output;
            EXPECT_NE(run.output.find(target.string() + ": no screenshot written"), std::string::npos)
                << run.output;
            EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
            EXPECT_TRUE(ReadAll(dir.Path() / "old.png") == old) << "the old picture was changed";
            EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "folder.png"));
            EXPECT_FALSE(std::filesystem::exists(testsupport::TemporaryOf(target)))
                << "no temporary file left";
        }
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(GameScreenshot, TheOptionNeedsAFile) {
    std::string output;
    EXPECT_EQ(RunGame("--headless --screenshot", output), 2);
    EXPECT_NE(output.find("usage: cave-merge"), std::string::npos) << output;
    EXPECT_NE(output.find("--screenshot FILE"), std::string::npos) << output;
}

}  // namespace
}  // namespace rendertest
