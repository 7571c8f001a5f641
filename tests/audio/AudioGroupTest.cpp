/*
 * Tests groups of clips read from JSON, and the scene component that asks for background music,
 * against the sound manager that the real boot scene creates. Neither plays anything itself: both
 * hand requests to the manager found through `GameLocator`, so the tests look at its pending
 * counts, its music requests and its music source. Frames are run where the manager's upkeep or
 * the component's start has to happen first.
 */
#include <nlohmann/json.hpp>

#include "audio/AudioGroup.h"
#include "audio/SceneDefaultBGM.h"
#include "audio/SoundManager.h"
#include "framework/GameLocator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "support/game/GameTest.h"

namespace {

// The real start-up: the boot scene copies the locator template with its sound manager.
class AudioGroupTest : public testsupport::GameTest {
protected:
    // The audio system opens before the boot scene creates the manager. A fatal failure here skips
    // the test body, so the tests can use `manager` unchecked.
    void SetUp() override {
        GameTest::SetUp();
        audio::AudioSystem::Open(true);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Boot"));
        ASSERT_NE(GameLocator::Instance(), nullptr);
        manager = GameLocator::Instance()->SoundManager;
        ASSERT_NE(manager, nullptr);
    }
    // The reverse of `SetUp`: the game goes first, while the audio system is still open.
    void TearDown() override {
        GameTest::TearDown();
        audio::AudioSystem::Close();
    }
    // Owned by the scene object it sits on, not by the fixture.
    SoundManager* manager = nullptr;
};

TEST_F(AudioGroupTest, TheLocatorsSoundManagerStartsWithItsMusicSource) {
    ASSERT_NE(manager->BGMSource(), nullptr);
    EXPECT_EQ(&manager->BGMSource()->Owner(), &manager->Owner());
    // The default global volume 0.5 times the default music volume 1.
    EXPECT_FLOAT_EQ(manager->BGMSource()->Volume(), 0.5f);
}

TEST_F(AudioGroupTest, SceneDefaultBGMRequestsItsClipBeforeItsFirstFrame) {
    auto doc = nlohmann::json::parse(
        R"({"name": "Music", "components": [{"type": "SceneDefaultBGM", "clip": "Music/cave_loop"}]})");
    auto tpl = engine::Template::FromJson(doc, "scene.json");
    ASSERT_NE(engine::Instantiate(*tpl), nullptr);
    Frames(1);
    const auto clip = audio::AudioClip::Load("Music/cave_loop");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(manager->BGMSource()->Clip(), clip);
    EXPECT_TRUE(manager->BGMSource()->IsPlaying());
    EXPECT_TRUE(manager->BGMSource()->Loop());
    // A single request at priority 0, so music asked for at a higher priority takes over from it.
    ASSERT_EQ(manager->BGMContexts().size(), 1u);
    EXPECT_EQ(manager->BGMContexts()[0].priority, 0);
}

TEST_F(AudioGroupTest, SceneDefaultBGMWithoutAClipRequestsNothing) {
    // Added in code, without JSON, so its clip stays unset.
    engine::Engine::Instance().CreateObject("Music").AddComponent<SceneDefaultBGM>();
    Frames(1);
    EXPECT_TRUE(manager->BGMContexts().empty());
}

TEST_F(AudioGroupTest, PlayRequestsOneOfItsClips) {
    const auto group = AudioGroup::FromJson(
        nlohmann::json::parse(R"({"clips": ["Sfx/merge", "Sfx/target_pay"]})"), "sounds.json");
    ASSERT_EQ(group.clips.size(), 2u);
    for (int i = 0; i < 20; ++i)
        group.Play();
    // No frame runs in between, so no tick has lowered the counts. The choice between the clips
    // may fall either way, but the sum must be 20.
    EXPECT_EQ(manager->PendingCount(group.clips[0]) + manager->PendingCount(group.clips[1]), 20);
    AudioGroup().Play();  // an empty group plays nothing
    EXPECT_EQ(manager->PendingCount(nullptr), 0);
}

TEST_F(AudioGroupTest, PlayAsBGMClearsEarlierRequestsWhenAsked) {
    const auto loop = AudioGroup::FromJson(nlohmann::json::parse(R"(["Music/cave_loop"])"), "sounds.json");
    const auto jingle =
        AudioGroup::FromJson(nlohmann::json::parse(R"(["Sfx/target_all_completed"])"), "sounds.json");
    // The arguments are the priority, the loop flag and whether to clear earlier requests first.
    jingle.PlayAsBGM(3, false, false);
    loop.PlayAsBGM(0, true, false);
    // Both requests are kept, and the jingle plays on because 3 beats 0.
    EXPECT_EQ(manager->BGMContexts().size(), 2u);
    EXPECT_EQ(manager->BGMSource()->Clip(), jingle.clips[0]);
    // With clearing on, the jingle's request is gone, so priority 0 is enough to take over.
    loop.PlayAsBGM(0, true, true);
    ASSERT_EQ(manager->BGMContexts().size(), 1u);
    EXPECT_EQ(manager->BGMSource()->Clip(), loop.clips[0]);
}

TEST_F(AudioGroupTest, AnEmptyGroupAsMusicSilencesItUntilTheUpkeepDropsTheRequest) {
    const auto loop = AudioGroup::FromJson(nlohmann::json::parse(R"(["Music/cave_loop"])"), "sounds.json");
    loop.PlayAsBGM(0, true, true);
    // The empty group still makes a request, one without a clip, and 5 outranks the loop's 0.
    AudioGroup().PlayAsBGM(5, true, false);
    EXPECT_FALSE(manager->BGMSource()->IsPlaying());
    // One frame of upkeep drops the request without a clip and starts the loop again.
    Frames(1);
    EXPECT_EQ(manager->BGMSource()->Clip(), loop.clips[0]);
    EXPECT_TRUE(manager->BGMSource()->IsPlaying());
}

TEST_F(AudioGroupTest, AuthoredGroupsSkipMissingClipsAndRejectOtherShapes) {
    testsupport::LogCapture log;
    const auto group =
        AudioGroup::FromJson(nlohmann::json::parse(R"(["Sfx/merge", "Sfx/nothing_here"])"), "data.json");
    EXPECT_EQ(group.clips.size(), 1u);
    // A missing clip costs one log entry and is left out; the rest of the group still loads.
    EXPECT_EQ(log.Count("nothing_here.wav"), 1);
    // An object without "clips" is a valid, empty group.
    EXPECT_TRUE(AudioGroup::FromJson(nlohmann::json::object(), "data.json").clips.empty());
    // A bare number, a text where the list belongs, and a list of numbers.
    for (const char* bad : {R"(5)", R"({"clips": "Sfx/merge"})", R"([1, 2])"}) {
        try {
            AudioGroup::FromJson(nlohmann::json::parse(bad), "data.json");
            ADD_FAILURE() << bad;
        } catch (const engine::AssetError& e) {
            // The message must name the file, so that whoever wrote the data can find the mistake.
            EXPECT_NE(std::string(e.what()).find("data.json"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
