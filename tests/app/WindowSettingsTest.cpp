#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/WindowSettings.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Settings.h"
#include "support/GameProcess.h"
#include "support/storage/StorageTest.h"

namespace {

using render::WindowPlacement;

// The window under SDL's dummy video driver (one 1024 x 768 display), which keeps a window's
// size and position as a desktop does.
class WindowSettingsTest : public testsupport::StorageTest {
protected:
    void TearDown() override {
        render::Renderer::Instance().Close();
        render::Renderer::Instance().SetWantedPlacement(std::nullopt);
        StorageTest::TearDown();
    }
    // A new run: the settings read again from their file, the window opened from them.
    static void Restart() {
        render::Renderer& output = render::Renderer::Instance();
        app::WindowSettings::StoreCurrent();
        ASSERT_TRUE(engine::Settings::Flush());
        output.Close();
        const std::filesystem::path file = engine::Settings::FilePath();
        engine::Settings::Reset();
        engine::Settings::Load(file);
        output.SetWantedPlacement(app::WindowSettings::Load());
        ASSERT_TRUE(output.Open(false));
    }
    static WindowPlacement Actual() {
        WindowPlacement p;
        SDL_Window* window = render::Renderer::Instance().Window();
        SDL_GetWindowPosition(window, &p.x, &p.y);
        SDL_GetWindowSize(window, &p.width, &p.height);
        return p;
    }
};

TEST_F(WindowSettingsTest, SizeAndPositionComeBackOnTheNextStart) {
    render::Renderer& output = render::Renderer::Instance();
    ASSERT_TRUE(output.Open(false));
    const WindowPlacement first = Actual();
    EXPECT_EQ(first.x, (1024 - first.width) / 2) << "the first start is centred";
    // The player moves and resizes the window, then quits.
    SDL_SetWindowPosition(output.Window(), 70, 40);
    SDL_SetWindowSize(output.Window(), 520, 610);
    Restart();
    EXPECT_EQ(Actual(), (WindowPlacement{70, 40, 520, 610}));
    // And again, without a move: it stays put.
    Restart();
    EXPECT_EQ(Actual(), (WindowPlacement{70, 40, 520, 610}));
}

TEST_F(WindowSettingsTest, TheWindowIsCalledCaveMergeAndHasItsIcon) {
    testsupport::LogCapture log;
    ASSERT_TRUE(render::Renderer::Instance().Open(false));
    EXPECT_STREQ(SDL_GetWindowTitle(render::Renderer::Instance().Window()), "Cave Merge");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "the icon's picture was read";
}

TEST_F(WindowSettingsTest, APositionOffEveryDisplayOpensCentred) {
    app::WindowSettings::Store({3000, -2000, 400, 700});
    render::Renderer& output = render::Renderer::Instance();
    output.SetWantedPlacement(app::WindowSettings::Load());
    ASSERT_TRUE(output.Open(false));
    EXPECT_EQ(Actual(), (WindowPlacement{312, 34, 400, 700}));
}

TEST_F(WindowSettingsTest, MissingOrBrokenKeysGiveNoPlacement) {
    EXPECT_FALSE(app::WindowSettings::Load()) << "nothing stored";
    app::WindowSettings::Store({10, 20, 400, 700, true});
    EXPECT_EQ(app::WindowSettings::Load(), (WindowPlacement{10, 20, 400, 700, true}));
    engine::Settings::SetString("windowX", "left");
    EXPECT_FALSE(app::WindowSettings::Load()) << "a text where a number belongs";
    engine::Settings::SetFloat("windowX", 1e30f);
    EXPECT_FALSE(app::WindowSettings::Load()) << "a number no desktop has";
    engine::Settings::DeleteKey("windowX");
    EXPECT_FALSE(app::WindowSettings::Load()) << "one key missing";
}

// The game itself, started twice in a window: the second start opens where the first one left
// the window, and headless runs leave the stored placement alone.
TEST(WindowSettingsProcessTest, TheGameKeepsItsWindowBetweenRuns) {
    testsupport::TempDir dir;
    const std::filesystem::path settings = dir.Path() / "settings.json";
    const std::string args = "--frames 3 --data-dir '" + dir.Path().string() + "'";
    auto stored = [&settings] {
        std::ifstream in(settings);
        return nlohmann::json::parse(in);
    };
    const auto first = testsupport::RunGameProcess(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    nlohmann::json values = stored();
    ASSERT_TRUE(values.contains("windowWidth")) << values.dump();
    // Where a player's move would have left it.
    values["windowX"] = 60;
    values["windowY"] = 25;
    values["windowWidth"] = 480;
    values["windowHeight"] = 720;
    std::ofstream(settings) << values.dump();
    // The window's line is one of the log's: --verbose shows it on the terminal.
    const auto second = testsupport::RunGameProcess(args + " --verbose");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("window 480 x 720 at 60, 25"), std::string::npos) << second.output;
    EXPECT_EQ(stored()["windowX"], 60);
    const auto headless = testsupport::RunGameProcess("--headless " + args);
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    EXPECT_EQ(stored()["windowWidth"], 480);
    EXPECT_EQ(stored()["windowY"], 25);
}

}  // namespace
