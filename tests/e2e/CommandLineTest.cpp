#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pwd.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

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
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa AUDIODEV=hw:97 '" +
                                (testsupport::BuildDir() / "cave-merge").string() +
                                "' --frames 3 --data-dir '" + data.Path().string() + "' 2>&1";
    const auto [exitCode, output] = testsupport::RunShellCommand(command);
    EXPECT_EQ(exitCode, 0) << output;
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

// A path of exactly `length` bytes below `base`, in components of at most 250 bytes.
std::string PathOfLength(const std::filesystem::path& base, std::size_t length) {
    std::string path = base.string();
    while (path.size() < length)
        path += "/" + std::string(std::min<std::size_t>(250, length - path.size() - 1), 'q');
    return path;
}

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
        // Accepted as a folder, but no file of it fits in a path of 4096 bytes.
        {PathOfLength(base.Path(), 4085), "its files' paths would pass the limit of 4096 bytes"},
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

// The game started as a player's shell starts it, with the dummy drivers, its output thrown away;
// `env` is added to the environment ("NAME=value", or "NAME" to remove it). The process id.
// The game's terminal lines go to `errors` (nowhere when not given).
pid_t StartGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                const std::filesystem::path& errors = "/dev/null") {
    const std::string game = (testsupport::BuildDir() / "cave-merge").string();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const std::string& e : env) {
        const auto eq = e.find('=');
        if (eq == std::string::npos)
            unsetenv(e.c_str());
        else
            setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    if (!freopen(errors.c_str(), "w", stderr)) _exit(126);
    std::vector<char*> argv = {const_cast<char*>(game.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(game.c_str(), argv.data());
    _exit(127);
}

// Up to 30 s: a windowed start on a machine loaded by the parallel test run can be slow.
bool WaitForMainGame(const std::filesystem::path& data) {
    for (int i = 0; i < 3000; ++i) {
        if (ReadFile(data / "game.log").find("进入主游戏状态") != std::string::npos) return true;
        usleep(10000);
    }
    return false;
}

// Every signal that ends a run from outside (Ctrl+C, a kill, the terminal closing) takes the
// application-quit path: the game is saved and the run ends with exit code 0. The automatic
// saves are switched off, so the profile found is the one of the quit.
TEST(CommandLine, TerminationSignalsSaveAndQuitLikeTheWindowClose) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        testsupport::TempDir data;
        const pid_t pid = StartGame({"--headless", "--data-dir", data.Path().string()},
                                    {"CAVE_MERGE_AUTOSAVE_SECONDS=1000000"});
        ASSERT_GE(pid, 0);
        ASSERT_TRUE(WaitForMainGame(data.Path()));
        usleep(100000);  // some play time to lose
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "the signal killed the game instead of quitting it";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const auto profile = nlohmann::json::parse(ReadFile(data.Path() / "profile.txt"), nullptr, false);
        ASSERT_TRUE(profile.is_object()) << "no profile saved";
        EXPECT_GT(profile.value("seconds", 0), 0) << "the play time is saved";
    }
}

// What a data folder holds: every entry's name, inode and text (game.log's text left out: the
// copy that plays there may log meanwhile).
std::map<std::string, std::pair<ino_t, std::string>> FolderState(const std::filesystem::path& folder) {
    std::map<std::string, std::pair<ino_t, std::string>> state;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        struct stat info {};
        lstat(entry.path().c_str(), &info);
        const std::string name = entry.path().filename().string();
        state[name] = {info.st_ino, name == "game.log" ? "" : ReadFile(entry.path())};
    }
    return state;
}

// One copy of the game per data folder. While one plays, a second start on the same folder (also
// through a link to it) says so in one line and ends with exit code 1, touching nothing there;
// the first plays on and saves. A copy killed outright holds nothing: the next start plays.
TEST(CommandLine, ASecondCopyOnTheSameDataFolderStopsTouchingNothing) {
    struct Case {
        const char* what;
        bool killFirst;    // SIGKILL the first copy before the second starts
        const char* path;  // the second copy's data folder: "same", "link" or "other"
        int exitCode;
    };
    const Case cases[] = {
        {"same folder", false, "same", 1},
        {"same folder through a link", false, "link", 1},
        {"another folder", false, "other", 0},
        {"same folder after the first was killed", true, "same", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir base;
        const std::filesystem::path data = base.Path() / "data", other = base.Path() / "other";
        std::filesystem::create_directory(data);
        std::filesystem::create_directory_symlink(data, base.Path() / "link");
        // Its automatic saves are off, so that whatever changes in the folder is the second's.
        const pid_t first =
            StartGame({"--headless", "--data-dir", data.string()}, {"CAVE_MERGE_AUTOSAVE_SECONDS=1000000"});
        ASSERT_GE(first, 0);
        ASSERT_TRUE(WaitForMainGame(data));
        int status = 0;
        if (c.killFirst) {
            kill(first, SIGKILL);
            waitpid(first, &status, 0);
        }
        const auto before = FolderState(data);
        const std::string kind = c.path;
        const std::string folder = (kind == "same"   ? data
                                    : kind == "link" ? base.Path() / "link"
                                                     : other)
                                       .string();
        const GameProcess second = RunGameProcess("--headless --frames 30 --data-dir '" + folder + "'");
        EXPECT_EQ(second.exitCode, c.exitCode) << second.output;
        if (c.exitCode == 1) {
            EXPECT_EQ(second.output, "cave-merge: the game is already running with the data folder " +
                                         folder + "; only one copy can use it at a time\n");
            EXPECT_EQ(FolderState(data), before) << "the second copy changed the folder";
            const std::string log = ReadFile(data / "game.log"),
                              start = std::string("cave-merge ") + CAVE_VERSION;
            EXPECT_EQ(log.find(start), log.rfind(start)) << "the log holds one start";
        }
        if (c.killFirst) continue;
        kill(first, SIGTERM);
        waitpid(first, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the first copy quits and saves as ever";
        EXPECT_NE(ReadFile(data / "game.log").find("保存存档"), std::string::npos);
    }
}

// A window whose X server goes away (a remote session cut, the server shut down) saves the game
// before the run ends, with exit code 1. The server is an Xvfb of the test's own.
TEST(CommandLine, ALostXDisplaySavesTheGameBeforeTheEnd) {
    if (system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs Xvfb";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t server = fork();
    if (server == 0) {
        close(fds[0]);
        if (!freopen("/dev/null", "w", stderr)) _exit(126);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x1400x24", "-nolisten", "tcp",
               nullptr);
        _exit(127);
    }
    close(fds[1]);
    char number[32] = {};
    const ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    ASSERT_GT(n, 0) << "Xvfb gave no display";
    const std::string display = ":" + std::string(number, static_cast<std::size_t>(n - 1));

    testsupport::TempDir data;
    // The terminal lines are kept beside the data folder: a start that never reaches the main
    // game (seen once in a loaded parallel run) then says where it stood.
    const std::filesystem::path errors = data.Path().string() + ".stderr";
    const pid_t game = StartGame(
        {"--data-dir", data.Path().string()},
        {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "CAVE_MERGE_AUTOSAVE_SECONDS=1000000"}, errors);
    ASSERT_GE(game, 0);
    const bool started = WaitForMainGame(data.Path());
    usleep(300000);  // some play time to lose
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    int status = 0;
    waitpid(game, &status, 0);
    const std::string terminal = ReadFile(errors);
    std::filesystem::remove(errors);
    ASSERT_TRUE(started) << "game.log:\n" << ReadFile(data.Path() / "game.log") << "terminal:\n" << terminal;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const auto profile = nlohmann::json::parse(ReadFile(data.Path() / "profile.txt"), nullptr, false);
    ASSERT_TRUE(profile.is_object()) << "no profile saved\n" << ReadFile(data.Path() / "game.log");
    EXPECT_NE(ReadFile(data.Path() / "game.log").find("the connection to the X display was lost"),
              std::string::npos);
}

// A data folder is resolved from HOME only when HOME is an absolute path; otherwise (unset, empty,
// relative) the password database's home folder of the user is used. Run as an unprivileged
// user whose home does not exist, so the folder chosen shows in the one line of the failed start
// and nothing is made anywhere.
TEST(CommandLine, AnUntrustedHomeGivesWayToThePasswordDatabasesHomeFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the game as another user";
    const passwd* nobody = getpwnam("nobody");
    if (!nobody || std::filesystem::exists(nobody->pw_dir)) GTEST_SKIP() << "no user without a home";
    const std::string expected = nobody->pw_dir;
    testsupport::TempDir work;
    std::filesystem::permissions(work.Path(), std::filesystem::perms::all);
    const struct {
        const char* what;
        std::vector<std::string> env;
    } cases[] = {
        {"HOME unset", {"HOME", "XDG_DATA_HOME"}},
        {"HOME empty", {"HOME=", "XDG_DATA_HOME"}},
        {"HOME relative", {"HOME=home", "XDG_DATA_HOME"}},
        {"HOME and XDG_DATA_HOME relative", {"HOME=home", "XDG_DATA_HOME=share"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string command = std::string("cd '") + work.Path().string() + "' && " +
                                    "setpriv --reuid=" + std::to_string(nobody->pw_uid) +
                                    " --regid=" + std::to_string(nobody->pw_gid) + " --clear-groups env";
        std::string unset, set;  // env takes its options before the assignments
        for (const std::string& e : c.env)
            (e.find('=') == std::string::npos ? unset : set) +=
                e.find('=') == std::string::npos ? " -u " + e : " '" + e + "'";
        const std::string env = unset + set;
        const GameProcess run = RunGameProcess("--headless --frames 5", command + env);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("no data folder: Couldn't create directory '" + expected),
                  std::string::npos)
            << run.output;
        EXPECT_TRUE(std::filesystem::is_empty(work.Path())) << "nothing made below the working folder";
        EXPECT_FALSE(std::filesystem::exists("/.local/share/CaveMerge")) << "nothing made at the root";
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
