#include <SDL.h>

#include <functional>

#include "PlayRecorder.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "support/TestSupport.h"

namespace {

// The device path (SDL_mixer channels) on SDL's dummy driver, which consumes the sound in real
// time. Waits are bounded and poll; no test depends on how fast the machine is.
class MixerBackendTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(audio::AudioSystem::OpenDevice("dummy"));
        ASSERT_FALSE(audio::AudioSystem::IsSilent());
    }
    void TearDown() override {
        EngineTest::TearDown();
        audio::AudioSystem::Close();
    }
    // Runs frames until `done` holds, for at most five seconds of real time.
    bool Eventually(const std::function<bool()>& done) {
        const Uint64 end = SDL_GetTicks64() + 5000;
        while (SDL_GetTicks64() < end) {
            if (done()) return true;
            Frames(1);
            SDL_Delay(5);
        }
        return done();
    }
};

TEST_F(MixerBackendTest, ASourcePlaysUntilItsClipEndsOrItIsStopped) {
    auto& source = audiotest::NewSource(audio::AudioClip::Load("Sfx/merge"));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_TRUE(Eventually([&] { return !source.IsPlaying(); }));
}

TEST_F(MixerBackendTest, LoopingGoesOnUntilTurnedOffThenThePassFinishes) {
    auto& source = audiotest::NewSource(audio::AudioClip::Silence("short", 0.05f), true);
    source.Play();
    SDL_Delay(150);
    Frames(1);
    EXPECT_TRUE(source.IsPlaying());
    source.SetLoop(false);
    EXPECT_TRUE(Eventually([&] { return !source.IsPlaying(); }));
}

TEST_F(MixerBackendTest, LoopingTurnedOnDuringASinglePassKeepsItGoing) {
    auto& source = audiotest::NewSource(audio::AudioClip::Silence("short", 0.05f));
    source.Play();
    source.SetLoop(true);
    for (int i = 0; i < 30; ++i) {
        SDL_Delay(5);
        Frames(1);
    }
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(MixerBackendTest, ABurstOfOneShotsLeavesRoomForTheMusic) {
    auto effect = audio::AudioClip::Load("Sfx/target_all_completed");
    for (int i = 0; i < 64; ++i)
        audio::PlayClipAtPoint(effect, {}, 1);
    auto& music = audiotest::NewSource(audio::AudioClip::Load("Music/cave_loop"), true);
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(MixerBackendTest, ClipsOfAClosedOutputPlayNothing) {
    auto clip = audio::AudioClip::Silence("old", 1.0f);
    audio::AudioSystem::Close();
    ASSERT_TRUE(audio::AudioSystem::OpenDevice("dummy"));
    EXPECT_EQ(clip->Chunk(), nullptr);
    auto& source = audiotest::NewSource(clip);
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
}

}  // namespace

// A game that starts silent (a browser before the first touch) moves to the sound card once
// there is one: the music that was playing goes on there, clips decoded before stay usable.
// A device that cannot open leaves everything as it was, silent.
class SwitchToDeviceTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        audio::AudioSystem::Close();
    }
};

TEST_F(SwitchToDeviceTest, TheSilentBackendGivesWayToADeviceAndKeepsItsVoices) {
    struct Case {
        const char* driver;
        bool plays;
    };
    const Case cases[] = {{"dummy", true}, {"no-such-driver", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        audio::AudioSystem::Open(true);
        auto effect = audio::AudioClip::Load("Sfx/merge");
        auto& music = audiotest::NewSource(audio::AudioClip::Load("Music/cave_loop"), true);
        music.Play();
        const int generation = audio::AudioSystem::Generation();

        EXPECT_EQ(audio::AudioSystem::SwitchToDevice(c.driver), c.plays);
        EXPECT_EQ(audio::AudioSystem::IsSilent(), !c.plays);
        EXPECT_EQ(audio::AudioSystem::Generation(), generation);
        ASSERT_TRUE(effect);
        EXPECT_NE(effect->Chunk(), nullptr) << "a clip decoded while silent still plays";
        EXPECT_TRUE(music.IsPlaying());
        EXPECT_FALSE(audio::AudioSystem::SwitchToDevice(c.driver)) << "only the silent backend switches";
        EXPECT_TRUE(audio::AudioClip::Load("Sfx/target_all_completed")) << "decoding goes on";
        audio::AudioSystem::Close();
    }
}
