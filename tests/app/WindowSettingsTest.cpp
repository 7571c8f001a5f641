#include <gtest/gtest.h>

#include <cstdlib>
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

// How the window draws, from "renderer" (overridden by CAVE_RENDERER) and "unfocusedFrameRate".
// SDL's dummy video driver has no accelerated renderer: every case ends on the software one,
// and the log line says why.
struct DrawingCase {
    const char* what;
    nlohmann::json renderer;  // the setting, null for none
    const char* variable;     // CAVE_RENDERER, null for unset
    const char* reason;       // in the renderer's log line
    const char* error;        // a line at error level, null for none
};

void PrintTo(const DrawingCase& c, std::ostream* out) {
    *out << c.what;
}

class DrawingSettingsTest : public WindowSettingsTest, public ::testing::WithParamInterface<DrawingCase> {
protected:
    void TearDown() override {
        unsetenv("CAVE_RENDERER");
        render::Renderer::Instance().SetChoice(render::Renderer::Choice::Automatic, "default");
        WindowSettingsTest::TearDown();
    }
};

TEST_P(DrawingSettingsTest, TheChoiceOfRendererAndItsReasonAreLogged) {
    const DrawingCase& c = GetParam();
    if (!c.renderer.is_null()) engine::Settings::SetString("renderer", c.renderer.get<std::string>());
    if (c.variable) setenv("CAVE_RENDERER", c.variable, 1);
    testsupport::LogCapture log;
    app::WindowSettings::ApplyDrawing();
    ASSERT_TRUE(render::Renderer::Instance().Open(false));
    EXPECT_TRUE(render::Renderer::Instance().IsSoftware());
    EXPECT_EQ(log.Count(std::string("renderer software, ")), 1) << c.what;
    EXPECT_TRUE(log.Contains(c.reason)) << c.what << ": " << render::Renderer::Instance().ChoiceReason();
    if (c.error) {
        EXPECT_TRUE(log.Contains(c.error)) << c.what;
    } else {
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, DrawingSettingsTest,
    ::testing::Values(DrawingCase{"the setting asks for software", "software", nullptr,
                                  "as setting renderer asks", nullptr},
                      DrawingCase{"the setting asks for acceleration there is none of", "accelerated",
                                  nullptr, "software, no accelerated renderer", nullptr},
                      DrawingCase{"the variable overrides the setting", "software", "accelerated",
                                  "software, no accelerated renderer", nullptr},
                      DrawingCase{"the variable asks for software", nullptr, "software",
                                  "as CAVE_RENDERER asks", nullptr},
                      DrawingCase{"a bad variable is left out", "software", "fastest",
                                  "as setting renderer asks", "CAVE_RENDERER=fastest is not a renderer"},
                      DrawingCase{"a bad setting is automatic", "gpu", "software", "as CAVE_RENDERER asks",
                                  "\"gpu\" is not a renderer"}));

TEST(SoftwareRasteriserTest, TheNamesOfOpenGlThatDrawOnTheProcessor) {
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1080/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& [name, software] : cases)
        EXPECT_EQ(render::Renderer::IsSoftwareRasteriser(name), software) << name;
}

TEST_F(WindowSettingsTest, TheUnfocusedFrameRateComesFromTheSettings) {
    const std::pair<nlohmann::json, int> cases[] = {{nullptr, 30}, {10, 10}, {0, 1}, {"fast", 30}, {60, 0}};
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    for (const auto& [stored, cap] : cases) {
        engine::Settings::DeleteKey("unfocusedFrameRate");
        if (stored.is_number()) engine::Settings::SetFloat("unfocusedFrameRate", stored.get<float>());
        if (stored.is_string()) engine::Settings::SetString("unfocusedFrameRate", stored.get<std::string>());
        app::WindowSettings::ApplyDrawing();
        render::Renderer& output = render::Renderer::Instance();
        ASSERT_TRUE(output.Open(false));
        EXPECT_EQ(output.FrameRateCap(), 0) << "focused: every frame";
        output.HandleWindowEvent(lost.window);
        EXPECT_EQ(output.FrameRateCap(), cap) << stored.dump();
        output.Close();
    }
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
