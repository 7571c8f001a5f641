/*
 * Links authored sets of clips to the sound manager: a group is built from JSON, and each request
 * rolls one clip and passes it on. The manager is looked up at every call, so without a locator or
 * manager a request does nothing.
 */
#include "audio/AudioGroup.h"

#include <string>

#include "audio/SoundManager.h"
#include "framework/GameLocator.h"
#include "framework/GameUtils.h"
#include "platform/engine/Assets.h"

namespace {

SoundManager* TheSoundManager() {
    GameLocator* locator = GameLocator::Instance();
    return locator ? locator->SoundManager : nullptr;
}

}  // namespace

void AudioGroup::Play() const {
    if (SoundManager* manager = TheSoundManager()) manager->PlaySound(GameUtils::Roll(clips));
}

void AudioGroup::PlayAsBGM(int priority, bool loop, bool doClear) const {
    SoundManager* manager = TheSoundManager();
    if (!manager) return;
    const audio::AudioClipPtr clip = GameUtils::Roll(clips);
    // Clearing has to come before PlayBGM, or it would wipe the request just made. If the rolled
    // clip is already playing, PlayBGM finds it by its clip and lets it go on.
    if (doClear) manager->ClearBGMContext();
    manager->PlayBGM(clip, priority, loop);
}

AudioGroup AudioGroup::FromJson(const nlohmann::json& value, std::string_view where) {
    const nlohmann::json* paths = &value;
    if (value.is_object()) {
        auto it = value.find("clips");
        // An object without "clips" is an empty group, not an error.
        if (it == value.end()) return {};
        paths = &*it;
    }
    if (!paths->is_array())
        throw engine::AssetError(std::string(where) +
                                 ": an audio group is a list of sound paths or {\"clips\": [...]}");
    AudioGroup group;
    for (const auto& path : *paths) {
        if (!path.is_string()) throw engine::AssetError(std::string(where) + ": a sound path must be a text");
        // Clips that load as null are skipped, so the group built here holds no null entries.
        if (auto clip = audio::AudioClip::Load(path.get<std::string>()))
            group.clips.push_back(std::move(clip));
    }
    return group;
}
