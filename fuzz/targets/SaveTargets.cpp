// The readers of the player's files in the data folder: profile.txt and settings.json.
#include <array>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "gameplay/PlayerProfile.h"
#include "gameplay/ProfileFields.h"
#include "platform/storage/Settings.h"

namespace fuzz {
namespace {

bool SameProfile(const PlayerProfile& a, const PlayerProfile& b) {
    return ProfileDifferences(a, b).empty();
}

// The keys the game reads from its settings.
constexpr std::array FloatKeys{"globalVolume", "soundVolume", "bgmVolume"};
constexpr std::array StringKeys{"privacy_cooldown"};

}  // namespace

int Profile(const std::uint8_t* data, std::size_t size) {
    const auto profile = PlayerProfile::Read(Text(data, size));
    if (!profile) {
        if (profile.Reason().empty()) Broken("a refused profile without a reason");
        return 0;
    }
    // What the game saves, the next start reads back unchanged.
    for (bool pretty : {false, true}) {
        const auto again = PlayerProfile::Read(profile->Write(pretty));
        if (!again) Broken("a written profile does not read back: " + again.Message());
        if (!SameProfile(*profile, *again)) Broken("a written profile reads back different");
    }
    return 0;
}

int Settings(const std::uint8_t* data, std::size_t size) {
    QuietLog();
    const std::filesystem::path folder = Workspace() / "settings";
    const std::filesystem::path file = folder / "settings.json";
    WriteFile(file, data, size);
    engine::Settings::Load(file);
    // What the game reads.
    for (const char* key : FloatKeys)
        engine::Settings::GetFloat(key, -1);
    for (const char* key : StringKeys)
        engine::Settings::GetString(key, "none");
    // Writing them back is left out: the atomic write syncs the disk, a thousand times slower
    // than the read (the save tests cover it).
    engine::Settings::Reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);  // the broken files set aside
    return 0;
}

}  // namespace fuzz
