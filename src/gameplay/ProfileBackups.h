#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/PlayerProfile.h"

// The last good profiles before the current one, kept beside it as "profile.txt.1" (the newest)
// to "profile.txt.3", so that a profile spoilt by something outside the game (a disk fault, an
// editor, a sync tool) costs at most the progress since the save before it.
class ProfileBackups {
public:
    static constexpr int Count = 3;

    // The backup `n` (1 = newest) of `file`: the file's name followed by "." and `n`.
    static std::filesystem::path Name(const std::filesystem::path& file, int n);

    // Called before `file` is replaced. When it holds a good profile that the newest backup does
    // not already hold, every backup moves one place down (the oldest goes) and the profile
    // becomes the newest. A missing or broken profile is not kept, so the backups stay good
    // ones. False (and `error`) when a step fails; the profile itself is never touched.
    static bool Keep(const std::filesystem::path& file, std::string* error = nullptr);

    struct Found {
        std::filesystem::path file;
        PlayerProfile profile;
    };
    struct Skipped {
        std::filesystem::path file;
        std::string problem;
    };
    // The newest backup that reads as a profile; each newer one that does not goes to `skipped`.
    static std::optional<Found> Newest(const std::filesystem::path& file, std::vector<Skipped>& skipped);
};
