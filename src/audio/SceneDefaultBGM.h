#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

// Requests a scene's music (priority 0, looping, without clearing other requests) before its
// first frame. Authored field: "clip" (a sound path; none requests nothing).
class SceneDefaultBGM : public engine::Component {
public:
    void Read(const engine::FieldReader& fields) override;
    void Start() override;

    audio::AudioClipPtr clip;
};
