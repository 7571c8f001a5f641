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
    testsupport::GameProcess Run(const std::string& script, const std::string& extra = "") {
        const auto file = dir.Path() / "input.script";
        std::ofstream(file) << script;
        return testsupport::RunGameProcess("--headless --data-dir '" + (dir.Path() / "data").string() +
                                           "' --script '" + file.string() + "' " + extra);
    }
    std::string Shot(const char* name) const { return (dir.Path() / name).string(); }
    // The colour of a pixel of a PNG the run wrote.
    static SDL_Color PixelOf(const std::string& png, int x, int y) {
        SDL_Surface* loaded = IMG_Load(png.c_str());
        SDL_Color c{0, 0, 0, 0};
        if (!loaded) return c;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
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
    EXPECT_NE(main.b, 0x1F) << "the loading panel is gone once the main game runs";
}

TEST_F(UiScriptTest, ALineThatNamesNoWidgetFailsTheRunNamingTheLine) {
    const auto run = Run("wait 0.5\n\nclick GameMainPanel/noSuchButton\nquit\n");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("line 3: 'click GameMainPanel/noSuchButton': names no widget"),
              std::string::npos)
        << run.output;
}

TEST_F(UiScriptTest, ABadScriptLineIsRefusedBeforeTheGameStarts) {
    const auto run = Run("wait 0.5\nclick\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("line 2: 'click': expected 'click PATH'"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("进入主游戏状态"), std::string::npos) << "nothing ran";
    const auto missing = testsupport::RunGameProcess("--headless --script '" + Shot("none.script") + "'");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("cannot read the script"), std::string::npos) << missing.output;
}

}  // namespace
