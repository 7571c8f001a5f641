/*
 * Tests clips and sources on the silent backend, where playing time is counted in frames and no
 * sound device is needed. Tests load or synthesise a clip, attach it to a source, run frames and
 * ask whether it is still playing; a PlayRecorder lists each voice that started. A second fixture
 * points the asset root at a temporary folder to try missing and damaged files. The asset root and
 * the clip cache are shared by the whole process, so that fixture has to put them back.
 */
#include <fstream>
#include <nlohmann/json.hpp>

#include "PlayRecorder.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "support/TestSupport.h"

namespace {

// Headless audio (the silent backend) with a record of every voice that starts.
class AudioTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        audio::RegisterComponents();
        audio::AudioSystem::Open(true);
        recorder = std::make_unique<audiotest::PlayRecorder>();
    }
    // Runs in the reverse order of SetUp: the recorder goes first, then the engine with its
    // sources, and the audio output they play on is closed last.
    void TearDown() override {
        recorder.reset();
        EngineTest::TearDown();
        audio::AudioSystem::Close();
    }
    const std::vector<audiotest::PlayRecorder::Played>& Played() const { return recorder->All(); }

    std::unique_ptr<audiotest::PlayRecorder> recorder;
};

// The file extension and the leading "Sounds/" are optional, and all three spellings return the
// same pointer, so the clip is held once. An empty path gives null.
TEST_F(AudioTest, ShippedClipLoadsOnceByAnySpellingWithItsLength) {
    auto merge = audio::AudioClip::Load("Sfx/merge");
    ASSERT_NE(merge, nullptr);
    EXPECT_EQ(audio::AudioClip::Load("Sfx/merge.wav"), merge);
    EXPECT_EQ(audio::AudioClip::Load("Sounds/Sfx/merge"), merge);
    EXPECT_NEAR(merge->Length(), 0.32f, 0.01f);
    EXPECT_TRUE(audio::AudioSystem::IsSilent());
    EXPECT_EQ(audio::AudioClip::Load(""), nullptr);
}

struct BadSound {
    const char* name;
    const char* content;  // null: no such file
};
// GoogleTest finds this function by its name and uses it to print the parameter; otherwise it
// would show the raw bytes of the struct.
void PrintTo(const BadSound& s, std::ostream* out) {
    *out << s.name;
}

class BadSoundTest : public AudioTest, public ::testing::WithParamInterface<BadSound> {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        oldRoot = engine::Assets::Root();
        engine::Assets::SetRoot(assets.Path());
        // Clips cached under the old root would otherwise answer for files in the temporary
        // folder.
        audio::AudioClip::ClearCache();
    }
    void TearDown() override {
        engine::Assets::SetRoot(oldRoot);
        // Cleared again so that results from the temporary folder do not reach later tests.
        audio::AudioClip::ClearCache();
        AudioTest::TearDown();
    }
    testsupport::TempDir assets;
    std::filesystem::path oldRoot;
};

TEST_P(BadSoundTest, LogsOneLineNamingTheFileOnceAndTheGameGoesOn) {
    // This is where "Sfx/<name>" must resolve to under the asset root. The same path is later
    // looked for in the log line.
    const auto file = assets.Path() / "sounds" / "Sfx" / (std::string(GetParam().name) + ".wav");
    if (GetParam().content) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << GetParam().content;
    }
    testsupport::LogCapture log;
    const std::string path = std::string("Sfx/") + GetParam().name;
    EXPECT_EQ(audio::AudioClip::Load(path), nullptr);
    // The second load must also give null but log nothing, so the failure itself is remembered.
    EXPECT_EQ(audio::AudioClip::Load(path), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(file.string()), std::string::npos) << log.Lines()[0].text;

    // A source without its clip plays nothing and breaks nothing.
    auto& source = audiotest::NewSource(audio::AudioClip::Load(path));
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    audio::PlayClipAtPoint(nullptr, {}, 1);
    EXPECT_TRUE(Played().empty());
}

// The last argument builds the test names, which may hold only letters, digits and underscores;
// the name field of each case meets that.
INSTANTIATE_TEST_SUITE_P(Files, BadSoundTest,
                         ::testing::Values(BadSound{"missing", nullptr},
                                           BadSound{"garbage", "not a sound at all"}, BadSound{"empty", ""},
                                           BadSound{"badheader", "RIFF\x10\0\0\0WAVEfmt "}),
                         [](const auto& param) { return std::string(param.param.name); });

// The silent backend keeps the timing of a real device: a clip that does not loop plays for
// its length of unscaled time.
TEST_F(AudioTest, ClipStopsWhenItsLengthHasPassedOnUnscaledTime) {
    // Half a second is 30 frames at 60 a second, so the clip still plays after 29 and has ended
    // after 31.
    auto& source = audiotest::NewSource(audio::AudioClip::Silence("half", 0.5f));
    engine::Time::SetTimeScale(0);  // game time paused: audio goes on
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    Frames(29);
    EXPECT_TRUE(source.IsPlaying());
    Frames(2);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, LoopingPlaysOnAndStopsWithItsPassWhenLoopingEnds) {
    auto& source = audiotest::NewSource(audio::AudioClip::Silence("half", 0.5f), true);
    source.Play();
    Frames(40);  // 0.67 s: into the second pass
    EXPECT_TRUE(source.IsPlaying());
    // Ending the loop does not cut the sound: the pass that began at 0.5 s plays on to 1.0 s.
    source.SetLoop(false);
    Frames(15);  // 0.92 s
    EXPECT_TRUE(source.IsPlaying());
    Frames(6);  // 1.02 s: the second pass is over
    EXPECT_FALSE(source.IsPlaying());
    source.SetLoop(true);  // an ended clip does not come back by itself
    EXPECT_FALSE(source.IsPlaying());
}

// The two runs of 50 frames add up to about 1.67 s, longer than the clip. It still plays only
// because the second Play started it afresh, which is also recorded as a second start.
TEST_F(AudioTest, PlayRestartsStopStopsAndANewClipStopsTheOld) {
    auto clip = audio::AudioClip::Silence("one", 1.0f);
    auto& source = audiotest::NewSource(clip);
    source.Play();
    Frames(50);
    source.Play();  // from the beginning again: a full second from here
    Frames(50);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(Played().size(), 2u);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    // Changing the clip stops the old one and does not start the new one. With no clip set, Play
    // does nothing.
    source.SetClip(audio::AudioClip::Silence("other", 1.0f));
    EXPECT_FALSE(source.IsPlaying());
    source.SetClip(nullptr);
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
}

// A source reports its owner's position and its own volume, while a one-shot reports the values
// passed to the call.
TEST_F(AudioTest, StartsAreReportedWithPositionAndVolume) {
    auto clip = audio::AudioClip::Silence("one", 1.0f);
    auto& source = audiotest::NewSource(clip);
    source.Owner().SetPosition({1, 2, 3});
    source.SetVolume(0.25f);
    source.Play();
    audio::PlayClipAtPoint(clip, {4, 5, 6}, 0.5f);
    ASSERT_EQ(Played().size(), 2u);
    EXPECT_EQ(Played()[0].clip, clip);
    EXPECT_FALSE(Played()[0].oneShot);
    EXPECT_EQ(Played()[0].position, (engine::Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(Played()[0].volume, 0.25f);
    EXPECT_TRUE(Played()[1].oneShot);
    EXPECT_EQ(Played()[1].position, (engine::Vec3{4, 5, 6}));
    EXPECT_FLOAT_EQ(Played()[1].volume, 0.5f);
}

TEST_F(AudioTest, DestroyingTheObjectStopsItsSound) {
    auto& source = audiotest::NewSource(audio::AudioClip::Silence("long", 10.0f), true);
    source.Play();
    engine::Destroy(source.Owner());
    Frames(1);
    EXPECT_TRUE(engine::Engine::Instance().FindObjectsOfType<audio::AudioSource>().empty());
}

// Instantiating only sets the source up; playOnStart takes effect in the first frame. The clip
// named in the document is the same cached object that Load returns.
TEST_F(AudioTest, AuthoredSourcePlaysOnStart) {
    auto doc = nlohmann::json::parse(R"({"name": "Music", "components": [{"type": "AudioSource",
        "clip": "Music/cave_loop", "loop": true, "volume": 0.3, "playOnStart": true}]})");
    auto tpl = engine::Template::FromJson(doc, "music.json");
    auto* object = engine::Instantiate(*tpl);
    ASSERT_NE(object, nullptr);
    auto* source = object->GetComponent<audio::AudioSource>();
    EXPECT_EQ(source->Clip(), audio::AudioClip::Load("Music/cave_loop"));
    EXPECT_TRUE(source->Loop());
    EXPECT_FLOAT_EQ(source->Volume(), 0.3f);
    EXPECT_FALSE(source->IsPlaying());
    Frames(1);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_GT(source->Clip()->Length(), 10);
}

}  // namespace
