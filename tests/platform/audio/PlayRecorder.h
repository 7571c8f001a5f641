#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace audiotest {

// Records every voice that starts while it lives.
class PlayRecorder {
public:
    struct Played {
        audio::AudioClipPtr clip;
        engine::Vec3 position;
        float volume;
        bool oneShot;
    };

    PlayRecorder() {
        id = audio::AudioSystem::AddListener([this](const audio::AudioSystem::PlayEvent& e) {
            played.push_back({e.clip, e.position, e.volume, e.oneShot});
        });
    }
    ~PlayRecorder() { audio::AudioSystem::RemoveListener(id); }
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;

    const std::vector<Played>& All() const { return played; }
    // One-shots of `clip`, and starts of `clip` on audio sources.
    int Shots(const audio::AudioClipPtr& clip) const { return Count(clip, true); }
    int SourceStarts(const audio::AudioClipPtr& clip) const { return Count(clip, false); }

private:
    int Count(const audio::AudioClipPtr& clip, bool oneShot) const {
        int n = 0;
        for (auto& p : played)
            n += p.oneShot == oneShot && p.clip == clip ? 1 : 0;
        return n;
    }
    int id = 0;
    std::vector<Played> played;
};

// An audio source on a new object, with a clip and a loop flag.
inline audio::AudioSource& NewSource(audio::AudioClipPtr clip, bool loop = false) {
    auto& source = engine::Engine::Instance().CreateObject("Source").AddComponent<audio::AudioSource>();
    source.SetClip(std::move(clip));
    source.SetLoop(loop);
    return source;
}

}  // namespace audiotest
