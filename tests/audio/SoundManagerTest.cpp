/*
 * Tests the sound manager in three parts: the throttle for effects, the priority list for music,
 * and the stored volumes. `PlaySound` only raises a clip's pending count; a periodic tick later
 * plays each pending clip once and lowers its count, so a large burst is heard as a few plays.
 * `PlayBGM` files a request, and the one with the highest priority holds the single music source.
 * Per-frame upkeep drops requests that are finished or have no clip and starts the next. The tests
 * step frames of 1/60 s and read the voice starts from a recorder.
 */
#include "audio/SoundManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/PlayRecorder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/storage/Settings.h"
#include "support/game/GameTest.h"

namespace {

// A sound manager on its own object, with every start of a voice recorded.
class SoundManagerTest : public testsupport::GameTest {
protected:
    // The recorder is in place before the manager exists, so no start is missed. Adding the
    // component also reads or stores the volumes, which is why tests about stored values add a
    // second manager.
    void SetUp() override {
        GameTest::SetUp();
        audio::AudioSystem::Open(true);
        recorder = std::make_unique<audiotest::PlayRecorder>();
        a = audio::AudioClip::Silence("a", 0.1f);
        b = audio::AudioClip::Silence("b", 0.1f);
        x = audio::AudioClip::Silence("x", 10.0f);
        y = audio::AudioClip::Silence("y", 0.5f);
        manager = &engine::Engine::Instance().CreateObject("SoundManager").AddComponent<SoundManager>();
    }
    // The recorder goes first and the audio system last, the reverse of `SetUp`.
    void TearDown() override {
        recorder.reset();
        GameTest::TearDown();
        audio::AudioSystem::Close();
    }

    int Shots(const audio::AudioClipPtr& clip) const { return recorder->Shots(clip); }
    // Counts starts of a source, not one-shots. A restart of the same clip adds one, which is how
    // the tests tell a restart from music that simply went on.
    int MusicStarts(const audio::AudioClipPtr& clip) const { return recorder->SourceStarts(clip); }
    const std::vector<audiotest::PlayRecorder::Played>& Played() const { return recorder->All(); }
    audio::AudioSource& Music() const { return *manager->BGMSource(); }
    // The clips of the music requests in list order, which is the order of insertion and not of
    // priority.
    std::vector<audio::AudioClipPtr> ContextClips() const {
        std::vector<audio::AudioClipPtr> clips;
        for (auto& c : manager->BGMContexts())
            clips.push_back(c.clip);
        return clips;
    }
    // Frames of 1/60 s until the next throttle tick has run (a tick needs more than 0.04 s).
    void NextTick() { Frames(3); }

    std::unique_ptr<audiotest::PlayRecorder> recorder;
    // Owned by its scene object.
    SoundManager* manager = nullptr;
    audio::AudioClipPtr a, b;  // effects of 0.1 s
    audio::AudioClipPtr x;     // music of 10 s
    audio::AudioClipPtr y;     // music of 0.5 s
};

// ---------------------------------------------------------------- the throttle

struct Burst {
    // Calls of `PlaySound` made before the first tick.
    int requests;
    // Plays expected once the count has run out.
    int plays;
};
void PrintTo(const Burst& b, std::ostream* out) {
    *out << b.requests << " requests";
}

class ThrottleTest : public SoundManagerTest, public ::testing::WithParamInterface<Burst> {};

TEST_P(ThrottleTest, ABurstPlaysOncePerCountOfItsDecay) {
    for (int i = 0; i < GetParam().requests; ++i)
        manager->PlaySound(a);
    // 60 frames hold about 20 ticks, far more than the five plays of the longest decay.
    Frames(60);
    EXPECT_EQ(Shots(a), GetParam().plays);
    EXPECT_EQ(manager->PendingCount(a), 0);
}

// Counts 100, 25, 9, 4, 2 for a hundred requests; 10, 5, 3, 2 for ten; and so on. Around the
// edges of each run of equal plays: 9 (9, 4, 2) still plays three times, 25 (25, 9, 4, 2) four
// and 26 (26, 10, 5, 3, 2) five.
INSTANTIATE_TEST_SUITE_P(Bursts, ThrottleTest,
                         ::testing::Values(Burst{1, 1}, Burst{2, 1}, Burst{3, 2}, Burst{4, 2}, Burst{5, 3},
                                           Burst{9, 3}, Burst{10, 4}, Burst{25, 4}, Burst{26, 5},
                                           Burst{100, 5}),
                         [](const auto& param) { return std::to_string(param.param.requests); });

// Tries every size from 1 to 100, where the table above picks out the edges.
TEST_F(SoundManagerTest, EveryBurstUpToAHundredPlaysBetweenOnceAndFiveTimesGrowingWithItsSize) {
    // Starts at 1, so even a single request has to be heard. From then on it holds the plays of
    // the previous size, below which a larger burst may not fall.
    int previous = 1;
    for (int requests = 1; requests <= 100; ++requests) {
        // A new clip for each size, because the recorder counts by clip and the plays of earlier
        // bursts would otherwise add up.
        auto clip = audio::AudioClip::Silence("burst", 0.1f);
        for (int i = 0; i < requests; ++i)
            manager->PlaySound(clip);
        Frames(60);
        const int plays = Shots(clip);
        EXPECT_GE(plays, previous) << requests << " requests";
        EXPECT_LE(plays, 5) << requests << " requests";
        previous = plays;
    }
    // The largest burst must reach the limit, not merely stay under it.
    EXPECT_EQ(previous, 5);
}

TEST_F(SoundManagerTest, TicksComeEveryThirdFrameAndPlayEachClipOnce) {
    manager->PlaySound(a);
    manager->PlaySound(a);
    manager->PlaySound(a);
    manager->PlaySound(b);
    // Two frames make 0.033 s, short of the 0.04 s a tick needs.
    Frames(2);
    EXPECT_TRUE(Played().empty());
    Frames(1);  // 0.05 s > 0.04 s: tick 1 plays a and b
    EXPECT_EQ(Shots(a), 1);
    EXPECT_EQ(Shots(b), 1);
    // The time left over from a tick is not carried on. If the spare 0.01 s counted, two more
    // frames would make 0.043 s and tick here already.
    Frames(2);
    EXPECT_EQ(Shots(a), 1);
    Frames(1);  // tick 2: a only (its count went 3 -> 2)
    EXPECT_EQ(Shots(a), 2);
    EXPECT_EQ(Shots(b), 1);
    // Ten more ticks stay silent: a count of 2 plays one last time and is then gone.
    Frames(30);
    EXPECT_EQ(Shots(a), 2);
    EXPECT_EQ(Shots(b), 1);
}

TEST_F(SoundManagerTest, RequestsBetweenTicksAddToTheDecayedCount) {
    for (int i = 0; i < 3; ++i)
        manager->PlaySound(a);
    NextTick();
    // The tick played once and lowered the count from 3 to 2.
    EXPECT_EQ(manager->PendingCount(a), 2);
    manager->PlaySound(a);
    manager->PlaySound(a);
    // New requests join what is left, 2 + 2 = 4, and do not start a count of their own.
    EXPECT_EQ(manager->PendingCount(a), 4);
    NextTick();  // plays, 4 -> 2
    EXPECT_EQ(manager->PendingCount(a), 2);
    Frames(30);
    // One play each at the counts 3, 4 and 2.
    EXPECT_EQ(Shots(a), 3);
}

TEST_F(SoundManagerTest, NothingIsIgnoredAndPausedGameTimeStillPlays) {
    // Must leave no trace, which the total of one play at the end confirms.
    manager->PlaySound(nullptr);
    // Stops game time; the throttle has to run on real time for sounds to be heard in a paused
    // game.
    engine::Time::SetTimeScale(0);
    manager->PlaySound(a);
    NextTick();
    EXPECT_EQ(Shots(a), 1);
    EXPECT_EQ(Played().size(), 1u);
}

TEST_F(SoundManagerTest, OneShotsPlayAtTheMainCameraWithTheSoundVolume) {
    auto& camera = engine::Engine::Instance().CreateObject("Main Camera");
    // The camera is found by this tag; the object's name plays no part, as the test with "Old
    // Camera" shows.
    camera.tag = "MainCamera";
    camera.AddComponent<render::Camera>();
    camera.SetPosition({1, 2, -10});
    manager->PlaySound(a);
    NextTick();
    // Set without `ApplyVolume`: one-shots work out their volume when they are played.
    manager->soundVolume = 0.5f;
    manager->PlaySound(b);
    NextTick();
    ASSERT_EQ(Played().size(), 2u);
    EXPECT_EQ(Played()[0].position, (engine::Vec3{1, 2, -10}));
    EXPECT_FLOAT_EQ(Played()[0].volume, 0.5f);   // global 0.5 x sound 1 on a fresh install
    EXPECT_FLOAT_EQ(Played()[1].volume, 0.25f);  // the values at the moment of the tick
}

TEST_F(SoundManagerTest, RequestsPendingWhenTheSceneChangesPlayAtTheNewScenesCamera) {
    // Without this the scene load would destroy the manager together with its pending counts and
    // music.
    manager->Owner().SetKeepAcrossLoads(true);
    auto& camera = engine::Engine::Instance().CreateObject("Old Camera");
    camera.tag = "MainCamera";
    camera.AddComponent<render::Camera>();
    camera.SetPosition({5, 5, -10});
    // Three requests make two plays, one on each side of the scene change.
    for (int i = 0; i < 3; ++i)
        manager->PlaySound(a);
    manager->PlayBGM(x, 0, true);
    NextTick();
    // The old camera goes with its scene, so the position has to be looked up again at each tick
    // and not remembered.
    ASSERT_TRUE(engine::SceneManager::LoadScene("GameMainScene"));
    NextTick();
    std::vector<engine::Vec3> heardAt;
    for (const auto& played : Played()) {
        // The recorder also holds the start of the music, which has no place in this list.
        if (played.oneShot) heardAt.push_back(played.position);
    }
    EXPECT_EQ(heardAt, (std::vector<engine::Vec3>{{5, 5, -10}, {0, 0, -10}}))
        << "the second at the loaded scene's main camera";
    EXPECT_TRUE(Music().IsPlaying()) << "the music source is kept with the manager";
    // Still the first start, so the load did not interrupt the music.
    EXPECT_EQ(MusicStarts(x), 1);
}

TEST_F(SoundManagerTest, WithoutAMainCameraOneShotsPlayAtTheOrigin) {
    manager->PlaySound(a);
    NextTick();
    ASSERT_EQ(Played().size(), 1u);
    EXPECT_EQ(Played()[0].position, (engine::Vec3{0, 0, 0}));
}

// ---------------------------------------------------------------- the music

TEST_F(SoundManagerTest, AHigherPriorityStartsAtOnceAndWhenItEndsTheNextStartsFromItsBeginning) {
    manager->PlayBGM(x, 0, true);
    EXPECT_EQ(Music().Clip(), x);
    EXPECT_TRUE(Music().IsPlaying());
    manager->PlayBGM(y, 5, false);
    EXPECT_EQ(Music().Clip(), y);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_FALSE(Music().Loop());
    // 28 frames are 0.467 s, just short of the end of y; the four after them reach 0.533 s.
    Frames(28);  // y lasts 0.5 s
    EXPECT_EQ(Music().Clip(), y);
    EXPECT_EQ(MusicStarts(x), 1);
    Frames(4);
    EXPECT_EQ(Music().Clip(), x);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_TRUE(Music().Loop());
    // A second start: x begins anew, since its position was not kept while y played.
    EXPECT_EQ(MusicStarts(x), 2);
    // The request of y went when its clip ended, as it did not loop.
    EXPECT_EQ(ContextClips(), (std::vector{x}));
}

TEST_F(SoundManagerTest, ATieDoesNotSwitchAndTheListKeepsInsertionOrder) {
    manager->PlayBGM(x, 5, true);
    // An equal priority is not enough to take over, so the earlier request keeps the source and y
    // waits.
    manager->PlayBGM(y, 5, true);
    EXPECT_EQ(Music().Clip(), x);
    EXPECT_EQ(MusicStarts(x), 1);
    EXPECT_EQ(MusicStarts(y), 0);
    EXPECT_EQ(ContextClips(), (std::vector{x, y}));
}

TEST_F(SoundManagerTest, UpdatingTheCurrentRequestChangesOnlyItsPriorityAndLoop) {
    manager->PlayBGM(x, 0, true);
    manager->PlayBGM(y, -3, true);
    Frames(10);
    // A clip that already has a request gets that entry updated, not a second one, and the music
    // is not started again.
    manager->PlayBGM(x, 1, true);
    EXPECT_EQ(MusicStarts(x), 1);
    EXPECT_EQ(manager->BGMContexts()[0].priority, 1);
    // Loop off: the pass that plays is the last one; then the waiting request starts.
    manager->PlayBGM(x, 1, false);
    EXPECT_EQ(MusicStarts(x), 1);
    EXPECT_FALSE(Music().Loop());
    // With the 10 frames from before this is 610, just past the 600 that x lasts.
    Frames(60 * 10);
    EXPECT_EQ(Music().Clip(), y);
    EXPECT_EQ(MusicStarts(x), 1);
    EXPECT_EQ(ContextClips(), (std::vector{y}));
}

TEST_F(SoundManagerTest, StopBGMOfAWaitingRequestStopsTheMusicWhichRestartsNextFrame) {
    manager->PlayBGM(x, 5, true);
    manager->PlayBGM(y, 1, true);
    Frames(10);
    // y was only waiting, yet stopping it also clears the source that x was using. The request of
    // x survives, and the next frame's upkeep starts it from the beginning.
    manager->StopBGM(y);
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(Music().Clip(), nullptr);
    EXPECT_FALSE(Music().Loop());
    EXPECT_EQ(ContextClips(), (std::vector{x}));
    Frames(1);
    EXPECT_EQ(Music().Clip(), x);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(MusicStarts(x), 2);
}

TEST_F(SoundManagerTest, StopBGMOfAnUnknownClipDoesNothing) {
    manager->PlayBGM(x, 5, true);
    // No request has this clip, so unlike the stop of a waiting request this one leaves the source
    // alone.
    manager->StopBGM(y);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(ContextClips(), (std::vector{x}));
}

TEST_F(SoundManagerTest, ClearedRequestsLeaveTheMusicPlaying) {
    manager->PlayBGM(x, 0, true);
    // Empties the list without touching the source, and upkeep with an empty list does not stop
    // the music either.
    manager->ClearBGMContext();
    EXPECT_TRUE(manager->BGMContexts().empty());
    Frames(60);
    EXPECT_EQ(Music().Clip(), x);
    EXPECT_TRUE(Music().IsPlaying());
    // The same clip again: no restart; a different clip: x stops at once.
    manager->PlayBGM(x, 0, true);
    EXPECT_EQ(MusicStarts(x), 1);
    manager->ClearBGMContext();
    // Even -100 starts at once, because no request is left to compare it with.
    manager->PlayBGM(y, -100, true);
    EXPECT_EQ(Music().Clip(), y);
    EXPECT_EQ(MusicStarts(y), 1);
}

TEST_F(SoundManagerTest, ARequestWithoutAClipSilencesTheMusicUntilTheUpkeepDropsIt) {
    manager->PlayBGM(x, 0, true);
    // Priority 10 wins although there is nothing to play, so the source falls silent for the
    // moment.
    manager->PlayBGM(nullptr, 10, true);
    EXPECT_FALSE(Music().IsPlaying());
    Frames(1);
    EXPECT_EQ(Music().Clip(), x);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(ContextClips(), (std::vector{x}));
}

TEST_F(SoundManagerTest, TheMusicPlaysAtTheMusicVolume) {
    manager->PlayBGM(x, 0, true);
    EXPECT_FLOAT_EQ(Music().Volume(), 0.5f);
    // Global 0.5 times music 0.5 gives 0.25 on the source once `ApplyVolume` has run.
    manager->bgmVolume = 0.5f;
    manager->ApplyVolume();
    EXPECT_FLOAT_EQ(Music().Volume(), 0.25f);
}

// ---------------------------------------------------------------- the volumes

TEST_F(SoundManagerTest, FirstStartStoresTheDefaultsAtOnce) {
    EXPECT_FLOAT_EQ(manager->globalVolume, 0.5f);
    EXPECT_FLOAT_EQ(manager->soundVolume, 1);
    EXPECT_FLOAT_EQ(manager->bgmVolume, 1);
    // The effective volumes are products with the global one: 0.5 x 1 for each.
    EXPECT_FLOAT_EQ(manager->SoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(manager->BGMVolume(), 0.5f);
    // Written to the file by the creation step, not only at exit.
    engine::Settings::Load(dataDir->Path() / "settings.json");
    // The fallback of -1 is no value the manager stores, so a missing key cannot pass for a
    // default.
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("globalVolume", -1), 0.5f);
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("soundVolume", -1), 1);
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("bgmVolume", -1), 1);
    EXPECT_EQ(manager->Owner().Position(), (engine::Vec3{0, 0, 0}));
}

TEST_F(SoundManagerTest, StoredVolumesAreReadAndApplyVolumeStoresAndAppliesThem) {
    // Has to come before the second manager is added, since a manager reads its volumes when it is
    // created. The music volume is left at the 1 that the first manager stored.
    engine::Settings::SetFloat("globalVolume", 0.8f);
    engine::Settings::SetFloat("soundVolume", 0.25f);
    auto& other = engine::Engine::Instance().CreateObject("Other");
    other.SetPosition({3, 3, 3});
    auto& second = other.AddComponent<SoundManager>();
    EXPECT_FLOAT_EQ(second.globalVolume, 0.8f);
    EXPECT_FLOAT_EQ(second.soundVolume, 0.25f);
    EXPECT_FLOAT_EQ(second.bgmVolume, 1);
    // Adding the manager moved its object from (3, 3, 3) to the origin.
    EXPECT_EQ(other.Position(), (engine::Vec3{0, 0, 0}));

    auto& effects = engine::Engine::Instance().CreateObject("Effects").AddComponent<audio::AudioSource>();
    auto& idle = engine::Engine::Instance().CreateObject("Idle").AddComponent<audio::AudioSource>();
    // Must be inactive before `ApplyVolume` runs, which passes over such sources.
    idle.Owner().SetActive(false);
    second.globalVolume = 0.5f;
    second.ApplyVolume();
    // Global 0.5 times sound 0.25. The manager's own music source takes the music volume instead,
    // 0.5 x 1.
    EXPECT_FLOAT_EQ(effects.Volume(), 0.125f);
    EXPECT_FLOAT_EQ(idle.Volume(), 1);  // only active sources
    EXPECT_FLOAT_EQ(second.BGMSource()->Volume(), 0.5f);
    // The new value replaced the stored 0.8.
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat("globalVolume", -1), 0.5f);
}

}  // namespace
