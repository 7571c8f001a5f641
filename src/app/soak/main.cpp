// cave-merge-soak: the game played by its autoplayer for hours of game time, headless, with the
// invariants a player relies on checked all along (SoakChecker) and the process's memory
// watched. A program of its own rather than an option of the game: the checks never enter the
// game binary or its command line, and the game's frame loop only calls an observer it is given.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/SoakChecker.h"
#include "framework/GameLocator.h"
#include "gameplay/GameMainManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace {

// Memory may grow this much (peak resident size) from the first hour to the end.
constexpr double MaxGrowthPercent = 2.0;
constexpr int FirstHour = 3600;

struct SoakOptions {
    double hours = 1;
    std::uint64_t seed = 1;
    std::optional<std::filesystem::path> dataDir;  // kept; else a scratch folder, removed after
};

const char* Usage() {
    return "usage: cave-merge-soak [--hours N] [--seed N] [--data-dir DIR]\n"
           "  --hours N      hours of game time to play (default 1; fractions allowed)\n"
           "  --seed N       seed of the game and its autoplayer (default 1)\n"
           "  --data-dir DIR keep the run's data folder there (default: a scratch folder, removed)\n";
}

template <class T>
bool Parse(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::optional<SoakOptions> ParseArgs(int argc, char** argv) {
    SoakOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--hours" && hasValue && Parse(argv[i + 1], o.hours) && o.hours > 0 && o.hours <= 10000) {
            ++i;
        } else if (arg == "--seed" && hasValue && Parse(argv[i + 1], o.seed)) {
            ++i;
        } else if (arg == "--data-dir" && hasValue) {
            o.dataDir = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    return o;
}

std::filesystem::path ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cave-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

std::string Megabytes(long kb) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", kb / 1024.0);
    return text;
}

std::string Duration(int seconds) {
    return std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min";
}

// The report; true when every check passed and memory stayed flat.
bool Report(const app::SoakChecker& checker, int exitCode, double wallSeconds) {
    using Invariant = app::SoakChecker::Invariant;
    std::printf("soak: %s of game time in %.1f s of wall time (game exit code %d)\n",
                Duration(checker.GameSeconds()).c_str(), wallSeconds, exitCode);
    std::printf("invariant checks: %ld passed, %ld failed, over %d minutes of game time\n", checker.Passed(),
                checker.Failed(), checker.MinutesChecked());
    for (int i = 0; i < app::SoakChecker::InvariantCount; ++i) {
        const auto invariant = static_cast<Invariant>(i);
        std::printf("  %-56s %9ld passed %4ld failed\n", app::SoakChecker::Name(invariant),
                    checker.Passed(invariant), checker.Failed(invariant));
    }
    std::printf("  (%d dig cycles)\n", checker.DigCycles());
    for (const std::string& failure : checker.Failures())
        std::printf("  FAILED %s\n", failure.c_str());

    if (!checker.HourlyPeakKb().empty()) {
        std::printf("peak memory by hour of game time (MB):");
        for (long kb : checker.HourlyPeakKb())
            std::printf(" %.1f", kb / 1024.0);
        std::printf("\n");
    }
    const long end = app::SoakChecker::PeakKb();
    const long first = checker.PeakKbAtBaseline();
    bool memoryFlat = true;
    if (first > 0) {
        // Pictures of levels first reached after the first hour are decoded then and kept, as
        // they are meant to be; what grows beyond them is what the limit is for.
        const long pictures = checker.PictureKbSinceBaseline();
        const auto percent = [first](long kb) {
            return 100.0 * static_cast<double>(kb) / static_cast<double>(first);
        };
        const double growth = percent(end - first);
        const double unexplained = percent(std::max(0L, end - first - pictures));
        memoryFlat = unexplained < MaxGrowthPercent;
        std::printf("peak memory: %s at the first hour, %s at the end (%+.2f%%); scene objects %zu and %zu\n",
                    Megabytes(first).c_str(), Megabytes(end).c_str(), growth, checker.ObjectsAtBaseline(),
                    checker.ObjectsAtLastMinute());
        std::printf(
            "  of the growth, %s are %zu pictures decoded after the first hour (levels reached later);\n"
            "  the rest: %+.2f%% (limit %.0f%%)\n",
            Megabytes(pictures).c_str(), checker.PicturesSinceBaseline(), unexplained, MaxGrowthPercent);
    } else {
        std::printf(
            "peak memory: %s at the end (no growth to measure: the run ended within the first hour)\n",
            Megabytes(end).c_str());
    }
    const bool passed = exitCode == 0 && checker.Failed() == 0 && checker.Passed() > 0 && memoryFlat;
    std::printf("soak %s\n", passed ? "passed" : "FAILED");
    return passed;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = ParseArgs(argc, argv);
    if (!parsed) {
        std::fputs(Usage(), stderr);
        return 2;
    }
    const bool scratch = !parsed->dataDir;
    const std::filesystem::path data = scratch ? ScratchFolder() : *parsed->dataDir;
    if (data.empty()) {
        std::fprintf(stderr, "cave-merge-soak: no scratch folder could be made\n");
        return 1;
    }
    const int targetSeconds = static_cast<int>(parsed->hours * 3600);
    app::Options options;
    options.headless = true;
    options.autoplay = true;
    options.seed = parsed->seed;
    options.dataDir = data;
    // Game time stops while a dialog is open, so the run ends on the game clock; the frame
    // limit only guards against a clock that stands still.
    options.frames = static_cast<long>(targetSeconds) * 60 * 2 + 600;
    engine::Log::SetStderrEnabled(false);  // the log goes to game.log in the data folder

    app::SoakChecker checker;
    checker.SetBaselineSecond(FirstHour);
    const auto start = std::chrono::steady_clock::now();
    const int exitCode = app::RunGame(options, [&checker, targetSeconds] {
        checker.AfterFrame();
        const GameMainManager* mgr = GameLocator::LiveMainManager();
        if (mgr && mgr->seconds >= targetSeconds) engine::Application::Quit(0);
    });
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool passed = Report(checker, exitCode, wall);
    if (scratch && passed) {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    } else {
        std::printf("data folder: %s\n", data.c_str());
    }
    return passed ? 0 : 1;
}
