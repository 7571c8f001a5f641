#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace audio {
namespace {

constexpr int MixChannels = 32;
// Channels 0 to 7 belong to audio sources (the music among them), so that a burst of one-shots
// can never keep a source from starting; one-shots share the others.
constexpr int SourceChannels = 8;
constexpr int SourceGroup = 1;

enum class Backend { Closed, Mixer, Silent };

struct Voice {
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1;
    double startTime = 0;       // silent: unscaled seconds when it started
    int channel = -1;           // mixer: the channel it plays on (none for a streamed clip)
    bool streamed = false;      // mixer: plays on the mixer's one music stream
    bool channelLoops = false;  // mixer: the channel or stream was started looping
    Uint32 startTicks = 0;      // mixer: when the channel started
    Uint32 endTicks = 0;        // mixer: when a stream that stopped looping ends its pass (0: not)
};

// Runs the per-frame upkeep of the mixer's voices.
class FrameStep : public engine::Subsystem {
public:
    void LateUpdate() override { AudioSystem::Update(); }
};

// A sound device being opened on a thread of its own (OpenDeviceInBackground). From its start
// until the main thread joins it, the thread alone calls SDL's audio and the mixer; it touches
// nothing of State. It writes `opened` and `error`, then sets `done`. It is an SDL thread: SDL
// keeps its error text per thread and frees it only when a thread it made ends.
struct DeviceOpening {
    SDL_Thread* thread = nullptr;  // none when the work ran on the main thread
    int chunk = 0;
    std::atomic<bool> done{false};
    bool opened = false;
    std::string error;            // why the device did not open
    bool explicitDriver = false;  // a named driver plays even when it plays into nothing
};

struct State {
    Backend backend = Backend::Closed;
    bool mixerOpen = false;
    bool muted = false;
    int generation = 0;
    int frequency = 44100;
    int channels = 2;
    Uint16 format = AUDIO_S16SYS;
    std::unordered_map<AudioSystem::VoiceId, Voice> voices;
    std::vector<AudioSystem::VoiceId> channelOwner;  // voice on each mixer channel; 0 for one-shots
    AudioSystem::VoiceId streamOwner = 0;            // voice on the music stream
    AudioSystem::VoiceId nextVoice = 1;
    std::vector<std::pair<int, AudioSystem::Listener>> listeners;
    int nextListener = 1;
    FrameStep frameStep;
    std::unique_ptr<DeviceOpening> opening;  // while a device opens: the mixer is not open
};

State& S() {
    // Never destroyed: clips kept in static caches may still be released during exit.
    static State* state = new State();
    return *state;
}

double Now() {
    return engine::Time::UnscaledTimeSinceStart();
}

int ToMixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Sample frames per mixing pass of a sound card. SDL's device that plays nothing sleeps one
// pass between passes and two more when it closes, so it gets short passes: closing it then
// takes a few milliseconds instead of some 70 (start-up and shutdown would wait for them).
// SDL sleeps whole milliseconds: 64 frames at 44.1 kHz are 1 ms (128 were 2, a headless run's
// close 5 ms instead of 2.5); below 45 frames the pass rounds to 0 and its thread would spin.
constexpr int DeviceChunk = 1024;
constexpr int NullDeviceChunk = 64;
// The silent backend of a window, which plays for hours: its device only decodes, so it wakes
// some 21 times a second instead of hundreds (closing it waits up to three passes, 0.14 s).
constexpr int SilentWindowChunk = 2048;

// Frames per mixing pass of a device of the named driver (SDL's choice when null).
int ChunkFor(const char* driver, int nullDeviceChunk) {
    const bool nothingPlays = driver && std::string_view(driver) == "dummy";
    return nothingPlays ? nullDeviceChunk : DeviceChunk;
}

// SDL's audio and the mixer's device on the driver the hint names; nothing of State, so that the
// opening thread can call it. `sameFormat`: the device must take the mixer's format as it is
// (SDL converts for it), so that clips decoded for the previous device still fit.
bool OpenMixerDevice(int chunk, bool sameFormat) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    const int opened = sameFormat ? Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, chunk, nullptr, 0)
                                  : Mix_OpenAudio(44100, AUDIO_S16SYS, 2, chunk);
    if (opened != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// The mixer's device goes, and SDL's audio with it; a device that is opened again reads the hint
// anew.
void CloseMixerDevice() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The game's channels on the mixer whose device has just opened, the mute applied.
void SetUpMixer() {
    State& s = S();
    Mix_QuerySpec(&s.frequency, &s.format, &s.channels);
    Mix_AllocateChannels(MixChannels);
    Mix_ReserveChannels(SourceChannels);
    Mix_GroupChannels(0, SourceChannels - 1, SourceGroup);
    s.channelOwner.assign(MixChannels, 0);
    Mix_Init(MIX_INIT_OGG);
    Mix_MasterVolume(s.muted ? 0 : MIX_MAX_VOLUME);
    s.mixerOpen = true;
}

bool OpenMixer(const char* driver, bool sameFormat = false, int nullDeviceChunk = NullDeviceChunk) {
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (!OpenMixerDevice(ChunkFor(driver, nullDeviceChunk), sameFormat)) return false;
    SetUpMixer();
    return true;
}

// SDL reaches the sound card through ALSA's library, which writes each of its own errors to
// stderr: on a machine without a card, a screenful before the game's one line about it. The
// library is already on the machine when SDL can use it (SDL loads it the same way); nothing is
// linked against it.
void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaErrors() {
#if !defined(__linux__)  // ALSA is Linux's (the browser build has neither it nor dlopen)
    (void)DropAlsaError;
#else
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(DropAlsaError);
        // Kept loaded: the handler must outlive every use SDL makes of the library.
#endif
}

// A device that plays into nothing is no device: its timing is not the game's.
bool IsNullDriver() {
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string_view name = driver ? driver : "";
    return name == "dummy" || name == "disk";
}

// The opening thread's work: the silent backend's device goes, then the sound device opens on
// the driver the hint names, in the format it prefers (the silent backend decoded no clip that
// would have to fit). A device that does not open closes SDL's audio again, which on ALSA waits
// for SDL's watcher of sound cards to wake: up to a tenth of a second.
int OpenOnThread(void* data) {
    DeviceOpening& opening = *static_cast<DeviceOpening*>(data);
    CloseMixerDevice();
    SilenceAlsaErrors();
    opening.opened = OpenMixerDevice(opening.chunk, false);
    if (!opening.opened) opening.error = Mix_GetError();
    opening.done.store(true, std::memory_order_release);
    return 0;
}

bool OwnsChannel(AudioSystem::VoiceId id, const Voice& v) {
    const State& s = S();
    if (v.streamed) return s.streamOwner == id;
    return v.channel >= 0 && v.channel < static_cast<int>(s.channelOwner.size()) &&
           s.channelOwner[v.channel] == id;
}

// Whether the voice's channel or stream still plays its clip.
bool ChannelPlaying(AudioSystem::VoiceId id, const Voice& v) {
    if (!OwnsChannel(id, v)) return false;
    if (!v.streamed) return Mix_Playing(v.channel) != 0;
    return Mix_PlayingMusic() != 0 && (v.endTicks == 0 || SDL_GetTicks() < v.endTicks);
}

// Starts a streamed clip on the music stream (the voice that had it loses it).
bool StartStream(AudioSystem::VoiceId id, Voice& v) {
    Mix_Music* music = v.clip->Music();
    if (!music || Mix_PlayMusic(music, v.loop ? -1 : 1) != 0) return false;
    Mix_VolumeMusic(ToMixVolume(v.volume));
    S().streamOwner = id;
    v.streamed = true;
    v.channelLoops = v.loop;
    v.startTicks = SDL_GetTicks();
    v.endTicks = 0;
    return true;
}

// Starts the mixer channel of a voice; false when no channel is free or the clip is gone.
bool StartChannel(AudioSystem::VoiceId id, Voice& v) {
    if (v.clip->Streams()) return StartStream(id, v);
    Mix_Chunk* chunk = v.clip->Chunk();
    if (!chunk) return false;
    // A free source channel, else any free one.
    const int channel = Mix_PlayChannel(Mix_GroupAvailable(SourceGroup), chunk, v.loop ? -1 : 0);
    if (channel < 0) return false;
    Mix_Volume(channel, ToMixVolume(v.volume));
    if (channel < static_cast<int>(S().channelOwner.size())) S().channelOwner[channel] = id;
    v.channel = channel;
    v.channelLoops = v.loop;
    v.startTicks = SDL_GetTicks();
    return true;
}

// Seconds into the current pass of the clip.
double Elapsed(const Voice& v) {
    if (S().backend == Backend::Mixer) return (SDL_GetTicks() - v.startTicks) / 1000.0;
    return Now() - v.startTime;
}

// Whether the voice is still sounding (a voice asked to loop counts, as it will go on).
bool Sounding(AudioSystem::VoiceId id, const Voice& v) {
    // A stream taken over by another voice's clip is over, looping or not.
    if (v.streamed && !OwnsChannel(id, v)) return false;
    if (v.loop) return true;
    if (S().backend == Backend::Mixer) return ChannelPlaying(id, v);
    return Now() - v.startTime < v.clip->Length();
}

void ReleaseChannel(AudioSystem::VoiceId id, const Voice& v) {
    if (S().backend != Backend::Mixer || !OwnsChannel(id, v)) return;
    if (v.streamed) {
        Mix_HaltMusic();
        S().streamOwner = 0;
        return;
    }
    Mix_HaltChannel(v.channel);
    S().channelOwner[v.channel] = 0;
}

// The voice, or null once it has ended (ended voices are forgotten here).
Voice* Find(AudioSystem::VoiceId id) {
    auto& voices = S().voices;
    auto it = voices.find(id);
    if (it == voices.end()) return nullptr;
    if (!Sounding(id, it->second)) {
        voices.erase(it);
        return nullptr;
    }
    return &it->second;
}

}  // namespace

void AudioSystem::Open(bool headless, bool held) {
    Close();
    State& s = S();
    bool silent = true;
    if (!headless) {
        SilenceAlsaErrors();
        if (OpenMixer(nullptr, held)) {
            silent = held || IsNullDriver();
        } else {
            engine::Log::Error(std::string("no audio device (") + Mix_GetError() +
                               "); the game plays silently");
        }
    }
    // The silent backend reads the clips' headers through the mixer, on SDL's device that plays
    // nothing.
    if (!s.mixerOpen && !OpenMixer("dummy", false, headless ? NullDeviceChunk : SilentWindowChunk))
        engine::Log::Error(std::string("sounds cannot be decoded: ") + Mix_GetError());
    s.backend = silent ? Backend::Silent : Backend::Mixer;
    ++s.generation;
    engine::Engine::Instance().AddSubsystem(s.frameStep);
    if (!silent) {
        const char* driver = SDL_GetCurrentAudioDriver();
        engine::Log::Info(std::string("audio output ") + (driver ? driver : "?") + ", " +
                          std::to_string(s.frequency) + " Hz");
    }
}

bool AudioSystem::OpenDevice(const char* driver) {
    Close();
    State& s = S();
    if (!OpenMixer(driver)) return false;
    s.backend = Backend::Mixer;
    ++s.generation;
    engine::Engine::Instance().AddSubsystem(s.frameStep);
    return true;
}

bool AudioSystem::SwitchToDevice(const char* driver) {
    FinishOpeningDevice();
    State& s = S();
    if (s.backend != Backend::Silent || !s.mixerOpen) return false;
    if (!driver && !IsNullDriver()) return StartPlaying();  // held: the device is there already
    // The silent device goes; clips are decoded for the device once it is open.
    CloseMixerDevice();
    s.mixerOpen = false;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // the silent device's choice is no longer wanted
    bool opened = OpenMixer(driver, true);
    if (!opened) {
        engine::Log::Info(std::string("no audio device (") + Mix_GetError() +
                          "); the game plays on silently");
        if (!OpenMixer("dummy", true, SilentWindowChunk))
            engine::Log::Error(std::string("sounds cannot be decoded: ") + Mix_GetError());
        return false;
    }
    return StartPlaying();
}

// The silent backend's voices go on through the device's channels.
bool AudioSystem::StartPlaying() {
    State& s = S();
    s.backend = Backend::Mixer;
    AudioClip::PrepareForDevice();  // the silent backend decoded nothing
    for (auto it = s.voices.begin(); it != s.voices.end();) {
        // A voice that no channel takes ends here, as one would that starts on a full mixer.
        it = StartChannel(it->first, it->second) ? std::next(it) : s.voices.erase(it);
    }
    const char* name = SDL_GetCurrentAudioDriver();
    engine::Log::Info(std::string("audio output ") + (name ? name : "?") + ", " +
                      std::to_string(s.frequency) + " Hz");
    return true;
}

bool AudioSystem::OpenDeviceInBackground(const char* driver) {
    State& s = S();
    if (s.backend != Backend::Silent || !s.mixerOpen || s.opening) return false;
    // Set here, before the thread starts: SDL's hints are not for two threads at once.
    if (driver) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // the silent device's choice is no longer wanted
    }
    s.mixerOpen = false;  // the mixer is the thread's until it is joined
    s.opening = std::make_unique<DeviceOpening>();
    DeviceOpening& opening = *s.opening;
    opening.explicitDriver = driver != nullptr;
    opening.chunk = ChunkFor(driver, NullDeviceChunk);
    opening.thread = SDL_CreateThread(OpenOnThread, "cave-audio-open", &opening);
    if (!opening.thread) OpenOnThread(&opening);  // no thread to be had: open it here and now
    return true;
}

bool AudioSystem::IsOpeningDevice() {
    return S().opening != nullptr;
}

void AudioSystem::FinishOpeningDevice() {
    if (S().opening) TakeOpening(true);
}

void AudioSystem::TakeOpening(bool reopenSilent) {
    State& s = S();
    const std::unique_ptr<DeviceOpening> opening = std::move(s.opening);
    if (opening->thread) SDL_WaitThread(opening->thread, nullptr);
    if (opening->opened) {
        SetUpMixer();
        // SDL's own choice of a device that plays into nothing (SDL_AUDIODRIVER=dummy) stays
        // silent, as at a start that opens the device at once.
        if (reopenSilent && (opening->explicitDriver || !IsNullDriver())) StartPlaying();
        return;
    }
    engine::Log::Error("no audio device (" + opening->error + "); the game plays silently");
    if (reopenSilent && !OpenMixer("dummy", true, SilentWindowChunk))
        engine::Log::Error(std::string("sounds cannot be decoded: ") + Mix_GetError());
}

void AudioSystem::EnsureOpen() {
    if (S().backend == Backend::Closed) Open(true);
    FinishOpeningDevice();
}

void AudioSystem::Close() {
    State& s = S();
    if (s.backend == Backend::Closed) return;
    if (s.opening) TakeOpening(false);
    engine::Engine::Instance().RemoveSubsystem(s.frameStep);
    s.voices.clear();
    AudioClip::ClearCache();
    s.streamOwner = 0;
    if (s.mixerOpen) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.mixerOpen = false;
    }
    s.channelOwner.clear();
    s.backend = Backend::Closed;
}

bool AudioSystem::IsOpen() {
    return S().backend != Backend::Closed;
}
bool AudioSystem::IsSilent() {
    return S().backend != Backend::Mixer;
}
int AudioSystem::Generation() {
    return S().mixerOpen ? S().generation : -1;
}
int AudioSystem::Frequency() {
    return S().frequency;
}
int AudioSystem::Channels() {
    return S().channels;
}
int AudioSystem::BytesPerSample() {
    return SDL_AUDIO_BITSIZE(S().format) / 8;
}

AudioSystem::VoiceId AudioSystem::Start(const AudioClipPtr& clip, bool loop, float volume) {
    if (!clip) return 0;
    if (S().backend == Backend::Closed) Open(true);  // a device that is opening is not waited for
    State& s = S();
    const VoiceId id = s.nextVoice++;
    Voice v{clip, loop, volume, Now()};
    if (s.backend == Backend::Mixer && !StartChannel(id, v)) return 0;
    s.voices.emplace(id, std::move(v));
    return id;
}

void AudioSystem::Stop(VoiceId voice) {
    auto& voices = S().voices;
    auto it = voices.find(voice);
    if (it == voices.end()) return;
    ReleaseChannel(voice, it->second);
    voices.erase(it);
}

bool AudioSystem::IsPlaying(VoiceId voice) {
    return Find(voice) != nullptr;
}

void AudioSystem::SetLoop(VoiceId voice, bool loop) {
    Voice* v = Find(voice);
    if (!v || v->loop == loop) return;
    v->loop = loop;
    if (loop) return;  // a single pass that should loop restarts when it ends (Update)
    // Looping stops: the voice ends with the pass that is playing now.
    const double length = v->clip->Length();
    const double into = length > 0 ? std::fmod(Elapsed(*v), length) : 0;
    if (S().backend == Backend::Silent) {
        v->startTime = Now() - into;
    } else if (v->channelLoops && OwnsChannel(voice, *v)) {
        const int left = std::max(1, static_cast<int>((length - into) * 1000));
        // The music stream has no expiry of its own: Update halts it when the pass is over.
        if (v->streamed) {
            v->endTicks = SDL_GetTicks() + static_cast<Uint32>(left);
        } else {
            Mix_ExpireChannel(v->channel, left);
        }
    }
}

void AudioSystem::SetVolume(VoiceId voice, float volume) {
    Voice* v = Find(voice);
    if (!v) return;
    v->volume = volume;
    if (S().backend != Backend::Mixer || !OwnsChannel(voice, *v)) return;
    if (v->streamed) {
        Mix_VolumeMusic(ToMixVolume(volume));
    } else {
        Mix_Volume(v->channel, ToMixVolume(volume));
    }
}

void AudioSystem::PlayOneShot(const AudioClipPtr& clip, engine::Vec3 position, float volume) {
    if (!clip) return;
    if (S().backend == Backend::Closed) Open(true);  // a device that is opening is not waited for
    if (S().backend == Backend::Mixer) {
        if (Mix_Chunk* chunk = clip->Chunk()) {
            const int channel = Mix_PlayChannel(-1, chunk, 0);
            if (channel >= 0) {
                Mix_Volume(channel, ToMixVolume(volume));
                if (channel < static_cast<int>(S().channelOwner.size())) S().channelOwner[channel] = 0;
            }
        }
    }
    NotifyPlay({clip, position, volume, false, true});
}

void AudioSystem::SetMuted(bool muted) {
    S().muted = muted;
    if (S().mixerOpen) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

bool AudioSystem::IsMuted() {
    return S().muted;
}

void AudioSystem::Update() {
    State& s = S();
    if (s.opening && s.opening->done.load(std::memory_order_acquire)) TakeOpening(true);
    if (s.backend != Backend::Mixer) return;
    for (auto& [id, v] : s.voices) {
        // A stream that stopped looping ends with its pass.
        if (v.streamed && v.endTicks != 0 && OwnsChannel(id, v) && !ChannelPlaying(id, v)) {
            Mix_HaltMusic();
            v.channelLoops = false;  // asked to loop again meanwhile: it restarts below
            v.endTicks = 0;
        }
        // A voice asked to loop while its single pass played goes on with a looping pass.
        if (v.loop && !v.channelLoops && !ChannelPlaying(id, v)) StartChannel(id, v);
    }
}

int AudioSystem::AddListener(Listener listener) {
    S().listeners.emplace_back(S().nextListener, std::move(listener));
    return S().nextListener++;
}

void AudioSystem::RemoveListener(int id) {
    std::erase_if(S().listeners, [id](const auto& entry) { return entry.first == id; });
}

void AudioSystem::NotifyPlay(const PlayEvent& event) {
    const auto listeners = S().listeners;
    for (const auto& [id, listener] : listeners)
        listener(event);
}

}  // namespace audio
