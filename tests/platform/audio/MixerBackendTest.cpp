#include <SDL.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PlayRecorder.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Assets.h"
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
        // Makes sure the tests are not quietly run on the silent backend. A failed ASSERT in SetUp
        // also keeps the test body from running.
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
        // Asks once more, since the condition may have come true during the last frame or delay.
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
    // 150 ms is three passes of the 50 ms clip, so without looping it would have ended by now.
    SDL_Delay(150);
    Frames(1);
    EXPECT_TRUE(source.IsPlaying());
    source.SetLoop(false);
    EXPECT_TRUE(Eventually([&] { return !source.IsPlaying(); }));
}

// The clip starts as a single pass and looping is turned on while it plays. The loop below lasts
// at least 150 ms, three times its length, so it can still be playing only if the change reached
// the running voice.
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

// All 64 effects start without a pause between them, before the music asks for a voice. The music
// must still get one, so one-shots may not take up every channel.
TEST_F(MixerBackendTest, ABurstOfOneShotsLeavesRoomForTheMusic) {
    auto effect = audio::AudioClip::Load("Sfx/target_all_completed");
    for (int i = 0; i < 64; ++i)
        audio::PlayClipAtPoint(effect, {}, 1);
    auto& music = audiotest::NewSource(audio::AudioClip::Load("Music/cave_loop"), true);
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
}

// A clip belongs to the output it was made for. Closing that output empties its chunk, and opening
// a new one does not bring it back, so a source holding the old clip stays silent.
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

namespace {

// Streamed clips (the music folder) on the device path: short ones of a scratch assets folder.
class StreamedClipTest : public MixerBackendTest {
protected:
    void SetUp() override {
        MixerBackendTest::SetUp();
        oldRoot = engine::Assets::Root();
        std::filesystem::create_directories(assets.Path() / "sounds" / "Music");
        for (const char* name : {"short", "other"})
            std::ofstream(assets.Path() / "sounds" / "Music" / (std::string(name) + ".wav"), std::ios::binary)
                << testsupport::Wav(8000, 800);  // 0.1 s
        engine::Assets::SetRoot(assets.Path());
        audio::AudioClip::ClearCache();
    }
    void TearDown() override {
        engine::Assets::SetRoot(oldRoot);
        audio::AudioClip::ClearCache();
        MixerBackendTest::TearDown();
    }
    testsupport::TempDir assets;
    std::filesystem::path oldRoot;
};

TEST_F(StreamedClipTest, AStreamedClipLoopsUntilToldThenFinishesItsPass) {
    auto clip = audio::AudioClip::Load("Music/short");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->Streams());
    EXPECT_NE(clip->Music(), nullptr);
    EXPECT_EQ(clip->Chunk(), nullptr);
    EXPECT_EQ(clip->HeldBytes(), 0u);
    EXPECT_NEAR(clip->Length(), 0.1f, 0.001f);
    auto& source = audiotest::NewSource(clip, true);
    source.Play();
    SDL_Delay(300);  // three passes
    Frames(1);
    EXPECT_TRUE(source.IsPlaying());
    source.SetLoop(false);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(Eventually([&] { return !source.IsPlaying(); }));
    source.Play();  // a single pass
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(Eventually([&] { return !source.IsPlaying(); }));
}

TEST_F(StreamedClipTest, AnotherStreamedClipTakesTheStreamOverAndOneShotsOfItPlayNothing) {
    auto& first = audiotest::NewSource(audio::AudioClip::Load("Music/short"), true);
    auto& second = audiotest::NewSource(audio::AudioClip::Load("Music/other"), true);
    first.Play();
    second.Play();
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
    audio::PlayClipAtPoint(first.Clip(), {}, 1);
    EXPECT_TRUE(second.IsPlaying());
    second.Stop();
    EXPECT_FALSE(second.IsPlaying());
    EXPECT_FALSE(Mix_PlayingMusic());
}

// Every shipped clip, once through a sound device and once on the silent backend.
TEST(ClipMemoryTest, EffectsKeepOnlyTheirSamplesMusicStreamsAndSilenceDecodesNothing) {
    std::vector<std::string> clips;
    for (const char* folder : {"Music", "Sfx"})
        for (const auto& entry : std::filesystem::directory_iterator(engine::Assets::Path("sounds") / folder))
            if (entry.path().extension() == ".wav" || entry.path().extension() == ".ogg")
                clips.push_back(std::string(folder) + "/" + entry.path().stem().string());
    ASSERT_GE(clips.size(), 8u);
    std::map<std::string, float> decodedLength;
    ASSERT_TRUE(audio::AudioSystem::OpenDevice("dummy"));
    for (const std::string& name : clips) {
        SCOPED_TRACE(name);
        auto clip = audio::AudioClip::Load(name);
        ASSERT_NE(clip, nullptr);
        decodedLength[name] = clip->Length();
        const bool music = name.starts_with("Music/");
        EXPECT_EQ(clip->Streams(), music);
        if (music) {
            EXPECT_EQ(clip->HeldBytes(), 0u);
            continue;
        }
        ASSERT_NE(clip->Chunk(), nullptr);
        const std::size_t samples = clip->Chunk()->alen;
        EXPECT_EQ(clip->HeldBytes(), samples);
        // The memory behind the samples is theirs, not the conversion's several times larger.
        EXPECT_LT(malloc_usable_size(clip->Chunk()->abuf), samples + samples / 8 + 4096);
    }
    audio::AudioSystem::Close();
    audio::AudioSystem::Open(true);
    ASSERT_TRUE(audio::AudioSystem::IsSilent());
    for (const std::string& name : clips) {
        SCOPED_TRACE(name);
        auto clip = audio::AudioClip::Load(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Chunk(), nullptr);
        EXPECT_EQ(clip->Music(), nullptr);
        EXPECT_EQ(clip->HeldBytes(), 0u);
        EXPECT_NEAR(clip->Length(), decodedLength[name], 0.001f);  // the same timing
    }
    audio::AudioSystem::Close();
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
        // Silent, a clip holds no samples; once a device plays, the clips loaded meanwhile do.
        EXPECT_EQ(effect->Chunk() != nullptr, c.plays) << "a clip loaded while silent plays on the device";
        EXPECT_TRUE(music.IsPlaying());
        EXPECT_FALSE(audio::AudioSystem::SwitchToDevice(c.driver)) << "only the silent backend switches";
        EXPECT_TRUE(audio::AudioClip::Load("Sfx/target_all_completed")) << "decoding goes on";
        audio::AudioSystem::Close();
    }
}

// A window opens its sound device on a thread of its own while the game goes on silently (its
// suite runs under ThreadSanitizer too: make tsan). What is asked for meanwhile holds once the
// device is taken over, by the frame after the thread ends or by a clip that is loaded (it waits
// for the thread); a device that cannot open leaves the game silent with one line logged.
class DeviceOpeningTsanTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        audio::AudioSystem::Close();
    }
};

TEST_F(DeviceOpeningTsanTest, WhatIsAskedForWhileTheDeviceOpensHoldsOnceItIsTakenOver) {
    enum class TakenBy { Frame, Load };
    struct Case {
        const char* driver;
        TakenBy takenBy;
        bool plays;
    };
    const Case cases[] = {
        {"dummy", TakenBy::Frame, true},
        {"dummy", TakenBy::Load, true},
        {"no-such-driver", TakenBy::Frame, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + (c.takenBy == TakenBy::Frame ? ", by a frame" : ", by a load"));
        audio::AudioSystem::Open(true);
        const auto effect = audio::AudioClip::Load("Sfx/merge");
        auto& music = audiotest::NewSource(audio::AudioClip::Load("Music/cave_loop"), true);
        music.Play();
        testsupport::LogCapture log;
        audiotest::PlayRecorder recorder;

        ASSERT_TRUE(audio::AudioSystem::OpenDeviceInBackground(c.driver));
        EXPECT_FALSE(audio::AudioSystem::OpenDeviceInBackground(c.driver)) << "one opening at a time";
        // Meanwhile, nothing of this waits for the device.
        music.SetVolume(0.25f);
        audio::AudioSystem::SetMuted(true);
        auto& loop = audiotest::NewSource(effect, true);
        loop.Play();
        audio::PlayClipAtPoint(effect, {}, 1);
        EXPECT_TRUE(audio::AudioSystem::IsSilent());
        EXPECT_TRUE(music.IsPlaying());
        EXPECT_TRUE(loop.IsPlaying());
        EXPECT_EQ(recorder.Shots(effect), 1) << "a one-shot meanwhile plays nothing, but is seen";

        audio::AudioClipPtr loadedAfter;
        if (c.takenBy == TakenBy::Load) {
            loadedAfter = audio::AudioClip::Load("Sfx/buy");
            EXPECT_FALSE(audio::AudioSystem::IsOpeningDevice()) << "a load waits for the opening";
        } else {
            const Uint64 end = SDL_GetTicks64() + 5000;
            while (audio::AudioSystem::IsOpeningDevice() && SDL_GetTicks64() < end) {
                Frames(1);
                SDL_Delay(1);
            }
            ASSERT_FALSE(audio::AudioSystem::IsOpeningDevice()) << "a frame takes the opening over";
            loadedAfter = audio::AudioClip::Load("Sfx/buy");
        }

        EXPECT_EQ(audio::AudioSystem::IsSilent(), !c.plays);
        EXPECT_TRUE(audio::AudioSystem::IsMuted()) << "the mute set meanwhile holds";
        EXPECT_TRUE(music.IsPlaying());
        EXPECT_TRUE(loop.IsPlaying());
        ASSERT_TRUE(loadedAfter) << "clips still load, on the device or silently";
        EXPECT_EQ(log.Count("no audio device"), c.plays ? 0 : 1);
        if (c.plays) {
            EXPECT_EQ(Mix_MasterVolume(-1), 0) << "muted on the device too";
            EXPECT_TRUE(Mix_PlayingMusic()) << "the music goes on through the device";
            EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4) << "at the volume set meanwhile";
            EXPECT_GE(Mix_Playing(-1), 1) << "the looping effect has a channel";
            EXPECT_NE(effect->Chunk(), nullptr) << "the clip loaded before is decoded for the device";
            EXPECT_NE(loadedAfter->Chunk(), nullptr);
        } else {
            EXPECT_EQ(effect->Chunk(), nullptr);
        }
        audio::AudioSystem::SetMuted(false);
        if (c.plays) {
            EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
        }
        audio::AudioSystem::Close();

        // Closing while the device opens waits for the thread and leaves nothing open.
        audio::AudioSystem::Open(true);
        ASSERT_TRUE(audio::AudioSystem::OpenDeviceInBackground(c.driver));
        audio::AudioSystem::Close();
        EXPECT_FALSE(audio::AudioSystem::IsOpeningDevice());
        EXPECT_FALSE(audio::AudioSystem::IsOpen());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
}
