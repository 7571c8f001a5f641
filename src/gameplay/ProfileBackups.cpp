/*
 * Keeps numbered copies of a profile file and finds the newest usable one. Keep checks the current
 * file by parsing it, shifts the older copies by renaming and writes the current text as number 1.
 * Newest walks the numbers upwards, passes over gaps and reports the copies it had to reject.
 */
#include "gameplay/ProfileBackups.h"

#include <system_error>

#include "platform/storage/Files.h"

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Text that could not be read counts as not good, just like text that does not parse.
bool IsGoodProfile(const std::optional<std::string>& text) {
    return text && PlayerProfile::Read(*text).has_value();
}

}  // namespace

std::filesystem::path ProfileBackups::Name(const std::filesystem::path& file, int n) {
    return file.string() + "." + std::to_string(n);
}

bool ProfileBackups::Keep(const std::filesystem::path& file, std::string* error) {
    const std::optional<std::string> current = engine::Files::ReadAllText(file);
    if (!IsGoodProfile(current)) return true;
    // The same text twice (a save without progress, or after a save that failed) would only
    // push an older profile out.
    if (engine::Files::ReadAllText(Name(file, 1)) == current) return true;
    // From the oldest down, so each target name has already been vacated: .2 goes to .3, then .1
    // to .2. The other direction would overwrite .2 before it had moved.
    for (int n = Count - 1; n >= 1; --n) {
        const std::filesystem::path from = Name(file, n);
        if (!engine::Files::Exists(from)) continue;
        std::error_code ec;
        std::filesystem::rename(from, Name(file, n + 1), ec);
        if (ec) {
            SetError(error, from.string() + ": cannot be renamed to " +
                                Name(file, n + 1).filename().string() + ": " + ec.message());
            return false;
        }
    }
    return engine::Files::WriteAllTextAtomic(Name(file, 1), *current, error);
}

std::optional<ProfileBackups::Found> ProfileBackups::Newest(const std::filesystem::path& file,
                                                            std::vector<Skipped>& skipped) {
    for (int n = 1; n <= Count; ++n) {
        const std::filesystem::path backup = Name(file, n);
        if (!engine::Files::Exists(backup)) continue;
        std::string problem;
        // Asked before the text is loaded, so an oversized copy never reaches memory.
        if (std::optional<std::string> oversize = PlayerProfile::OversizeProblem(backup)) {
            skipped.push_back({backup, *oversize});
            continue;
        }
        // Reading and parsing share `problem`, so whichever step fails supplies the reason
        // recorded below.
        const std::optional<std::string> text = engine::Files::ReadAllText(backup, &problem);
        std::optional<PlayerProfile> profile;
        if (text) profile = PlayerProfile::Read(*text, &problem);
        if (profile) return Found{backup, std::move(*profile)};
        skipped.push_back({backup, problem});
    }
    return std::nullopt;
}
