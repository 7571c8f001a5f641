/*
 * Drives one AudioSystem voice at a time, held by id, where 0 means none. Play and SetClip to
 * another clip stop the old voice first. Loop and volume are stored for the next Play and also
 * passed to the current voice.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"

namespace audio {

AudioSource::~AudioSource() {
    Stop();
}

void AudioSource::Read(const engine::FieldReader& fields) {
    if (fields.Has("clip")) clip = AudioClip::Load(fields.String("clip"));
    loop = fields.Bool("loop", false);
    volume = fields.Float("volume", 1);
    playOnStart = fields.Bool("playOnStart", false);
}

void AudioSource::Start() {
    if (playOnStart) Play();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::SetClip(AudioClipPtr value) {
    // Setting the same clip again leaves it playing.
    if (value == clip) return;
    Stop();
    clip = std::move(value);
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    AudioSystem::SetLoop(voice, value);
}

void AudioSource::SetVolume(float value) {
    volume = value;
    AudioSystem::SetVolume(voice, value);
}

void AudioSource::Play() {
    Stop();
    if (!clip) return;
    voice = AudioSystem::Start(clip, loop, volume);
    // When no voice starts, listeners are told nothing.
    if (voice != 0) AudioSystem::NotifyPlay({clip, Owner().Position(), volume, loop, false});
}

void AudioSource::Stop() {
    if (voice == 0) return;
    AudioSystem::Stop(voice);
    voice = 0;
}

bool AudioSource::IsPlaying() const {
    // A clip that ends by itself leaves its id here, so the system must be asked.
    return voice != 0 && AudioSystem::IsPlaying(voice);
}

}  // namespace audio
