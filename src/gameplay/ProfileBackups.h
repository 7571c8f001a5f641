#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/PlayerProfile.h"
#include "platform/engine/Status.h"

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
    // ones; nor is one with less play time than a good backup (another, shorter game), so the
    // backups of a longer game stay until this one has been played longer. A backup name that
    // holds something other than a regular file (a device, a FIFO) stops it before anything
    // moves. A failure names the step's file and why; the profile itself is never touched.
    [[nodiscard]] static engine::Status Keep(const std::filesystem::path& file);

    struct Found {
        std::filesystem::path file;
        PlayerProfile profile;
    };
    // The newest backup that reads as a profile; each newer one that does not goes to `skipped`,
    // as a failure naming that backup.
    static std::optional<Found> Newest(const std::filesystem::path& file,
                                       std::vector<engine::Status>& skipped);
};
