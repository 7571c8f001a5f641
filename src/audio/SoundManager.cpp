/*
 * Effects and music take separate paths that meet in Update. Effect requests pile up as counts in
 * clip2play, and the throttle tick plays and lowers them. Music requests stay in bgmContexts;
 * which one is current is not stored but found by comparing clip pointers with the music source.
 * Awake creates that source, and until then PlayBGM only records its request.
 */
#include "audio/SoundManager.h"

#include <climits>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/storage/Settings.h"

namespace {

// Where one-shots are heard: at the main camera, or at the origin while there is none.
engine::Vec3 ListenerPosition() {
    const render::Camera* camera = render::Camera::Main();
    return camera ? camera->Owner().Position() : engine::Vec3{};
}

}  // namespace

void SoundManager::Awake() {
    // A volume is a fraction from 0 to 1; one edited beyond that in the file is brought back into
    // range (a negative global volume times a negative sound volume would play at full volume).
    globalVolume = engine::Settings::GetFloatInRange("globalVolume", 0.5f, 0, 1);
    soundVolume = engine::Settings::GetFloatInRange("soundVolume", 1.0f, 0, 1);
    bgmVolume = engine::Settings::GetFloatInRange("bgmVolume", 1.0f, 0, 1);
    bgmAS = &Owner().AddComponent<audio::AudioSource>();
    Owner().SetPosition({0, 0, 0});
    // Comes after the music source is added, so that it gets its volume, and before the flush,
    // which writes the values set here.
    ApplyVolume();
    // The volumes are on disk from the first start on, not only after a save or a clean exit.
    engine::Settings::Flush();
}

void SoundManager::ApplyVolume() {
    engine::Settings::SetFloat("globalVolume", globalVolume);
    engine::Settings::SetFloat("soundVolume", soundVolume);
    engine::Settings::SetFloat("bgmVolume", bgmVolume);
    for (auto* source : engine::Engine::Instance().FindObjectsOfType<audio::AudioSource>()) {
        if (source->IsActiveAndEnabled()) source->SetVolume(SoundVolume());
    }
    if (auto* music = bgmAS.Get()) music->SetVolume(BGMVolume());
}

void SoundManager::PlaySound(const audio::AudioClipPtr& clip) {
    if (!clip) return;
    ++clip2play[clip];
}

int SoundManager::PendingCount(const audio::AudioClipPtr& clip) const {
    auto it = clip2play.find(clip);
    return it == clip2play.end() ? 0 : it->second;
}

void SoundManager::Update() {
    // Unscaled: sound effects still play while game time is paused.
    playTicker += engine::Time::UnscaledDeltaTime();
    if (playTicker > playTick) RunThrottleTick();
    KeepMusicGoing();
}

void SoundManager::RunThrottleTick() {
    // Restarting at zero drops the overshoot, so a long frame causes one tick, not several to
    // catch up.
    playTicker = 0;
    const engine::Vec3 at = ListenerPosition();
    const float volume = SoundVolume();
    for (const auto& [clip, count] : clip2play) {
        // The clips are noted first because erasing an entry inside this loop would invalidate its
        // iterator.
        changes.push_back(clip);
        audio::PlayClipAtPoint(clip, at, volume);
    }
    for (const auto& clip : changes) {
        auto it = clip2play.find(clip);
        // Ten requests go 10, 5, 3, 2 and then 1, which is dropped: four plays over four ticks if
        // no more arrive.
        const int next = static_cast<int>(std::pow(static_cast<float>(it->second), 0.707f));
        if (next <= 1) {
            clip2play.erase(it);
        } else {
            it->second = next;
        }
    }
    changes.clear();
}

void SoundManager::KeepMusicGoing() {
    audio::AudioSource* music = bgmAS.Get();
    if (!music || (music->IsPlaying() && music->Clip())) return;
    // Music that no longer plays has ended, so its request goes first; otherwise it could win
    // again at once. The best one is looked up only afterwards, since erasing shifts the elements.
    if (BGMContext* current = GetCurrentContext())
        bgmContexts.erase(bgmContexts.begin() + (current - bgmContexts.data()));
    if (BGMContext* best = GetMaxPriorityContext()) StartMusic(*best);
}

void SoundManager::StartMusic(const BGMContext& context) {
    audio::AudioSource* music = bgmAS.Get();
    music->Stop();
    music->SetClip(context.clip);
    music->SetLoop(context.loop);
    music->Play();
}

BGMContext* SoundManager::GetCurrentContext() {
    const audio::AudioSource* music = bgmAS.Get();
    const audio::AudioClip* playing = music ? music->Clip().get() : nullptr;
    for (auto& context : bgmContexts) {
        if (context.clip.get() == playing) return &context;
    }
    return nullptr;
}

BGMContext* SoundManager::GetMaxPriorityContext() {
    BGMContext* best = nullptr;
    int bestPriority = INT_MIN;
    // The strict comparison keeps the earliest of equals: priorities 0, 5, 5 give the second
    // request. The returned pointer holds only until the list changes.
    for (auto& context : bgmContexts) {
        if (context.priority > bestPriority) {
            best = &context;
            bestPriority = context.priority;
        }
    }
    return best;
}

BGMContext* SoundManager::FindLastContext(const audio::AudioClip* clip) {
    for (auto it = bgmContexts.rbegin(); it != bgmContexts.rend(); ++it) {
        if (it->clip.get() == clip) return &*it;
    }
    return nullptr;
}

void SoundManager::PlayBGM(const audio::AudioClipPtr& clip, int priority, bool loop) {
    // Updating a known request in place keeps at most one per clip, and it keeps its position for
    // ties.
    if (BGMContext* known = FindLastContext(clip.get())) {
        known->priority = priority;
        known->loop = loop;
    } else {
        bgmContexts.push_back({clip, loop, priority});
    }
    audio::AudioSource* music = bgmAS.Get();
    if (!music) return;
    // Both pointers are taken after the list has changed, because push_back can move its elements.
    BGMContext* current = GetCurrentContext();
    BGMContext* best = GetMaxPriorityContext();
    if (current && current == best) {
        music->SetLoop(current->loop);  // the music goes on without a restart
        return;
    }
    // With A playing at priority 0, a request for B at 5 gets here, while B at -1 leaves A
    // playing. A's request stays listed and can win again once B's is gone.
    music->Stop();
    if (best) StartMusic(*best);
}

void SoundManager::StopBGM(const audio::AudioClipPtr& clip) {
    BGMContext* known = FindLastContext(clip.get());
    if (!known) return;
    bgmContexts.erase(bgmContexts.begin() + (known - bgmContexts.data()));
    if (audio::AudioSource* music = bgmAS.Get()) {
        music->Stop();
        // The stopped request need not be the one playing. If the playing clip stayed set,
        // KeepMusicGoing would take its request for ended and drop it too.
        music->SetClip(nullptr);
        music->SetLoop(false);
    }
}

void SoundManager::ClearBGMContext() {
    // The source is left alone, so a looping clip plays on until a new request replaces it.
    bgmContexts.clear();
}
