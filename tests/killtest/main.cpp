// save-kill-harness [--trials N] [--lanes N] [--seed N] [--pause-us N] [--two-copies-lanes N]
//                   [--game FILE] [--work DIR]
// Kills the game with SIGKILL at random moments of its saves and checks the files after each
// kill (see SaveKillHarness.h). Prints the report; exit code 1 when any check failed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "killtest/SaveKillHarness.h"

namespace {

bool ParseArgs(int argc, char** argv, killtest::HarnessOptions& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--trials") {
            options.trials = std::atoi(value.c_str());
        } else if (name == "--lanes") {
            options.lanes = std::atoi(value.c_str());
        } else if (name == "--seed") {
            options.seed = std::strtoull(value.c_str(), nullptr, 10);
        } else if (name == "--two-copies-lanes") {
            options.twoCopiesLanes = std::atoi(value.c_str());
        } else if (name == "--pause-us") {
            options.pauseMicroseconds = std::atoi(value.c_str());
        } else if (name == "--game") {
            options.game = value;
        } else if (name == "--work") {
            options.workDir = value;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && options.trials > 0 && options.lanes > 0 && options.pauseMicroseconds >= 0 &&
           options.twoCopiesLanes >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    killtest::HarnessOptions options;
    // The game of the same build: this program is build/tests/save-kill-harness.
    options.game = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "cave-merge";
    if (!ParseArgs(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: save-kill-harness [--trials N] [--lanes N] [--seed N] [--pause-us N] "
                     "[--two-copies-lanes N] [--game FILE] [--work DIR]\n");
        return 2;
    }
    const bool ownWorkDir = options.workDir.empty();
    if (ownWorkDir) {
        char folder[] = "/tmp/save-kill-XXXXXX";
        if (!mkdtemp(folder)) {
            std::perror("save-kill-harness: mkdtemp");
            return 2;
        }
        options.workDir = folder;
    }
    std::filesystem::create_directories(options.workDir);
    const killtest::Report report = killtest::RunHarness(options);
    std::fputs(report.Text(options).c_str(), stdout);
    const bool passed = report.failures.empty() && report.trials == options.trials;
    if (ownWorkDir && passed) std::filesystem::remove_all(options.workDir);
    if (!passed) std::printf("the data folders are kept in %s\n", options.workDir.c_str());
    return passed ? 0 : 1;
}
