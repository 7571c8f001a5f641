#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace killtest {

// The crash harness of the save files: it runs the real game on a data folder with saves
// every frame, kills it with SIGKILL at a random moment of a save, and checks that every file
// the game writes is then exactly its old version or its new one (never missing, never half
// written), that the backups are whole profiles, and that the next start loads the profile.
// The game reports each step of each atomic write on a pipe (app/SaveTestHooks.h), which tells
// the harness where in the save the kill landed.
struct HarnessOptions {
    std::filesystem::path game;     // the cave-merge program
    std::filesystem::path workDir;  // one data folder per lane is made in it
    int trials = 1000;
    int lanes = 4;  // data folders played in parallel, each by one killed game after another
    std::uint64_t seed = 1;
    int pauseMicroseconds = 300;  // before each step of a write (see SaveTestHooks.h)
    // Lanes (the last ones) in which each trial also starts a second copy of the game on the
    // same data folder while the first is saving: it must end at once with exit code 1 and
    // write nothing, and the first must lose no save.
    int twoCopiesLanes = 1;
};

// Where a kill landed: the step of an atomic write under way, or between two writes.
enum class Landing { Create, Write, Flush, Rename, FlushFolder, Between };
inline constexpr int LandingCount = 6;
const char* LandingName(Landing landing);

struct Report {
    int trials = 0;
    // [landing][file name] -> kills
    std::map<Landing, std::map<std::string, int>> landed;
    // [landing] -> {found old, found new} for the file being written
    std::map<Landing, std::pair<int, int>> versions;
    int oldVersion = 0;           // the file being written was found as it was before the save
    int newVersion = 0;           // ... or as the save wrote it
    int untouched = 0;            // killed between writes: every file as last written
    int differed = 0;             // trials in which the old and the new text of the file differed
    int startsWithProfile = 0;    // starts that found a profile ...
    int startsLoaded = 0;         // ... and loaded it (no new game, nothing set aside)
    int finalStartsLoaded = 0;    // one ordinary start per lane after the last trial
    int secondCopies = 0;         // second copies started beside a playing one ...
    int secondCopiesRefused = 0;  // ... that ended with exit code 1 and wrote nothing
    int leftoverTemporaryFiles =
        0;  // ".tmp" files of killed writes found after the final start (which removes them)
    std::vector<std::string> failures;  // each: what was wrong, in which trial
    double seconds = 0;

    // The table printed by the harness.
    std::string Text(const HarnessOptions& options) const;
};

Report RunHarness(const HarnessOptions& options);

}  // namespace killtest
