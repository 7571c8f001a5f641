#pragma once

#include <unordered_map>
#include <vector>

#include "audio/BGMContext.h"
#include "framework/GameSystemComponent.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"

// Plays all sound of the game.
//
// Sound effects are requested with PlaySound and counted per clip; every throttle tick (ticks
// more than 0.04 s of unscaled time apart) plays each requested clip once as a one-shot at the
// main camera, then lowers its count to the integer part of count^0.707, dropping it at 1 or
// less. A burst of requests for one clip thus becomes a few plays over the next ticks.
//
// Background music: callers register requests (contexts) with a priority and a loop flag; one
// dedicated music source plays the request with the highest priority (the earliest one among
// equals). A request whose clip ends without looping is dropped and the next one starts.
//
// Three volumes live in the stored settings: "globalVolume" (0.5 when absent), "soundVolume"
// and "bgmVolume" (1 when absent). Effects play at global x sound, the music at global x bgm.
class SoundManager : public GameSystemComponent {
public:
    float globalVolume = 1;
    float soundVolume = 1;
    float bgmVolume = 1;

    float SoundVolume() const { return globalVolume * soundVolume; }
    float BGMVolume() const { return globalVolume * bgmVolume; }

    // Stores the three volumes and applies them to every active audio source, the music source
    // last (it plays at the music volume).
    void ApplyVolume();
    // Requests one play of a sound effect; none is ignored.
    void PlaySound(const audio::AudioClipPtr& clip);
    // Adds or updates the music request for `clip` and switches the music if another request
    // now wins. `priority` must be above the smallest int.
    void PlayBGM(const audio::AudioClipPtr& clip, int priority, bool loop);
    // Drops the request for `clip` and stops the music; the next frame starts the best request
    // that remains from its beginning.
    void StopBGM(const audio::AudioClipPtr& clip);
    // Forgets every background-music request; the music that plays goes on.
    void ClearBGMContext();

    // The creation step: loads the volumes, adds the music source, moves to the origin and
    // applies the volumes (the stored settings are written then, so they exist from the first
    // start on).
    void Awake() override;
    // Each frame: the throttle, then the music upkeep, both on unscaled time.
    void Update() override;

    // Read-only views for tools and tests.
    const std::vector<BGMContext>& BGMContexts() const { return bgmContexts; }
    audio::AudioSource* BGMSource() const { return bgmAS.Get(); }
    int PendingCount(const audio::AudioClipPtr& clip) const;

private:
    BGMContext* GetCurrentContext();
    BGMContext* GetMaxPriorityContext();
    // The last request for `clip`, or null.
    BGMContext* FindLastContext(const audio::AudioClip* clip);
    void RunThrottleTick();
    void KeepMusicGoing();
    void StartMusic(const BGMContext& context);

    float playTicker = 0;
    static constexpr float playTick = 0.04f;
    std::unordered_map<audio::AudioClipPtr, int> clip2play;
    std::vector<audio::AudioClipPtr> changes;
    std::vector<BGMContext> bgmContexts;
    engine::Handle<audio::AudioSource> bgmAS;
};
