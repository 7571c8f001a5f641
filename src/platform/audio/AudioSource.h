#pragma once

#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Component.h"

namespace audio {

// Plays one clip at a time on its scene object: a clip, a loop flag and a volume (0..1),
// with play, stop and a playing query. Playing again restarts the clip from its beginning.
// A clip that does not loop stops playing once its length has passed.
//
// Authored fields: "clip" (a sound path, see AudioClip::Load), "loop" (false), "volume" (1),
// "playOnStart" (false).
class AudioSource : public engine::Component {
public:
    ~AudioSource() override;

    void Read(const engine::FieldReader& fields) override;
    void Start() override;
    void OnDestroy() override;

    const AudioClipPtr& Clip() const { return clip; }
    // A different clip stops what plays; the new one waits for Play.
    void SetClip(AudioClipPtr value);
    bool Loop() const { return loop; }
    // Takes effect on the clip that plays: turning looping off lets the current pass finish.
    void SetLoop(bool value);
    float Volume() const { return volume; }
    void SetVolume(float value);

    void Play();
    void Stop();
    bool IsPlaying() const;

    bool playOnStart = false;

private:
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1;
    AudioSystem::VoiceId voice = 0;
};

}  // namespace audio
