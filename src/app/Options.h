#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Status.h"

namespace app {

// What the command line asks for.
struct Options {
    bool headless = false;
    std::optional<long> frames;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::uint64_t> seed;
    std::optional<std::filesystem::path> screenshot;  // the last frame is written there as PNG
    std::optional<std::filesystem::path> script;      // scripted input, one command a line
    bool autoplay = false;                            // the built-in player plays
    std::optional<std::filesystem::path> report;      // per-minute JSON time series (+ .png plot)
    std::optional<std::filesystem::path> record;      // the player's input, written as a script
    // Not a command-line option: tests point the game at a modified copy of the assets.
    std::optional<std::filesystem::path> assetsDir;
    bool verbose = false;  // the whole log on the terminal, not only its errors
    // Not a command-line option: a browser allows sound only after the player's first touch,
    // so the game starts silent and AudioSystem::SwitchToDevice brings the sound in then.
    bool soundAfterTouch = false;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line is valid
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
// Checked before anything runs: every file an option names to be written (--report and its plot,
// --record, --screenshot) is a regular file or not there yet, so that a device node, a FIFO or a
// socket (also behind a symbolic link) is neither replaced nor waited on. A folder is left to the
// output itself, which says so. A failure names the file and the option.
[[nodiscard]] engine::Status CheckOutputPaths(const Options& options);
std::string Usage();

}  // namespace app
