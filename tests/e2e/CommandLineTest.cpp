#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "e2e/HeadlessRun.h"
#include "platform/engine/Time.h"
#include "support/GameProcess.h"

namespace {

using testsupport::ReadFile;

using testsupport::GameProcess;
using testsupport::RunGameProcess;

TEST(CommandLine, HeadlessRunLogsTheStartUpFlowAndExitsCleanly) {
    testsupport::TempDir data;
    const GameProcess run =
        RunGameProcess("--headless --frames 180 --data-dir '" + data.Path().string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string log = ReadFile(data.Path() / "game.log");
    const auto loading = log.find("加载场景，进入 GameMain 状态");
    const auto loaded = log.find("scene loaded: GameMainScene");
    const auto entered = log.find("进入主游戏状态");
    ASSERT_NE(loading, std::string::npos) << log;
    ASSERT_NE(loaded, std::string::npos) << log;
    ASSERT_NE(entered, std::string::npos) << log;
    EXPECT_LT(loading, loaded);
    EXPECT_LT(loaded, entered);
    EXPECT_EQ(log.find("加载场景，进入 GameMain 状态", loading + 1), std::string::npos)
        << "logged once per start";
}

// Each start keeps the log of the run before it as game.log.1.
TEST(CommandLine, TheLogOfThePreviousRunIsKeptAsGameLogDotOne) {
    testsupport::TempDir data;
    const std::string args = "--headless --frames 5 --data-dir '" + data.Path().string() + "'";
    ASSERT_EQ(RunGameProcess(args + " --seed 11").exitCode, 0);
    const std::string first = ReadFile(data.Path() / "game.log");
    ASSERT_NE(first.find("进入主游戏状态"), std::string::npos) << first;
    ASSERT_EQ(RunGameProcess(args + " --seed 12").exitCode, 0);
    EXPECT_EQ(ReadFile(data.Path() / "game.log.1"), first);
    EXPECT_NE(ReadFile(data.Path() / "game.log").find("进入主游戏状态"), std::string::npos);
}

// Without a sound card the player reads one line about it, not the audio library's own.
TEST(CommandLine, NoSoundCardGivesOneLineAndNoAudioLibraryNoise) {
    testsupport::TempDir data;
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa AUDIODEV=hw:97 '" +
                                (testsupport::BuildDir() / "cave-merge").string() +
                                "' --frames 3 --data-dir '" + data.Path().string() + "' 2>&1";
    const auto [exitCode, output] = testsupport::RunShellCommand(command);
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_EQ(output.find("ALSA lib"), std::string::npos) << output;
    EXPECT_NE(output.find("no audio device ("), std::string::npos) << output;
    EXPECT_EQ(output.find("audio output alsa"), std::string::npos) << output;
}

TEST(CommandLine, BadOptionsPrintUsageAndExitTwo) {
    // Numbers beyond their type are refused like any bad number, never wrapped or aborted on.
    for (const char* args :
         {"--bogus", "--frames", "--data-dir", "--frames abc", "--frames 99999999999999999999", "--frames +5",
          "--frames 1e3", "--seed -1", "--seed 18446744073709551616"}) {
        const GameProcess run = RunGameProcess(args);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_NE(run.output.find("usage: cave-merge"), std::string::npos) << args << "\n" << run.output;
    }
}

TEST(CommandLine, HelpAndVersion) {
    const GameProcess help = RunGameProcess("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    const GameProcess version = RunGameProcess("--version");
    EXPECT_EQ(version.exitCode, 0);
    // The version the build stamps from the project's VERSION.
    EXPECT_EQ(version.output, std::string("cave-merge ") + CAVE_VERSION + "\n");
}

TEST(CommandLine, FramesRunsExactlyThatManyFramesBeforeQuitting) {
    engine::Log::SetStderrEnabled(false);
    for (long frames : {0L, 1L, 7L}) {
        testsupport::TempDir data;
        app::Options options;
        options.headless = true;
        options.frames = frames;
        options.dataDir = data.Path();
        engine::Time::Reset();
        EXPECT_EQ(app::RunGame(options), 0);
        EXPECT_EQ(engine::Time::FrameCount(), frames);
    }
    engine::Time::Reset();
}

// The game started in-process on a copy of the assets with one file broken or missing.
struct BrokenAsset {
    const char* name;
    const char* file;
    const char* text;  // null: the file is removed
    const char* problem;
};

void PrintTo(const BrokenAsset& broken, std::ostream* out) {
    *out << broken.name;
}

class BrokenAssetTest : public ::testing::TestWithParam<BrokenAsset> {};

TEST_P(BrokenAssetTest, StartEndsWithOneLineNamingTheFileAndTheProblem) {
    testsupport::TempDir assets, data;
    std::filesystem::copy(CAVE_ASSETS_DIR, assets.Path(), std::filesystem::copy_options::recursive);
    const BrokenAsset& broken = GetParam();
    if (broken.text) {
        std::ofstream(assets.Path() / broken.file) << broken.text;
    } else {
        std::filesystem::remove(assets.Path() / broken.file);
    }

    testsupport::LogCapture log;
    EXPECT_EQ(testsupport::RunHeadlessInProcess(assets.Path(), data.Path(), 30), 1);
    ASSERT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Exception), 1);
    EXPECT_EQ(log.Count(std::filesystem::path(broken.file).filename().string()), 1);
    EXPECT_EQ(log.Count(broken.problem), 1);
    EXPECT_EQ(log.Count("进入主游戏状态"), 0) << "the main game never starts";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenAssetTest,
    ::testing::Values(
        BrokenAsset{"BootSceneInvalid", "scenes/Boot.json", "{ broken", "invalid JSON"},
        BrokenAsset{"BootSceneMissing", "scenes/Boot.json", nullptr, "cannot be read"},
        // A number beyond a double is another exception of the JSON library than a syntax error.
        BrokenAsset{"BootSceneNumberBeyondADouble", "scenes/Boot.json",
                    R"({"objects": [{"name": "A", "rotation": 1e999}]})", "number overflow parsing '1e999'"},
        BrokenAsset{"LocatorTemplateNumberBeyondADouble", "templates/GameLocator.json",
                    R"({"position": [-1e999, 0]})", "number overflow parsing '-1e999'"},
        BrokenAsset{"DataOfTheLocatorNumberBeyondADouble", "data/attributes/HP.json",
                    R"({"assetType": "AttributeKey", "defaultValue": 1e999})",
                    "number overflow parsing '1e999'"},
        BrokenAsset{"LocatorTemplateUnknownType", "templates/GameLocator.json",
                    R"({"components": [{"type": "Nope"}]})", "unknown component type 'Nope'"},
        BrokenAsset{"LocatorTemplateWithoutSystems", "templates/GameLocator.json",
                    R"({"components": [{"type": "GameLocator"}]})",
                    "the locator needs this system component"},
        BrokenAsset{"LocatorTemplateWithoutLocator", "templates/GameLocator.json",
                    R"({"components": [{"type": "EventManager"}]})", "has no GameLocator component"},
        BrokenAsset{"LocatorTemplateMissing", "templates/GameLocator.json", nullptr, "cannot be read"},
        BrokenAsset{"MainSceneInvalid", "scenes/GameMainScene.json", "[1, 2", "invalid JSON"},
        BrokenAsset{"MainSceneMissing", "scenes/GameMainScene.json", nullptr, "cannot be read"},
        BrokenAsset{"DataOfTheLocatorMissing", "data/attributes/HP.json", nullptr, "does not exist"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace

namespace {

// A data folder that cannot be used ends the start with one line naming it and the reason, and
// exit code 1 (as any start-up failure), never an abort.
TEST(CommandLine, AnUnusableDataFolderEndsTheStartWithOneLine) {
    testsupport::TempDir base;
    std::filesystem::create_symlink("loop", base.Path() / "loop");
    std::ofstream(base.Path() / "file") << "x";
    std::string deep = base.Path().string();
    for (int i = 0; i < 20; ++i)
        deep += "/" + std::string(250, 'p');
    const std::pair<std::string, const char*> cases[] = {
        {(base.Path() / std::string(256, 'n')).string(), "File name too long"},
        {deep, "File name too long"},
        {(base.Path() / "loop" / "data").string(), "Too many levels of symbolic links"},
        {(base.Path() / "file").string(), "is not a folder"},
        {(base.Path() / "file" / "data").string(), "Not a directory"},
    };
    for (const auto& [folder, reason] : cases) {
        SCOPED_TRACE(reason);
        const GameProcess run = RunGameProcess("--headless --frames 5 --data-dir '" + folder + "'");
        EXPECT_EQ(run.exitCode, 1) << run.output.substr(0, 400);
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output.substr(0, 400);
        EXPECT_NE(run.output.find("data folder " + folder + ": "), std::string::npos)
            << run.output.substr(0, 400);
        EXPECT_NE(run.output.find(reason), std::string::npos) << run.output.substr(0, 400);
    }
}

// SIGINT and SIGTERM take the application-quit path: the run ends cleanly with exit code 0.
TEST(CommandLine, TerminationSignalsQuitLikeTheWindowClose) {
    for (int signal : {SIGTERM, SIGINT}) {
        testsupport::TempDir data;
        const std::string game = (testsupport::BuildDir() / "cave-merge").string();
        const std::string dataDir = data.Path().string();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!freopen("/dev/null", "w", stderr)) _exit(126);
            execl(game.c_str(), game.c_str(), "--headless", "--data-dir", dataDir.c_str(), nullptr);
            _exit(127);
        }
        // Wait until the main game runs, then ask the process to stop.
        for (int i = 0;
             i < 400 && ReadFile(data.Path() / "game.log").find("进入主游戏状态") == std::string::npos; ++i)
            usleep(10000);
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << " killed the game instead of quitting it";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// A windowed start that SDL can only give a video driver drawing nowhere (no DISPLAY, no
// WAYLAND_DISPLAY) ends at once with one line and exit code 1, instead of playing unseen.
TEST(CommandLine, AWindowWithoutADisplayIsAnErrorOfOneLine) {
    testsupport::TempDir data, runtime;
    const std::string command = "unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER; XDG_RUNTIME_DIR='" +
                                runtime.Path().string() + "' SDL_AUDIODRIVER=dummy '" +
                                (testsupport::BuildDir() / "cave-merge").string() +
                                "' --frames 600 --data-dir '" + data.Path().string() + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("no display to open the window on"), std::string::npos) << output;
    EXPECT_NE(output.find("--headless"), std::string::npos) << "says what to do instead";
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "profile.txt")) << "no game ran";
    // Asked for by name, the dummy driver is a choice (as in tests), not a missing display.
    EXPECT_EQ(RunGameProcess("--frames 3 --data-dir '" + data.Path().string() + "'").exitCode, 0);
}

// The terminal gets one line per start; the whole log stays in game.log unless asked for.
TEST(CommandLine, TheTerminalGetsOneLinePerStartAndTheLogOnRequest) {
    testsupport::TempDir data;
    const std::string args = "--headless --frames 30 --data-dir '" + data.Path().string() + "'";
    const GameProcess quiet = RunGameProcess(args);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_EQ(std::count(quiet.output.begin(), quiet.output.end(), '\n'), 1) << quiet.output;
    EXPECT_NE(quiet.output.find("cave-merge " CAVE_VERSION ": assets "), std::string::npos) << quiet.output;
    EXPECT_NE(ReadFile(data.Path() / "game.log").find("scene loaded: GameMainScene"), std::string::npos);
    for (const GameProcess& loud :
         {RunGameProcess(args + " --verbose"), RunGameProcess(args, "CAVE_MERGE_VERBOSE=1")}) {
        ASSERT_EQ(loud.exitCode, 0) << loud.output;
        EXPECT_NE(loud.output.find("scene loaded: GameMainScene"), std::string::npos) << loud.output;
    }
}

// Words of a text that name long options ("--name"), in order of appearance, without repeats.
std::vector<std::string> LongOptionsIn(const std::string& text) {
    std::vector<std::string> names;
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        std::size_t end = at + 2;
        while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-'))
            ++end;
        const std::string name = text.substr(at, end - at);
        if (name.size() > 2 && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
        at = end - 2;
    }
    return names;
}

// The lines between a heading and the next one of the same kind.
std::string Section(const std::string& text, const std::string& heading, const std::string& next) {
    const auto begin = text.find(heading);
    if (begin == std::string::npos) return "";
    const auto end = text.find(next, begin + heading.size());
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// --help, the manual page and the README list the same options, in the same order.
TEST(CommandLine, HelpManualPageAndReadmeListTheSameOptions) {
    const GameProcess help = RunGameProcess("--help");
    ASSERT_EQ(help.exitCode, 0);
    const std::vector<std::string> fromHelp = LongOptionsIn(help.output);
    ASSERT_GE(fromHelp.size(), 10u) << help.output;

    // The page's item lines (after .TP) of OPTIONS, with groff's "\-" read as "-".
    std::string page = ReadFile(testsupport::BuildDir() / "packaging/cave-merge.6");
    ASSERT_FALSE(page.empty());
    std::string items;
    std::istringstream lines(Section(page, ".SH OPTIONS", ".SH "));
    for (std::string line, previous; std::getline(lines, line); previous = line)
        if (previous == ".TP") items += line + "\n";
    for (auto at = items.find("\\-"); at != std::string::npos; at = items.find("\\-"))
        items.erase(at, 1);
    EXPECT_EQ(LongOptionsIn(items), fromHelp) << items;

    // The README's table of options: its first column.
    const std::string readme = ReadFile(std::filesystem::path(CAVE_ASSETS_DIR).parent_path() / "README.md");
    std::string firstColumn;
    std::istringstream rows(Section(readme, "## Command line", "\n## "));
    for (std::string row; std::getline(rows, row);)
        if (row.rfind("| `", 0) == 0) firstColumn += row.substr(0, row.find('|', 1)) + "\n";
    EXPECT_EQ(LongOptionsIn(firstColumn), fromHelp) << firstColumn;

    for (const std::string& text : {help.output, items, firstColumn})
        EXPECT_NE(text.find("-h"), std::string::npos) << "the short form of --help: " << text;
}

}  // namespace
