/*
 * Drives the whole game headless with small scripts and judges it from outside, by exit code,
 * captured output and the pixels of its screenshots. Code 0 is expected when a script is carried
 * through to its quit, and code 2 when it cannot be read, is malformed or names a widget that
 * cannot be clicked. Script, save data and pictures lie in one temporary folder per test, so a
 * second run in the same test meets the files of the first.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameProcess.h"
#include "support/game/GameTest.h"

namespace {

// The whole game, headless, driven by a script file as a player's input would drive it.
class UiScriptTest : public ::testing::Test {
protected:
    // No save is seeded, so the first run of a test starts without one. Writing the script as a
    // std::string keeps its full length, even with a NUL inside.
    testsupport::GameProcess Run(const std::string& script, const std::string& extra = "") {
        const auto file = dir.Path() / "input.script";
        std::ofstream(file) << script;
        return testsupport::RunGameProcess("--headless --data-dir '" + (dir.Path() / "data").string() +
                                           "' --script '" + file.string() + "' " + extra);
    }
    std::string Shot(const char* name) const { return (dir.Path() / name).string(); }
    // The colour of a pixel of a PNG the run wrote.
    static SDL_Color PixelOf(const std::string& png, int x, int y) {
        // A picture that cannot be loaded yields transparent black rather than a failure, so the
        // tests assert the run's exit code before they compare colours.
        SDL_Surface* loaded = IMG_Load(png.c_str());
        SDL_Color c{0, 0, 0, 0};
        if (!loaded) return c;
        // RGBA32 fixes the order of the bytes in memory as red, green, blue, alpha on any
        // platform, whatever format the PNG was loaded in.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        // Rows lie pitch bytes apart, which may be more than width * 4. Pixel (375, 760) starts
        // 1500 bytes into row 760.
        const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        // The colour is copied out before the surfaces are freed, because p points into the
        // converted one.
        c = {p[0], p[1], p[2], p[3]};
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(loaded);
        return c;
    }
    testsupport::TempDir dir;
};

TEST_F(UiScriptTest, TheHelpOpensFromTheMainScreenAndATapOnItsMaskClosesIt) {
    const auto run =
        Run("wait 0.5\nscreenshot " + Shot("main.png") + "\nclick GameMainPanel/btnHelp\nframes 2\n" +
            "screenshot " + Shot("help.png") + "\nclick HowToPlayPanel/mask\nframes 2\nscreenshot " +
            Shot("closed.png") + "\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"main.png", "help.png", "closed.png"})
        ASSERT_TRUE(std::filesystem::exists(Shot(name)));
    // The help panel's background covers the middle of the screen only while it is open.
    const SDL_Color before = PixelOf(Shot("main.png"), 375, 760);
    const SDL_Color open = PixelOf(Shot("help.png"), 375, 760);
    const SDL_Color after = PixelOf(Shot("closed.png"), 375, 760);
    // Packs the channels into one number, eight bits each, so a difference in any of them counts:
    // 20, 16, 31 gives 20 + 4096 + 2031616 = 2035732.
    EXPECT_NE(open.r + open.g * 256 + open.b * 65536, before.r + before.g * 256 + before.b * 65536);
    EXPECT_EQ(after.r, before.r);
    EXPECT_EQ(after.g, before.g);
    EXPECT_EQ(after.b, before.b);
}

TEST_F(UiScriptTest, TheLoadingPanelShowsWhileTheMainSceneLoads) {
    // The first frames belong to the loading state; the panel is up before the main screen.
    const auto run = Run("frames 1\nscreenshot " + Shot("loading.png") + "\nwait 1\nscreenshot " +
                         Shot("main.png") + "\nquit\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const SDL_Color loading = PixelOf(Shot("loading.png"), 375, 300);
    EXPECT_EQ(loading.r, 0x14);
    EXPECT_EQ(loading.g, 0x10);
    EXPECT_EQ(loading.b, 0x1F);
    const SDL_Color main = PixelOf(Shot("main.png"), 375, 300);
    // One differing channel is enough to show that the colour has changed, so blue alone is
    // compared.
    EXPECT_NE(main.b, 0x1F) << "the loading panel is gone once the main game runs";
}

TEST_F(UiScriptTest, ALineThatNamesNoWidgetFailsTheRunNamingTheLine) {
    const auto run = Run("wait 0.5\n\nclick GameMainPanel/noSuchButton\nquit\n");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("line 3: 'click GameMainPanel/noSuchButton': names no widget"),
              std::string::npos)
        << run.output;
}

// Lines that fail the run in the real game: each names its line, exits with code 2 and leaves
// the lines after it unrun (no screenshot is written).
TEST_F(UiScriptTest, LinesThatFailTheRunNameTheirLine) {
    const struct {
        const char* name;
        // A std::string, because one script contains a NUL. That one is built with its length, 33:
        // 9 characters for the first line and 24 for the second, without which it would end at the
        // NUL.
        std::string script;
        // For the long line the message quotes 200 characters, the 20 up to the slash and 180 of
        // the x's, and then dots.
        std::string expected;
    } cases[] = {
        {"an index beyond any int", "wait 0.5\nclick GameMainPanel/99999999999\n",
         "line 2: 'click GameMainPanel/99999999999': names no widget"},
        {"a window that never comes", "click NoSuchPanel/btn\n",
         "line 1: 'click NoSuchPanel/btn': names no widget: no window 'NoSuchPanel' is shown (waited 1 s"},
        {"a widget under the help",
         "wait 0.5\nclick GameMainPanel/btnHelp\nframes 2\nclick GameMainPanel/btnBuy0\n",
         "line 4: 'click GameMainPanel/btnBuy0': names a widget that another window covers"},
        {"a NUL in the line", std::string("wait 0.5\nclick GameMainPanel/a\0b\n", 33),
         "line 2: 'click GameMainPanel/a\\x00b': names no widget"},
        {"a long line", "wait 0.5\nclick GameMainPanel/" + std::string(5000, 'x') + "\n",
         "line 2: 'click GameMainPanel/" + std::string(180, 'x') + "...': names no widget\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The added screenshot is the probe for stopping: had the run gone on after the failing
        // line, after.png would exist. The cases share the folder, so the file must stay absent
        // throughout.
        const auto run = Run(c.script + "screenshot " + Shot("after.png") + "\nquit\n");
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output.substr(0, 2000);
        EXPECT_FALSE(std::filesystem::exists(Shot("after.png")));
    }
}

// The main screen's widgets exist from the fourth headless frame; a click before it waits for
// the main panel (up to a second) instead of failing, and nothing after `quit` runs.
TEST_F(UiScriptTest, AnEarlyClickWaitsForTheMainScreenAndNothingRunsAfterQuit) {
    const auto run = Run("click GameMainPanel/btnHelp\nframes 2\nscreenshot " + Shot("help.png") +
                         "\nquit\nscreenshot " + Shot("late.png") + "\nclick Nothing/here\n");
    // The click after quit names nothing that exists and would end the run with code 2, so code 0
    // shows that it was not reached.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(Shot("help.png")));
    EXPECT_FALSE(std::filesystem::exists(Shot("late.png")));
    // The same click after three explicit frames serves as the reference: the picture must match
    // the one from the click that had to wait.
    const auto exact =
        Run("frames 3\nclick GameMainPanel/btnHelp\nframes 2\nscreenshot " + Shot("at3.png") + "\nquit\n");
    ASSERT_EQ(exact.exitCode, 0) << exact.output;
    const SDL_Color a = PixelOf(Shot("help.png"), 375, 760), b = PixelOf(Shot("at3.png"), 375, 760);
    EXPECT_EQ(a.r + a.g * 256 + a.b * 65536, b.r + b.g * 256 + b.b * 65536) << "the help is open in both";
}

TEST_F(UiScriptTest, ABadScriptLineIsRefusedBeforeTheGameStarts) {
    // The first line is valid, yet it must not run either: the script is checked as a whole before
    // the game starts.
    const auto run = Run("wait 0.5\nclick\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("line 2: 'click': expected 'click PATH'"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("进入主游戏状态"), std::string::npos) << "nothing ran";
    // Shot is used here just to form a path at which no file was written.
    const auto missing = testsupport::RunGameProcess("--headless --script '" + Shot("none.script") + "'");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("cannot read the script"), std::string::npos) << missing.output;
    // A folder is a separate case from a missing file and has its own message.
    const auto folder = testsupport::RunGameProcess("--headless --script '" + dir.Path().string() + "'");
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_NE(folder.output.find("cannot read the script: it is a folder"), std::string::npos)
        << folder.output;
}

}  // namespace
