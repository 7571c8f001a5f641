#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

// An authored set of clips; each play picks one of them at random.
class AudioGroup {
public:
    std::vector<audio::AudioClipPtr> clips;

    // Requests one play of a random clip through the sound manager (nothing when empty).
    void Play() const;
    // Requests a random clip as background music; with `doClear` every earlier music request
    // is forgotten first. An empty group adds a request without a clip, which silences the
    // music while it is the best request.
    void PlayAsBGM(int priority, bool loop, bool doClear) const;

    // Reads {"clips": ["Sfx/merge", ...]} or a bare array of sound paths. A clip that cannot be
    // loaded is logged (naming its file) and left out. Another shape raises engine::AssetError
    // naming `where`.
    static AudioGroup FromJson(const nlohmann::json& value, std::string_view where);
};
