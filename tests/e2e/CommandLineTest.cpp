/*
 * Checks how the program answers its command line and its surroundings: logs, exit codes, frame
 * counts, bad options, damaged assets, unusable data folders and signals. Some tests start the
 * built program as a child process and judge its output, its exit code and the game.log in its
 * data folder. Others call the game inside the test process, where the engine's frame counter and
 * captured log can be read directly. Exit code 0 stands for a clean run, 1 for a failed start and
 * 2 for refused options. Runs that play use a scratch data folder, so the log read afterwards
 * belongs to that run.
 */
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
    // The positions of the three messages are kept, since comparing them below proves the order of
    // the start-up steps.
    const auto loading = log.find("加载场景，进入 GameMain 状态");
    const auto loaded = log.find("scene loaded: GameMainScene");
    const auto entered = log.find("进入主游戏状态");
    // Presence has to be asserted before the order: npos is the largest value of its type, so a
    // missing last message would satisfy EXPECT_LT.
    ASSERT_NE(loading, std::string::npos) << log;
    ASSERT_NE(loaded, std::string::npos) << log;
    ASSERT_NE(entered, std::string::npos) << log;
    EXPECT_LT(loading, loaded);
    EXPECT_LT(loaded, entered);
    // The search resumes one position after the first hit, so a further hit would be a second copy
    // of the message.
    EXPECT_EQ(log.find("加载场景，进入 GameMain 状态", loading + 1), std::string::npos)
        << "logged once per start";
}

// Each start keeps the log of the run before it as game.log.1.
TEST(CommandLine, TheLogOfThePreviousRunIsKeptAsGameLogDotOne) {
    testsupport::TempDir data;
    const std::string args = "--headless --frames 5 --data-dir '" + data.Path().string() + "'";
    ASSERT_EQ(RunGameProcess(args + " --seed 11").exitCode, 0);
    // Read before the second start, because that start begins a new game.log.
    const std::string first = ReadFile(data.Path() / "game.log");
    // Without this check, two empty logs would satisfy the comparison below.
    ASSERT_NE(first.find("进入主游戏状态"), std::string::npos) << first;
    ASSERT_EQ(RunGameProcess(args + " --seed 12").exitCode, 0);
    EXPECT_EQ(ReadFile(data.Path() / "game.log.1"), first);
    EXPECT_NE(ReadFile(data.Path() / "game.log").find("进入主游戏状态"), std::string::npos);
}

// Without a sound card the player reads one line about it, not the audio library's own.
TEST(CommandLine, NoSoundCardGivesOneLineAndNoAudioLibraryNoise) {
    testsupport::TempDir data;
    // The variables stand before the command and so apply to this child only. The run is not
    // headless; the dummy video driver lets it do without a display. Standard error is merged into
    // standard output because the pipe carries only the latter.
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa AUDIODEV=hw:97 '" +
                                (testsupport::BuildDir() / "cave-merge").string() +
                                "' --frames 3 --data-dir '" + data.Path().string() + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    // fgets delivers pieces of at most 4095 characters; joining them first means that a message
    // split between two pieces is still found.
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // pclose returns the wait status, which is 0 only when the command ended normally with exit
    // code 0.
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(output.find("ALSA lib"), std::string::npos) << output;
    EXPECT_NE(output.find("no audio device ("), std::string::npos) << output;
    EXPECT_EQ(output.find("audio output alsa"), std::string::npos) << output;
}

// 18446744073709551616 is one more than the largest unsigned 64-bit number, and the long --frames
// value exceeds 64 bits too. --frames and --data-dir also stand alone, without the value they
// need.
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
    // The whole output is compared below, not searched as for --help, so one extra line would fail
    // the test.
    const GameProcess version = RunGameProcess("--version");
    EXPECT_EQ(version.exitCode, 0);
    // The version the build stamps from the project's VERSION.
    EXPECT_EQ(version.output, std::string("cave-merge ") + CAVE_VERSION + "\n");
}

TEST(CommandLine, FramesRunsExactlyThatManyFramesBeforeQuitting) {
    engine::Log::SetStderrEnabled(false);
    // Zero is a real count here: the run must end with success after no frame at all, not go on
    // without a limit.
    for (long frames : {0L, 1L, 7L}) {
        testsupport::TempDir data;
        app::Options options;
        options.headless = true;
        options.frames = frames;
        options.dataDir = data.Path();
        // The frame counter is static state of the process, so it is set to zero before each run
        // to make the count afterwards that run's own.
        engine::Time::Reset();
        EXPECT_EQ(app::RunGame(options), 0);
        EXPECT_EQ(engine::Time::FrameCount(), frames);
    }
    engine::Time::Reset();
}

// The game started in-process on a copy of the assets with one file broken or missing.
struct BrokenAsset {
    // Becomes part of the test's name, so it must be unique in the list and made of letters,
    // digits or underscores.
    const char* name;
    // Relative to the assets folder; the log must mention its last part, for example HP.json.
    const char* file;
    const char* text;  // null: the file is removed
    const char* problem;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenAsset; without it a failing case would be shown as raw bytes.
void PrintTo(const BrokenAsset& broken, std::ostream* out) {
    *out << broken.name;
}

class BrokenAssetTest : public ::testing::TestWithParam<BrokenAsset> {};

TEST_P(BrokenAssetTest, StartEndsWithOneLineNamingTheFileAndTheProblem) {
    // Each case damages a copy of its own, so neither the real assets nor the next case is
    // touched.
    testsupport::TempDir assets, data;
    std::filesystem::copy(CAVE_ASSETS_DIR, assets.Path(), std::filesystem::copy_options::recursive);
    const BrokenAsset& broken = GetParam();
    // Null and an empty text mean different things: null removes the file, while an empty text
    // would leave an empty file.
    if (broken.text) {
        std::ofstream(assets.Path() / broken.file) << broken.text;
    } else {
        std::filesystem::remove(assets.Path() / broken.file);
    }

    // The capture has to exist before the run, or the start-up messages would not be in it.
    testsupport::LogCapture log;
    EXPECT_EQ(testsupport::RunHeadlessInProcess(assets.Path(), data.Path(), 30), 1);
    // Both levels are added up because a fault may be logged as either; a sum of 1 also rules out
    // follow-up errors.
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
    // A link that points to itself: resolving a path through it can never finish, and the system
    // reports that as too many levels.
    std::filesystem::create_symlink("loop", base.Path() / "loop");
    std::ofstream(base.Path() / "file") << "x";
    std::string deep = base.Path().string();
    // Twenty parts of 251 characters add 5020 to the path. Each name stays below the usual limit
    // of 255, but the path exceeds the 4096 that Linux allows. The case with 256 letters n breaks
    // the other limit, that of a single name.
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
        // One newline in the whole output means one line and nothing else. Failure messages are
        // cut to 400 characters because one of the paths is over 5000 long.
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
        // Forking and replacing the child with the game makes pid the game's own process, so the
        // signal reaches it directly and not a shell in between.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            freopen("/dev/null", "w", stderr);
            execl(game.c_str(), game.c_str(), "--headless", "--data-dir", dataDir.c_str(), nullptr);
            // Reached only if execl failed. _exit ends the copy of the test program without
            // running its exit handlers, and 127 then fails the check for 0.
            _exit(127);
        }
        // Wait until the main game runs, then ask the process to stop.
        for (int i = 0;
             i < 400 && ReadFile(data.Path() / "game.log").find("进入主游戏状态") == std::string::npos; ++i)
            usleep(10000);
        // The loop above gives up after 400 polls of 10 ms, about four seconds, so the signal is
        // sent even if the message never appeared.
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        // False when the signal itself ended the process. It must be checked first, because
        // WEXITSTATUS has a meaning only after a normal exit.
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << " killed the game instead of quitting it";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

}  // namespace
