#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/Math.h"

namespace audio {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// The audio output: SDL_mixer on a real device, or a silent backend when there is no device,
// when the device is SDL's dummy one, or headless. The silent backend decodes nothing (a clip's
// header gives its length) and keeps the same timing: a voice that does not loop plays until its
// clip's length has passed on unscaled time, so everything that waits for a sound to end
// behaves alike.
//
// A voice is one playback of a clip; audio sources and one-shots start voices. A streamed clip
// (AudioClip::Streams) plays on the mixer's one music stream: a voice of another streamed clip
// takes it over, and one-shots of it play nothing.
class AudioSystem {
public:
    using VoiceId = std::uint64_t;

    // Opens the output; without a device it opens the silent backend. Always ends open.
    // `headless`: the silent backend alone, with no device looked for (a headless run, or a
    // window that looks for its device later with OpenDeviceInBackground).
    // `held`: the device opens but the game stays on the silent backend until SwitchToDevice
    // (a browser has a device from the start but plays it only after the first touch).
    static void Open(bool headless, bool held = false);
    // Plays through SDL_mixer on the named SDL audio driver, whatever it is; false when it
    // cannot open. Tests drive the device path with it on SDL's dummy driver, which consumes
    // the sound in real time.
    static bool OpenDevice(const char* driver);
    // The silent backend gives way to a sound card that has become usable (a browser allows
    // sound only after the player's first touch): the mixer moves to the named driver (SDL's
    // choice when null) in the same sample format, the clips loaded while silent are decoded
    // (or opened as streams) for it, and the voices still sounding start on its channels. True when sound now
    // plays; false (still silent, nothing lost) when the device cannot open or the backend was not the silent
    // one.
    static bool SwitchToDevice(const char* driver = nullptr);
    // A window's way to its sound device without waiting for it (opening one can take a tenth of
    // a second, and failing to as long): from the silent backend, the device of the named driver
    // (SDL's choice when null) opens on a thread of its own while the game goes on silently.
    // Update takes the result in the first frame after the thread has ended, much as
    // SwitchToDevice would: the device plays (in the sample format it prefers), the clips loaded
    // before are decoded for it, the voices still sounding start on its channels from their
    // beginnings, at their volumes, and the mute is as it was last set.
    // No device: one line is logged and the game plays on silently. SDL's choice of a device that
    // plays into nothing (SDL_AUDIODRIVER=dummy) stays silent, as Open leaves it.
    // Meanwhile voices start, stop and change on the silent backend's timing; one-shots play
    // nothing (listeners still see them), as on the silent backend; loading a clip (it is read
    // through the mixer) waits for the thread. False, with nothing started, unless the backend
    // is the silent one and no device is opening.
    static bool OpenDeviceInBackground(const char* driver = nullptr);
    // Whether a device opening in the background has not been taken over yet.
    static bool IsOpeningDevice();
    // Waits for a device opening in the background and takes its result now.
    static void FinishOpeningDevice();
    // Closes the output, after waiting for a device opening in the background.
    static void Close();
    // Opens the silent backend unless something is open already, and waits for a device opening
    // in the background: clips are read through an open mixer.
    static void EnsureOpen();
    static bool IsOpen();
    static bool IsSilent();
    // Counts the openings; decoded clips belong to the opening they were made in.
    static int Generation();
    // The output's sample format, for decoding and lengths.
    static int Frequency();
    static int Channels();
    static int BytesPerSample();

    // Starts a voice from the beginning of the clip; 0 when nothing could start.
    static VoiceId Start(const AudioClipPtr& clip, bool loop, float volume);
    static void Stop(VoiceId voice);
    static bool IsPlaying(VoiceId voice);
    static void SetLoop(VoiceId voice, bool loop);
    static void SetVolume(VoiceId voice, float volume);

    // Plays a clip once, at a world position, with a volume. Everything is heard at the one
    // listener, so the position does not pan the sound.
    static void PlayOneShot(const AudioClipPtr& clip, engine::Vec3 position, float volume);

    // Listeners see every voice that starts (one-shots and sources alike); tests use them.
    struct PlayEvent {
        const AudioClipPtr& clip;
        engine::Vec3 position;
        float volume;
        bool loop;
        bool oneShot;
    };
    using Listener = std::function<void(const PlayEvent&)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    static void NotifyPlay(const PlayEvent& event);

    // Silences the whole output (every voice keeps playing, unheard) or brings it back. Kept
    // across openings of the output.
    static void SetMuted(bool muted);
    static bool IsMuted();

    // Once per frame: takes over a device that has opened in the background, restarts voices
    // that were asked to loop after they had started once.
    static void Update();

private:
    static bool StartPlaying();
    // Joins the opening thread and takes its result; `reopenSilent`: plays on the device, or
    // opens the silent backend again when none opened (false when the output closes).
    static void TakeOpening(bool reopenSilent);
};

// One-shot playback of a clip at a position with a volume.
inline void PlayClipAtPoint(const AudioClipPtr& clip, engine::Vec3 position, float volume = 1) {
    AudioSystem::PlayOneShot(clip, position, volume);
}

}  // namespace audio
