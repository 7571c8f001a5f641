#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "support/TestSupport.h"

namespace {

struct ProcessRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the built game as a player's shell would, headless.
ProcessRun RunGame(const std::string& args) {
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                                (testsupport::BuildDir() / "cave-merge").string() + "' " + args + " 2>&1";
    ProcessRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CommandLine, HeadlessRunLogsTheStartUpFlowAndExitsCleanly) {
    testsupport::TempDir data;
    const ProcessRun run = RunGame("--headless --frames 180 --data-dir '" + data.Path().string() + "'");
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
}

TEST(CommandLine, BadOptionsPrintUsageAndExitTwo) {
    for (const char* args : {"--bogus", "--frames", "--data-dir", "--frames abc"}) {
        const ProcessRun run = RunGame(args);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_NE(run.output.find("usage: cave-merge"), std::string::npos) << args << "\n" << run.output;
    }
}

TEST(CommandLine, HelpAndVersion) {
    const ProcessRun help = RunGame("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    const ProcessRun version = RunGame("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.output.find("cave-merge "), std::string::npos);
}

// The game started in-process on a copy of the assets with one file broken.
class BrokenAssetTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(BrokenAssetTest, StartEndsWithOneLineNamingTheFile) {
    testsupport::TempDir assets, data;
    std::filesystem::copy(CAVE_ASSETS_DIR, assets.Path(), std::filesystem::copy_options::recursive);
    const auto [file, text] = GetParam();
    std::ofstream(assets.Path() / file) << text;

    testsupport::LogCapture log;
    engine::Log::SetStderrEnabled(false);
    app::Options options;
    options.headless = true;
    options.frames = 30;
    options.dataDir = data.Path();
    options.assetsDir = assets.Path();
    EXPECT_EQ(app::RunGame(options), 1);
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(std::filesystem::path(file).filename().string())) << log.Lines()[0].text;
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenAssetTest,
                         ::testing::Values(std::make_pair("scenes/Boot.json", "{ broken"),
                                           std::make_pair("templates/GameLocator.json",
                                                          "{\"components\": [{\"type\": \"Nope\"}]}"),
                                           std::make_pair("scenes/GameMainScene.json", "[1, 2"),
                                           std::make_pair("templates/GameLocator.json",
                                                          "{\"components\": [{\"type\": \"GameLocator\"}]}")),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

}  // namespace

namespace {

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
            freopen("/dev/null", "w", stderr);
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

}  // namespace
