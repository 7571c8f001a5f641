#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/Options.h"
#include "platform/engine/Log.h"
#include "platform/gui/Stage.h"
#include "platform/gui/Window.h"
#include "support/TestSupport.h"

namespace {

// The panels that Escape closes, and the quit dialog.
constexpr const char* Panels[] = {"HowToPlayPanel", "SettingPanel", "EnhancePanel", "GameTargetPanel",
                                  "DialogPanel"};

// Which of them are shown, by name ("" with none).
std::string ShownPanels() {
    std::string shown;
    for (const char* name : Panels) {
        const gui::Window* w = gui::Stage::Instance().FindWindow(name);
        if (w && !w->IsDisposed()) shown += (shown.empty() ? "" : "+") + std::string(name);
    }
    return shown;
}

// The real game, headless, driven by a script; the panels shown, each time they change.
struct Played {
    int exitCode = -1;
    std::vector<std::string> shown;
    bool quitFlowSaved = false;
};

Played Play(const std::string& script) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "input.script";
    std::ofstream(file) << script;
    app::Options options;
    options.headless = true;
    options.frames = 2000;
    options.dataDir = dir.Path() / "data";
    options.assetsDir = CAVE_ASSETS_DIR;
    options.script = file;
    Played played;
    played.shown.push_back("");
    testsupport::LogCapture log;
    engine::Log::SetStderrEnabled(false);
    played.exitCode = app::RunGame(options, [&] {
        if (std::string now = ShownPanels(); now != played.shown.back()) played.shown.push_back(now);
    });
    engine::Log::SetStderrEnabled(true);
    played.quitFlowSaved = log.Count("保存存档") >= 1;
    return played;
}

// Escape goes back one step: over a panel it closes that panel and nothing else; with no panel
// open it runs the quit button's flow (save, then the question); on that question it answers
// "cancel", so the game goes on.
TEST(Escape, ClosesTheOpenPanelFirstAndOnlyThenAsksWhetherToQuit) {
    std::string script = "wait 0.5\n";
    for (const char* button : {"btnHelp", "btnSet", "btnBuff", "btnTarget"})
        script += std::string("click GameMainPanel/") + button + "\nframes 2\nescape\nframes 2\n";
    script += "escape\nframes 2\nescape\nframes 2\nclick GameMainPanel/btnHelp\nframes 2\nquit\n";
    const Played played = Play(script);
    ASSERT_EQ(played.exitCode, 0);
    const std::vector<std::string> expected = {"",
                                               "HowToPlayPanel",
                                               "",
                                               "SettingPanel",
                                               "",
                                               "EnhancePanel",
                                               "",
                                               "GameTargetPanel",
                                               "",
                                               "DialogPanel",  // Escape with no panel open: the quit question
                                               "",  // Escape on the question: closed, and the game plays on
                                               "HowToPlayPanel"};
    EXPECT_EQ(played.shown, expected);
    EXPECT_TRUE(played.quitFlowSaved) << "the quit flow saves before it asks";
}

// A panel opened over another goes first, then the one under it (the quit question opened
// from a target completed is the same case); an owner that is gone no longer answers.
class EscapeStack : public testsupport::EngineTest {};

TEST_F(EscapeStack, TheActionSetLastAnswersAndAGoneOwnerIsSkipped) {
    gui::Stage& stage = gui::Stage::Instance();
    auto main = std::make_unique<gui::Widget>(gui::ObjectKind::Graph);
    auto panel = std::make_unique<gui::Widget>(gui::ObjectKind::Graph);
    std::vector<std::string> ran;
    stage.SetEscapeAction(*main, [&] { ran.push_back("main"); });
    stage.SetEscapeAction(*panel, [&] { ran.push_back("panel"); });
    EXPECT_TRUE(stage.PressEscape());
    panel.reset();  // the panel is destroyed: the main screen answers again
    EXPECT_TRUE(stage.PressEscape());
    auto dialog = std::make_unique<gui::Widget>(gui::ObjectKind::Graph);
    stage.SetEscapeAction(*dialog, [&] { ran.push_back("dialog"); });
    stage.ClearEscapeAction(*dialog);
    EXPECT_TRUE(stage.PressEscape());
    stage.SetEscapeAction(*main, [&] { ran.push_back("main again"); });  // replaces its own
    EXPECT_TRUE(stage.PressEscape());
    stage.ClearEscapeAction(*main);
    EXPECT_FALSE(stage.PressEscape());
    EXPECT_EQ(ran, (std::vector<std::string>{"panel", "main", "main", "main again"}));
}

}  // namespace
