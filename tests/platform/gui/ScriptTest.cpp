#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GuiTest.h"
#include "platform/engine/Application.h"
#include "platform/gui/Package.h"
#include "platform/gui/Script.h"
#include "platform/gui/ScriptRecorder.h"
#include "support/TestSupport.h"

namespace {

class ScriptTest : public guitest::GuiTest {
protected:
    // A window whose content is the item "Menu": a button "ok" and a list "list" of cells.
    void SetUp() override {
        GuiTest::SetUp();
        auto doc = nlohmann::json::parse(R"({"name": "ScriptTest", "id": "st0001", "items": [
          {"id": "c1", "name": "Cell", "kind": "component", "size": [100, 100]},
          {"id": "v1", "name": "Cover", "kind": "component", "size": [750, 1334]},
          {"id": "m1", "name": "Menu", "kind": "component", "size": [750, 1334], "opaque": false, "children": [
            {"kind": "button", "name": "ok", "xy": [100, 100], "size": [200, 100]},
            {"kind": "list", "name": "list", "xy": [0, 400], "size": [750, 300], "item": "Cell", "numItems": 5,
             "columns": 5, "columnGap": 10}]}]})");
        ASSERT_NE(gui::Package::AddPackage(doc, "script-test.json"), nullptr);
        auto window = std::make_unique<gui::Window>();
        auto content = gui::Package::CreateObject("ScriptTest", "Menu");
        menu = static_cast<gui::Component*>(content.get());
        window->SetContentPane(
            std::unique_ptr<gui::Component>(static_cast<gui::Component*>(content.release())));
        gui::Stage::Instance().ShowWindow(std::move(window));
    }
    void TearDown() override {
        gui::Package::RemovePackage("ScriptTest");
        GuiTest::TearDown();
    }
    gui::ScriptRunner Runner(const std::string& text) {
        gui::Script script;
        const engine::Status parsed = gui::Script::Parse(text, "test.script", script);
        EXPECT_TRUE(parsed) << parsed.Message();
        return gui::ScriptRunner(script);
    }
    // Runs frames (the runner first, as the input step) until the script is done.
    int RunToEnd(gui::ScriptRunner& runner, int limit = 1000) {
        int frames = 0;
        while (!runner.Done() && frames < limit && !engine::Application::IsQuitRequested()) {
            runner.BeforeFrame(1.0f / 60.0f);
            Frames(1);
            ++frames;
        }
        return frames;
    }
    // A window of the item "Cover" over the menu: its content takes every touch over `area`
    // (the whole screen by default).
    gui::Component& ShowCover(gui::Box area = {0, 0, 750, 1334}) {
        auto window = std::make_unique<gui::Window>();
        auto content = gui::Package::CreateObject("ScriptTest", "Cover");
        auto* cover = static_cast<gui::Component*>(content.get());
        cover->SetSize(area.width, area.height);
        window->SetPosition(area.x, area.y);
        window->SetSize(area.width, area.height);
        window->SetContentPane(
            std::unique_ptr<gui::Component>(static_cast<gui::Component*>(content.release())));
        window->SetSortingOrder(10);
        gui::Stage::Instance().ShowWindow(std::move(window));
        return *cover;
    }
    gui::Component* menu = nullptr;
};

TEST_F(ScriptTest, BadLinesAreRefusedWithTheirLineNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"wait 1\njump x", "test.script line 2: 'jump x': unknown command"},
        {"wait soon", "line 1: 'wait soon': SECONDS must be a number"},
        {"frames -3", "line 1: 'frames -3': N must be a whole number"},
        {"frames 2.5", "N must be a whole number"},
        // A wait that could never end would hang a headless run.
        {"wait nan", "line 1: 'wait nan': SECONDS must be a number"},
        {"wait inf", "SECONDS must be a number"},
        {"click", "line 1: 'click': expected 'click PATH'"},
        {"\n# note\ndrag a", "line 3: 'drag a': expected 'drag PATH PATH'"},
        {"quit now", "line 1: 'quit now'"},
        {"escape twice", "line 1: 'escape twice': expected 'escape' alone"},
        // Numbers beyond their type are bad lines, not an abort or a wrap.
        {"frames 99999999999999999999", "line 1: 'frames 99999999999999999999': N must be a whole number"},
        {"frames +3", "N must be a whole number"},
        {"wait 1e999", "SECONDS must be a number"},
        {"wait -0.5", "SECONDS must be a number of at least 0"},
    };
    for (const auto& [text, expected] : cases) {
        gui::Script script;
        const engine::Status parsed = gui::Script::Parse(text, "test.script", script);
        const std::string error = parsed.Message();
        EXPECT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.Path(), "test.script");
        EXPECT_GT(parsed.Line(), 0);
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

// A bad line is quoted cut to 200 characters, with what could cut or garble the message shown.
TEST_F(ScriptTest, ABadLineIsQuotedCutAndWithItsControlBytesShown) {
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"jump " + std::string(1000, 'x'),
         "line 1: 'jump " + std::string(195, 'x') + "...': unknown command"},
        {std::string("jump\0 x", 7), "line 1: 'jump\\x00 x': unknown command"},
    };
    for (const auto& c : cases) {
        gui::Script script;
        const engine::Status parsed = gui::Script::Parse(c.text, "test.script", script);
        const std::string error = parsed.Message();
        EXPECT_FALSE(parsed);
        EXPECT_NE(error.find(c.quoted), std::string::npos) << error;
        EXPECT_LT(error.size(), 300u);
    }
}

// A folder opens as a stream that reads nothing: it must not run as an empty script.
TEST_F(ScriptTest, AFolderOrAMissingFileIsNoScript) {
    testsupport::TempDir folder;
    for (const auto& [path, expected] :
         {std::pair{folder.Path(), "cannot read the script: it is a folder"},
          std::pair{folder.Path() / "none.script", "cannot read the script"}}) {
        gui::Script script;
        const engine::Status loaded = gui::Script::Load(path, script);
        const std::string error = loaded.Message();
        EXPECT_FALSE(loaded) << path;
        EXPECT_NE(error.find(path.string() + ": " + expected), std::string::npos) << error;
    }
}

TEST_F(ScriptTest, PathsNameChildrenByNameOrIndex) {
    EXPECT_EQ(gui::ScriptRunner::Resolve("Menu"), menu);
    EXPECT_EQ(gui::ScriptRunner::Resolve("Menu/ok"), menu->GetChild("ok"));
    EXPECT_EQ(gui::ScriptRunner::Resolve("Menu/list/3"), menu->GetChild<gui::List>("list")->GetChildAt(3));
    EXPECT_EQ(gui::ScriptRunner::Resolve("Menu/0"), menu->GetChildAt(0));
    for (const char* bad : {"Nope", "Menu/nope", "Menu/list/9", "Menu/ok/0", "", "Menu//ok",
                            "Menu/99999999999", "Menu/list/99999999999999999999999", "Menu/2147483648"})
        EXPECT_EQ(gui::ScriptRunner::Resolve(bad), nullptr) << bad;
}

// Records the events in the order they arrive, which checks both the targets and the sequence of
// the script's lines.
TEST_F(ScriptTest, ClicksAndDragsGoThroughThePointerInput) {
    auto* ok = menu->GetChild<gui::Button>("ok");
    auto* list = menu->GetChild<gui::List>("list");
    std::vector<std::string> seen;
    ok->onClick.Add([&] { seen.push_back("click"); });
    list->GetChildAt(0)->onTouchBegin.Add([&] { seen.push_back("begin 0"); });
    // This one must stay silent. The drag is released over cell 4, but the touch belongs to the
    // cell where it began, so the end is reported by cell 0.
    list->GetChildAt(4)->onTouchEnd.Add([&] { seen.push_back("end 4?"); });
    list->GetChildAt(0)->onTouchEnd.Add([&] { seen.push_back("end 0"); });
    gui::ScriptRunner runner = Runner("frames 2\nclick Menu/ok\ndrag Menu/list/0 Menu/list/4\nwait 0.5");
    const int frames = RunToEnd(runner);
    EXPECT_EQ(seen, (std::vector<std::string>{"click", "begin 0", "end 0"}));
    // 2 frames, 2 for the tap, 8 for the drag, 30 for half a second.
    EXPECT_NEAR(frames, 2 + 2 + 8 + 30, 1);
    EXPECT_FALSE(runner.Failed());
}

TEST_F(ScriptTest, ALineThatNamesNoWidgetFailsTheRunWithExitCodeTwo) {
    testsupport::LogCapture log;
    gui::ScriptRunner runner = Runner("frames 1\n\nclick Menu/nothing\nquit");
    RunToEnd(runner);
    EXPECT_TRUE(runner.Failed());
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_EQ(engine::Application::ExitCode(), 2);
    EXPECT_TRUE(log.Contains("test.script line 3: 'click Menu/nothing': names no widget")) << runner.Error();
}

TEST_F(ScriptTest, ALineThatNamesAHiddenWidgetFailsTheRunToo) {
    // A player cannot tap what is not shown; a tap elsewhere would hide the script's mistake.
    menu->GetChild("ok")->SetVisible(false);
    int clicks = 0;
    // Listens on the menu itself, to notice a tap that lands there in place of the hidden button.
    // A count of 0 shows that the runner stopped before it sent one.
    menu->onClick.Add([&] { ++clicks; });
    testsupport::LogCapture log;
    gui::ScriptRunner runner = Runner("click Menu/ok\nquit");
    RunToEnd(runner);
    EXPECT_TRUE(runner.Failed());
    EXPECT_EQ(engine::Application::ExitCode(), 2);
    EXPECT_TRUE(log.Contains("test.script line 1: 'click Menu/ok': names a widget that is not shown"))
        << runner.Error();
    EXPECT_EQ(clicks, 0);
}

// A widget that is shown but lies wholly under another window cannot be tapped by a player:
// the line fails and the cover is not tapped. Partly covered, the tap lands on what is seen.
TEST_F(ScriptTest, AWidgetThatAnotherWindowCoversFailsTheLine) {
    const struct {
        const char* name;
        gui::Box cover;  // over the button "ok" at (100, 100) 200 x 100
        bool fails;
    } cases[] = {
        {"whole screen", {0, 0, 750, 1334}, true},
        {"just the button", {100, 100, 200, 100}, true},
        {"its left half", {0, 0, 200, 1334}, false},
        {"elsewhere", {0, 600, 750, 100}, false},
    };
    int okClicks = 0, coverClicks = 0;
    menu->GetChild<gui::Button>("ok")->onClick.Add([&] { ++okClicks; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Application::Reset();
        okClicks = coverClicks = 0;
        ShowCover(c.cover).onClick.Add([&] { ++coverClicks; });
        testsupport::LogCapture log;
        gui::ScriptRunner runner = Runner("click Menu/ok\nframes 1");
        RunToEnd(runner);
        EXPECT_EQ(runner.Failed(), c.fails) << runner.Error();
        EXPECT_EQ(coverClicks, 0);
        if (c.fails) {
            EXPECT_EQ(engine::Application::ExitCode(), 2);
            EXPECT_TRUE(log.Contains("line 1: 'click Menu/ok': names a widget that another window covers"));
            EXPECT_EQ(okClicks, 0);
        } else {
            EXPECT_EQ(okClicks, 1);
        }
        gui::Stage::Instance().FindWindow("Cover")->Dispose();
        Frames(1);
    }
    engine::Application::Reset();
}

// A click on a window that opens a few frames later (a panel after its button) waits for it,
// up to a second of game time; then the line fails naming the window.
TEST_F(ScriptTest, AClickWaitsUpToOneSecondForItsWindow) {
    const struct {
        int showAfter;  // frames until the window is shown; -1 never
        bool fails;
    } cases[] = {{0, false}, {5, false}, {55, false}, {70, true}, {-1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.showAfter);
        engine::Application::Reset();
        testsupport::LogCapture log;
        gui::ScriptRunner runner = Runner("click Cover\nframes 1");
        int clicks = 0, frames = 0;
        while (!runner.Done() && frames < 200 && !engine::Application::IsQuitRequested()) {
            if (frames == c.showAfter) ShowCover().onClick.Add([&] { ++clicks; });
            runner.BeforeFrame(1.0f / 60.0f);
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(runner.Failed(), c.fails) << runner.Error();
        EXPECT_EQ(clicks, c.fails ? 0 : 1);
        if (c.fails) {
            EXPECT_NEAR(frames, 60, 2) << "failed after one second of game time";
            EXPECT_TRUE(log.Contains("line 1: 'click Cover': names no widget: no window 'Cover' is shown"))
                << runner.Error();
        }
        if (auto* w = gui::Stage::Instance().FindWindow("Cover")) w->Dispose();
        Frames(1);
    }
    engine::Application::Reset();
}

TEST_F(ScriptTest, ScriptedTouchesArriveAsTheWindowsMouseEvents) {
    // The same path as a player's mouse: SDL events through the stage's event handling, so a
    // touch lands on the widget even when the design is letterboxed in the output.
    gui::Stage::Instance().SetOutput({100, 50, 375, 667}, 0.5f);
    auto* ok = menu->GetChild<gui::Button>("ok");
    int clicks = 0;
    ok->onClick.Add([&] { ++clicks; });
    // The second click goes to a list cell, so the button's count must stay at 1.
    gui::ScriptRunner runner = Runner("click Menu/ok\nclick Menu/list/2");
    RunToEnd(runner);
    EXPECT_FALSE(runner.Failed()) << runner.Error();
    EXPECT_EQ(clicks, 1);
}

// Nothing after `quit` runs: not a screenshot, a click or a bad path in the same frame.
TEST_F(ScriptTest, NothingRunsAfterQuit) {
    int shots = 0, clicks = 0;
    menu->GetChild<gui::Button>("ok")->onClick.Add([&] { ++clicks; });
    gui::ScriptRunner runner =
        Runner("frames 1\nquit\nscreenshot late.png\nclick Menu/ok\nclick Menu/nothing");
    runner.SetScreenshot([&](const std::filesystem::path&) {
        ++shots;
        return engine::Status();
    });
    for (int i = 0; i < 20; ++i) {
        runner.BeforeFrame(1.0f / 60.0f);
        Frames(1);
    }
    EXPECT_EQ(shots, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(runner.Failed()) << runner.Error();
    EXPECT_TRUE(runner.Done());
    EXPECT_EQ(engine::Application::ExitCode(), 0);
}

// A screenshot that cannot be written fails the run with exit code 1 (a failed write, not a
// bad line), with the writer's reason in the one message.
TEST_F(ScriptTest, AScreenshotThatCannotBeWrittenFailsWithExitCodeOne) {
    testsupport::LogCapture log;
    gui::ScriptRunner runner = Runner("screenshot full.png\nclick Menu/ok");
    runner.SetScreenshot(
        [](const std::filesystem::path& file) { return engine::Status::Failure(file, "no space"); });
    RunToEnd(runner);
    EXPECT_TRUE(runner.Failed());
    EXPECT_EQ(engine::Application::ExitCode(), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("line 1: 'screenshot full.png': full.png: no space"));
}

TEST_F(ScriptTest, ScreenshotAndQuit) {
    std::vector<std::string> shots;
    gui::ScriptRunner runner = Runner("screenshot a.png\nframes 1\nscreenshot b.png\nquit\nframes 100");
    runner.SetScreenshot([&](const std::filesystem::path& file) {
        shots.push_back(file.string());
        return engine::Status();
    });
    RunToEnd(runner);
    EXPECT_EQ(shots, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_EQ(engine::Application::ExitCode(), 0);
}

}  // namespace

namespace {

class RecorderTest : public ScriptTest {
protected:
    // Plays `text` with a recorder attached, frame by frame as the program does, and returns
    // what the recorder wrote.
    std::string RecordWhilePlaying(const std::string& text, const std::filesystem::path& file) {
        gui::ScriptRecorder recorder;
        const engine::Status opened = recorder.Open(file);
        EXPECT_TRUE(opened) << opened.Message();
        recorder.Attach();
        gui::ScriptRunner runner = Runner(text);
        long frame = 0;
        while (!engine::Application::IsQuitRequested() && frame < 2000) {
            recorder.BeginFrame(frame);
            runner.BeforeFrame(1.0f / 60.0f);
            Frames(1);
            ++frame;
        }
        const engine::Status finished = recorder.Finish(frame);
        EXPECT_TRUE(finished) << finished.Message();
        engine::Application::Reset();
        std::ifstream in(file);
        std::stringstream written;
        written << in.rdbuf();
        return written.str();
    }
    testsupport::TempDir folder;
};

// Checks the round trip twice: the recording must hold the session's lines, and playing the
// recording must produce the same file again, comments included.
TEST_F(RecorderTest, WritesGesturesWithTheFramesBetweenThemAndReplaysToTheSameScript) {
    int clicks = 0;
    menu->GetChild("ok")->onClick.Add([&clicks] { ++clicks; });
    const std::string session =
        "frames 5\nclick Menu/ok\nclick Menu/list/2\nframes 10\ndrag Menu/list/0 Menu/list/3\nframes "
        "3\nquit\n";
    const std::string recorded = RecordWhilePlaying(session, folder.Path() / "first.txt");
    // Checked before the replay below, which clicks the same button again.
    EXPECT_EQ(clicks, 1);
    // Comments aside, the recording is the session itself: same gestures at the same frames.
    std::string lines;
    std::istringstream in(recorded);
    for (std::string line; std::getline(in, line);) {
        // Drops blank lines and notes. getline strips the line end, so it is put back for the
        // comparison with the session.
        if (!line.empty() && line[0] != '#') lines += line + "\n";
    }
    EXPECT_EQ(lines, session);
    EXPECT_EQ(RecordWhilePlaying(recorded, folder.Path() / "second.txt"), recorded);
}

// PathOf must undo Resolve: the widget found by a path has to give back that same path, down to
// the window's content itself.
TEST_F(RecorderTest, PathsNameChildrenByNameAndListCellsByIndex) {
    auto* list = static_cast<gui::Component*>(menu->GetChild("list"));
    for (const char* path : {"Menu/ok", "Menu/list/0", "Menu/list/4", "Menu"}) {
        const gui::Widget* w = gui::ScriptRunner::Resolve(path);
        ASSERT_NE(w, nullptr) << path;
        EXPECT_EQ(gui::ScriptRunner::PathOf(*w), path);
    }
    // The cells of a list share their item's name: each is named by its index.
    EXPECT_EQ(list->GetChildAt(1)->name, list->GetChildAt(2)->name);
    EXPECT_EQ(gui::ScriptRunner::PathOf(*list->GetChildAt(2)), "Menu/list/2");
}

TEST_F(RecorderTest, APressReleasedOverNothingIsLeftOutSoItsReplayClicksNothing) {
    gui::ScriptRecorder recorder;
    const engine::Status opened = recorder.Open(folder.Path() / "s.txt");
    ASSERT_TRUE(opened) << opened.Message();
    gui::Widget* ok = menu->GetChild("ok");
    for (bool dragging : {false, true}) {
        recorder.BeginFrame(dragging ? 10 : 0);
        recorder.Observe(gui::Stage::PointerPhase::Down, {}, ok, false);
        recorder.BeginFrame(dragging ? 13 : 3);
        recorder.Observe(gui::Stage::PointerPhase::Up, {}, nullptr, dragging);
    }
    ASSERT_TRUE(recorder.Finish(20));
    std::ifstream in(folder.Path() / "s.txt");
    std::string lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') lines += line + "\n";
    }
    EXPECT_EQ(lines, "frames 19\nquit\n");
}

TEST_F(RecorderTest, AFolderOrAFileUnderAFileCannotBeRecordedInto) {
    gui::ScriptRecorder recorder;
    engine::Status opened = recorder.Open(folder.Path());
    std::string error = opened.Message();
    EXPECT_FALSE(opened);
    EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
    std::ofstream(folder.Path() / "plain") << "x";
    opened = recorder.Open(folder.Path() / "plain" / "s.txt");
    error = opened.Message();
    EXPECT_FALSE(opened);
    EXPECT_NE(error.find("cannot record there"), std::string::npos) << error;
}

}  // namespace
