// The volumes reach settings.json when the player lets go of a slider, not at the next save: the
// real game plays a script that moves a slider and is then killed outright, as a crash would end
// it. Its writes are told on a pipe (app/SaveTestHooks.h); automatic saves are off, so the only
// writes are the two of the start and what the slider causes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct SliderCase {
    const char* name;
    const char* gesture;  // script lines after the settings panel is shown
    double bgmVolume;     // what the file must hold afterwards
};

void PrintTo(const SliderCase& c, std::ostream* out) {
    *out << c.name;
}

// The game with the script, its descriptor 3 the write end of a pipe. The process id.
pid_t StartTraced(const fs::path& script, const fs::path& data, int traceWrite) {
    const std::string game = (testsupport::BuildDir() / "cave-merge").string();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    dup2(traceWrite, 3);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1), dup2(null, 2);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("CAVE_MERGE_AUTOSAVE_SECONDS", "1000000", 1);
    setenv("CAVE_MERGE_SAVE_TRACE_FD", "3", 1);
    setenv("CAVE_MERGE_SAVE_TRACE_PAUSE_US", "0", 1);
    execl(game.c_str(), game.c_str(), "--headless", "--script", script.c_str(), "--data-dir", data.c_str(),
          nullptr);
    _exit(127);
}

class VolumeSliderTest : public ::testing::TestWithParam<SliderCase> {};

TEST_P(VolumeSliderTest, LettingGoWritesTheSettingsOnceAndAKillAfterItKeepsThem) {
    const SliderCase& c = GetParam();
    testsupport::TempDir dir;
    const fs::path data = dir.Path() / "data", script = dir.Path() / "slider.txt";
    // A long wait at the end: the game is still playing when it is killed.
    std::ofstream(script) << "frames 3\nclick GameMainPanel/btnSet\nframes 2\n"
                          << c.gesture << "\nwait 100000\n";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = StartTraced(script, data, fds[1]);
    close(fds[1]);
    ASSERT_GE(pid, 0);

    // The texts written to settings.json (the hashes of finished writes), read until the file
    // holds the new volume, and a moment more: a write per movement would show as further texts.
    std::set<std::string> texts;
    std::string buffer;
    const auto takeLines = [&] {
        for (auto end = buffer.find('\n'); end != std::string::npos; end = buffer.find('\n')) {
            std::istringstream line(buffer.substr(0, end));
            buffer.erase(0, end + 1);
            std::string step, size, hash, file;
            line >> step >> size >> hash >> file;
            if (step == "done" && fs::path(file).filename() == "settings.json") texts.insert(hash);
        }
    };
    const auto volumeOnDisk = [&] {
        const auto settings =
            nlohmann::json::parse(testsupport::ReadFile(data / "settings.json"), nullptr, false);
        return settings.is_object() ? settings.value("bgmVolume", -1.0) : -1.0;
    };
    auto until = Clock::now() + std::chrono::seconds(20);
    bool reached = false;
    while (Clock::now() < until) {
        pollfd poller{fds[0], POLLIN, 0};
        if (poll(&poller, 1, 50) <= 0) continue;
        char chunk[4096];
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(n));
        takeLines();
        if (!reached && volumeOnDisk() == c.bgmVolume) {
            reached = true;
            until = Clock::now() + std::chrono::milliseconds(300);
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the game was still playing when it was killed";
    EXPECT_EQ(volumeOnDisk(), c.bgmVolume) << "the volume set is on disk before the kill";
    EXPECT_EQ(texts.size(), 2u) << "written with the start's volumes, then with the new one only";
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, VolumeSliderTest,
    ::testing::Values(
        // A touch on the slider's middle sets half the volume.
        SliderCase{"ClickOnTheSlider", "click SettingPanel/sMusic", 0.5},
        // Eight frames of movement from the grip at full volume to the middle: many changes, one write.
        SliderCase{"DragAlongTheSlider", "drag SettingPanel/sMusic/grip SettingPanel/sMusic", 0.5}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
