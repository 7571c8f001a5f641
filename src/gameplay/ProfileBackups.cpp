#include "gameplay/ProfileBackups.h"

#include <algorithm>
#include <system_error>

#include "platform/storage/Files.h"

namespace {

// The play time of the profile in `text`; nothing when it is not a good profile.
std::optional<int> PlayTime(const engine::Result<std::string>& text) {
    if (!text) return std::nullopt;
    const engine::Result<PlayerProfile> profile = PlayerProfile::Read(*text);
    if (!profile) return std::nullopt;
    return profile->seconds;
}

// The longest play time among the good backups of `file`; nothing when none is good.
std::optional<int> LongestBackedUp(const std::filesystem::path& file) {
    std::optional<int> longest;
    for (int n = 1; n <= ProfileBackups::Count; ++n) {
        const std::filesystem::path backup = ProfileBackups::Name(file, n);
        if (!engine::Files::Exists(backup) || PlayerProfile::OversizeProblem(backup)) continue;
        if (const std::optional<int> seconds = PlayTime(engine::Files::ReadAllText(backup)))
            longest = std::max(longest.value_or(*seconds), *seconds);
    }
    return longest;
}

}  // namespace

std::filesystem::path ProfileBackups::Name(const std::filesystem::path& file, int n) {
    return file.string() + "." + std::to_string(n);
}

engine::Status ProfileBackups::Keep(const std::filesystem::path& file) {
    const engine::Result<std::string> current = engine::Files::ReadAllText(file);
    const std::optional<int> playTime = PlayTime(current);
    if (!playTime) return {};
    // A game with less play time than a backup holds (one started while the profile was gone,
    // or an older one put back) does not push the longer game's backups out; it is kept once it
    // has been played for longer. A player who starts over removes the backups with the profile.
    if (const std::optional<int> longest = LongestBackedUp(file); longest && *playTime < *longest) return {};
    // The same text twice (a save without progress, or after a save that failed) would only
    // push an older profile out.
    if (const auto newest = engine::Files::ReadAllText(Name(file, 1)); newest && *newest == *current)
        return {};
    // Moving the backups down renames each over the next: a device node or a FIFO among them
    // (put there by something else) would be replaced, so none moves.
    for (int n = 1; n <= Count; ++n) {
        if (engine::Status usable = engine::Files::RegularOrAbsent(Name(file, n)); !usable) return usable;
    }
    for (int n = Count - 1; n >= 1; --n) {
        const std::filesystem::path from = Name(file, n);
        if (!engine::Files::Exists(from)) continue;
        std::error_code ec;
        std::filesystem::rename(from, Name(file, n + 1), ec);
        if (ec) {
            return engine::Status::Failure(
                from, "cannot be renamed to " + Name(file, n + 1).filename().string() + ": " + ec.message());
        }
    }
    return engine::Files::WriteAllTextAtomic(Name(file, 1), *current);
}

std::optional<ProfileBackups::Found> ProfileBackups::Newest(const std::filesystem::path& file,
                                                            std::vector<engine::Status>& skipped) {
    for (int n = 1; n <= Count; ++n) {
        const std::filesystem::path backup = Name(file, n);
        if (!engine::Files::Exists(backup)) continue;
        if (std::optional<std::string> oversize = PlayerProfile::OversizeProblem(backup)) {
            skipped.push_back(engine::Status::Failure(backup, *oversize));
            continue;
        }
        engine::Result<std::string> text = engine::Files::ReadAllText(backup);
        if (!text) {
            skipped.push_back(text.Error());
            continue;
        }
        engine::Result<PlayerProfile> profile = PlayerProfile::Read(*text);
        if (profile) return Found{backup, std::move(*profile)};
        skipped.push_back(engine::Status::Failure(backup, profile.Reason()));
    }
    return std::nullopt;
}
