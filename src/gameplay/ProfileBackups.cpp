#include "gameplay/ProfileBackups.h"

#include <system_error>

#include "platform/storage/Files.h"

namespace {

bool IsGoodProfile(const engine::Result<std::string>& text) {
    return text && PlayerProfile::Read(*text).Ok();
}

}  // namespace

std::filesystem::path ProfileBackups::Name(const std::filesystem::path& file, int n) {
    return file.string() + "." + std::to_string(n);
}

engine::Status ProfileBackups::Keep(const std::filesystem::path& file) {
    const engine::Result<std::string> current = engine::Files::ReadAllText(file);
    if (!IsGoodProfile(current)) return {};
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
