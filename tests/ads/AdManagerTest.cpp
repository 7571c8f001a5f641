/*
 * Exercises the ad manager from initialisation through loading to playing, against the simulated
 * ad service. A load creates an ad and reports through its callback some frames later; a play
 * shows the current ad and reports whether the reward was earned. Since time moves only when a
 * test runs frames, each test can check what has happened before and after a delay. The evidence
 * comes from three places: the callback records, the service's list of calls, and the captured
 * log, whose texts are compared exactly.
 */
#include <fmt/format.h>

#include "AdTestSupport.h"
#include "framework/GameLocator.h"
#include "platform/engine/SceneManager.h"

namespace {

using ads::PlayerAction;
using ads::SimulationSettings;
using adtest::AdManagerFixture;
using adtest::CallbackRecord;
using adtest::SecretValues;
using Call = ads::AdService::Call;
using Kind = ads::AdService::CallKind;
using Values = std::vector<bool>;

class AdManagerTest : public AdManagerFixture {
protected:
    const ads::AdInfo& LastAd() {
        // Kept in a member so that the returned reference outlives this function. The next call
        // replaces the list, so don't hold the reference across it. At least one ad must have been
        // created.
        ads = Service().CreatedAds();
        return ads.back();
    }
    // OnInit, a load that has finished, and the records emptied.
    void LoadedAndReady() {
        manager->OnInit();
        manager->LoadRewardVideoAd(false, loaded.Callback(), "gem", 3);
        Settle();
        // A failed ASSERT leaves only this helper, not the test that called it. The value true
        // stays in loaded afterwards; just the log is cleared.
        ASSERT_EQ(loaded.values, Values{true});
        log.Clear();
    }
    // Shares its name with the ads namespace. Lookup before :: ignores data members, so
    // ads::AdInfo still names the type.
    std::vector<ads::AdInfo> ads;
    CallbackRecord loaded;
    CallbackRecord earned;
};

// ---- Initialisation.

TEST_F(AdManagerTest, OnInitNotesTheThreadAndInitialisesTheFormalConfiguration) {
    // A wrong id set beforehand shows that OnInit writes the formal reward spaces itself,
    // replacing whatever was there.
    manager->PORTRAIT_REWARD_ID = 1;
    manager->OnInit();
    EXPECT_EQ(AdManager::MainThreadId(), AdEnvironment::CurrentThreadId());
    EXPECT_TRUE(Service().IsInitialized());
    // Info compares the whole text, so the longer line that starts with Plumo is not counted here.
    EXPECT_EQ(log.Info("初始化完毕"), 1);
    const ads::AdConfig config = *Service().LastConfig();
    EXPECT_EQ(config.mediaId, 1008068);
    EXPECT_EQ(config.mediaKey, SecretValues::formalKey);
    EXPECT_EQ(config.clientId, SecretValues::formalClient);
    EXPECT_TRUE(config.shakeEnabled);
    EXPECT_EQ(manager->PORTRAIT_REWARD_ID, 1012598);
    EXPECT_EQ(manager->LANDSCAPE_REWARD_ID, 1012599);
}

TEST_F(AdManagerTest, ThePrivacyControllerAllowsNothing) {
    manager->OnInit();
    const ads::PrivacyAnswers a = *Service().LastPrivacyAnswers();
    // The answers are joined with ||, so a single granted permission is enough to fail the check.
    EXPECT_FALSE(a.canUseLocation || a.canUsePhoneState || a.canUseWifiState || a.canWriteExternalStorage ||
                 a.canReadInstalledApps || a.canUseAndroidId);
    EXPECT_FALSE(a.location || a.deviceOaid || a.customUserDescription);
    EXPECT_EQ(a.deviceImei, "");
}

TEST_F(AdManagerTest, TestConfigurationSetsItsRewardSpaces) {
    // Called without OnInit first: this path reads the deployment and initialises the service on
    // its own.
    manager->InitTestSDK();
    EXPECT_EQ(manager->PORTRAIT_REWARD_ID, 1011599);
    EXPECT_EQ(manager->LANDSCAPE_REWARD_ID, 1012585);
    EXPECT_EQ(Service().LastConfig()->mediaId, 1008046);
    EXPECT_EQ(Service().LastConfig()->clientId, SecretValues::formalClient);
    EXPECT_EQ(log.Info("初始化完毕"), 1);
}

TEST_F(AdManagerTest, InitialisationMayFinishLater) {
    Simulate([](SimulationSettings& s) { s.initDelay = 1; });
    manager->OnInit();
    // This line is logged when OnInit returns, not when the service is ready. Code that needs a
    // ready service must ask IsInitialized, which turns true only after the one-second delay.
    EXPECT_EQ(log.Info("初始化完毕"), 1);
    EXPECT_FALSE(Service().IsInitialized());
    Frames(70);
    EXPECT_TRUE(Service().IsInitialized());
}

// ---- Loading.

TEST_F(AdManagerTest, RequestsFollowTheArguments) {
    manager->OnInit();
    struct Case {
        bool horizontal;
        std::optional<std::string> name;
        std::int32_t count;
        std::int32_t space;
        const char* requested;
        const char* line;
    };
    // Without a name the request carries UnknownReward, yet the log line shows an empty one. An
    // explicitly empty name is passed on as it is, so the first and third rows send different
    // requests. The flag selects the space: false gives the portrait id 1012598, true the
    // landscape id 1012599.
    const Case cases[] = {
        {false, std::nullopt, 1, 1012598, "UnknownReward", "尝试加载激励视频，奖励:，数量:1"},
        {true, std::nullopt, 1, 1012599, "UnknownReward", "尝试加载激励视频，奖励:，数量:1"},
        {false, "", 4, 1012598, "", "尝试加载激励视频，奖励:，数量:4"},
        {true, "gem", 30, 1012599, "gem", "尝试加载激励视频，奖励:gem，数量:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log.Clear();
        if (c.name) {
            manager->LoadRewardVideoAd(c.horizontal, nullptr, *c.name, c.count);
        } else {
            // Leaves out name and count to use the default arguments, which is why these rows
            // expect a count of 1.
            manager->LoadRewardVideoAd(c.horizontal, nullptr);
        }
        EXPECT_EQ(LastAd().request.spaceId, c.space);
        EXPECT_EQ(LastAd().request.rewardName, c.requested);
        EXPECT_EQ(LastAd().request.rewardCount, c.count);
        EXPECT_EQ(log.Info(c.line), 1);
        // The service is already initialised, so the lines about waiting for it must not appear.
        EXPECT_EQ(log.Containing("Plumo"), 0);
    }
}

TEST_F(AdManagerTest, LoadedVideoCallsResultTrueOnceAndLogsOnTheMainThread) {
    manager->OnInit();
    manager->LoadRewardVideoAd(false, loaded.Callback(), "gem", 1);
    // Twenty frames are less than the load delay of 0.5 seconds, so no result may have arrived
    // yet.
    Frames(20);
    EXPECT_TRUE(loaded.values.empty());
    Settle();
    // The service reports both loaded and cached, and both are logged, but the caller hears of the
    // load once.
    EXPECT_EQ(loaded.values, Values{true});
    EXPECT_EQ(log.Info("RewardVideoAd素材 Load 完毕! ad != null: True Thread On MainThread: True"), 1);
    EXPECT_EQ(log.Info("RewardVideoAd素材 Cached 完毕! ad != null: True Thread On MainThread: True"), 1);
}

TEST_F(AdManagerTest, LoadErrorLogsTheMessageOrNullAndCallsResultFalse) {
    manager->OnInit();
    const std::pair<std::optional<std::string>, const char*> cases[] = {
        {"no fill", "加载激励视频错误! 错误 code: 40001 message: no fill"},
        {std::nullopt, "加载激励视频错误! 错误 code: 40001 message: NULL"},
        {"{0} {} %s", "加载激励视频错误! 错误 code: 40001 message: {0} {} %s"},
    };
    for (auto& [message, line] : cases) {
        SCOPED_TRACE(line);
        Simulate([&](SimulationSettings& s) {
            s.loadSucceeds = false;
            s.loadErrorMessage = message;
        });
        // Declared inside the loop but used by a callback that runs later, so Settle must finish
        // before this record goes out of scope.
        CallbackRecord result;
        manager->LoadRewardVideoAd(false, result.Callback(), "gem", 1);
        Settle();
        EXPECT_EQ(result.values, Values{false});
        EXPECT_EQ(log.Error(line), 1);
    }
}

TEST_F(AdManagerTest, LoadBeforeInitialisationWaitsFrameByFrame) {
    // With a delay of one second, 50 frames are too few and 70 are enough. The load starts the
    // initialisation itself, waits, and creates its ad only once the service is ready.
    Simulate([](SimulationSettings& s) { s.initDelay = 1; });
    manager->LoadRewardVideoAd(false, loaded.Callback(), "gem", 1);
    EXPECT_EQ(log.Info("Plumo 没有初始化!将自动初始化"), 1);
    EXPECT_EQ(log.Info("初始化完毕"), 1);
    EXPECT_TRUE(Service().CreatedAds().empty()) << "the caller gets control back before the request";
    Frames(50);
    EXPECT_TRUE(Service().CreatedAds().empty());
    EXPECT_EQ(log.Info("Plumo 初始化完毕"), 0);
    Frames(20);
    EXPECT_EQ(log.Info("Plumo 初始化完毕"), 1);
    EXPECT_EQ(Service().CreatedAds().size(), 1u);
    Settle();
    EXPECT_EQ(loaded.values, Values{true});
}

TEST_F(AdManagerTest, LoadWhoseInitialisationFinishesAtOnceDoesNotWait) {
    // No frame is run in this test: with a zero delay the request is made before LoadRewardVideoAd
    // returns.
    manager->LoadRewardVideoAd(false, loaded.Callback(), "gem", 1);
    EXPECT_EQ(log.Info("Plumo 没有初始化!将自动初始化"), 1);
    EXPECT_EQ(log.Info("Plumo 初始化完毕"), 1);
    EXPECT_EQ(Service().CreatedAds().size(), 1u);
}

TEST_F(AdManagerTest, AServiceThatNeverInitialisesKeepsTheLoadWaiting) {
    // A negative delay stands for a service that does not become ready. The load neither gives up
    // nor reports false during these 600 frames, so its caller cannot count on an answer.
    Simulate([](SimulationSettings& s) { s.initDelay = -1; });
    manager->LoadRewardVideoAd(false, loaded.Callback(), "gem", 1);
    Frames(600);
    EXPECT_TRUE(Service().CreatedAds().empty());
    EXPECT_TRUE(loaded.values.empty());
    EXPECT_EQ(log.Info("Plumo 初始化完毕"), 0);
}

TEST_F(AdManagerTest, TwoLoadsLeaveOneAdAndDisposeOfTheFirstBeforeTheSecond) {
    manager->OnInit();
    CallbackRecord first;
    manager->LoadRewardVideoAd(false, first.Callback(), "a", 1);
    manager->LoadRewardVideoAd(false, loaded.Callback(), "b", 1);
    EXPECT_EQ(Service().LiveAdCount(), 1);
    std::vector<Call> adCalls;
    for (const Call& call : Service().Calls()) {
        // Calls that carry ad id 0, which belong to no ad, are left out, so the list shows just
        // the life of the two ads.
        if (call.adId != 0) adCalls.push_back(call);
    }
    // The order matters: ad 1 is disposed of before ad 2 is created, so two ads are not alive at
    // the same time.
    EXPECT_EQ(
        adCalls,
        (std::vector<Call>{
            {Kind::CreateAd, 1}, {Kind::Load, 1}, {Kind::Dispose, 1}, {Kind::CreateAd, 2}, {Kind::Load, 2}}));
    EXPECT_EQ(manager->RewardAd()->Info().id, 2);
    Settle();
    EXPECT_TRUE(first.values.empty()) << "the replaced ad's outcome never arrives";
    EXPECT_EQ(loaded.values, Values{true});
}

// An error inside the routine ends it: no callback, an unhandled-error line, the manager goes on.
TEST_F(AdManagerTest, AFailingRequestEndsTheLoadWithoutACallback) {
    manager->OnInit();
    // A portrait space of 0 makes the request itself fail. The second load asks for landscape,
    // whose id is untouched, and so succeeds with the same manager.
    manager->PORTRAIT_REWARD_ID = 0;
    manager->LoadRewardVideoAd(false, loaded.Callback(), "gem", 1);
    Settle();
    EXPECT_TRUE(loaded.values.empty());
    EXPECT_EQ(log.AtLevel(engine::LogLevel::Exception), 1);
    // After the failure the manager holds no ad, so a play would be refused rather than use a
    // half-made one.
    EXPECT_EQ(manager->RewardAd(), nullptr);
    manager->LoadRewardVideoAd(true, loaded.Callback(), "gem", 1);
    Settle();
    EXPECT_EQ(loaded.values, Values{true});
}

// ---- Playing.

TEST_F(AdManagerTest, PlayingBeforeAnyLoad) {
    manager->OnInit();
    // The two play methods differ when there is nothing to show. PlayRewardVideoAd returns false
    // and leaves the callback uncalled; PlayRewardVideoAd2 has the callback called with false at
    // once. Neither reaches the service.
    EXPECT_FALSE(manager->PlayRewardVideoAd(earned.Callback()));
    EXPECT_EQ(log.Error("[Orvel::AD] 未加载好视频,无法播放!"), 1);
    EXPECT_EQ(log.Info("尝试播放激励视频"), 1);
    Settle();
    EXPECT_TRUE(earned.values.empty());

    manager->PlayRewardVideoAd2(earned.Callback());
    EXPECT_EQ(earned.values, Values{false}) << "called before PlayRewardVideoAd2 returns";
    EXPECT_EQ(log.Error("[Orvel::AD] 未加载好视频,无法播放!"), 2);
    EXPECT_EQ(Service().CountCalls(Kind::Show), 0);
}

TEST_F(AdManagerTest, PlayingBeforeInitialisation) {
    Simulate([](SimulationSettings& s) { s.initDelay = -1; });
    manager->OnInit();
    EXPECT_FALSE(manager->PlayRewardVideoAd(earned.Callback()));
    manager->PlayRewardVideoAd2(earned.Callback());
    EXPECT_EQ(earned.values, Values{false});
    EXPECT_EQ(log.Info("Plumo 需要先初始化!"), 2);
    // Initialisation is checked before the ad, so a service that is not ready yields only that
    // message and not the one about a missing video.
    EXPECT_EQ(log.Containing("未加载好视频"), 0);
}

TEST_F(AdManagerTest, WatchedVideoVerifiesThenClosesAndCallsSuccessTrueOnce) {
    LoadedAndReady();
    EXPECT_TRUE(manager->PlayRewardVideoAd(earned.Callback()));
    Settle();
    EXPECT_EQ(earned.values, Values{true});
    std::vector<std::string> lines;
    for (auto& line : log.Lines()) {
        // Keeps only the listener lines, whose order is what matters here. The amount 3 and the
        // name gem come from the load in LoadedAndReady.
        if (line.text.starts_with("[Orvel::AD]")) lines.push_back(line.text);
    }
    // The verification arrives before the close and has already given true, which is why the close
    // does not turn the reward into false.
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            "[Orvel::AD] RewardVideoAd OnAdShow",
            "[Orvel::AD] RewardVideoAd OnVideoComplete",
            "[Orvel::AD] RewardVideoAd OnRewardVerify rewardVerify: True rewardAmount: 3 rewardName: gem "
            "code: 0 msg: ",
            "[Orvel::AD] RewardVideoAd OnAdClose",
        }));
}

// What the player does decides the reward; only the first deciding event counts.
TEST_F(AdManagerTest, ThePlayersChoiceDecidesTheReward) {
    struct Case {
        PlayerAction player;
        bool verified;
        bool reward;
        const char* infoLine;
    };
    // The first three rows fail even though verification would succeed, because the player's
    // action settles the outcome. A click changes nothing about the reward. In the last row the
    // video is watched in full but the verification says no.
    const Case cases[] = {
        {PlayerAction::CloseEarly, true, false, "[Orvel::AD] RewardVideoAd OnAdClose"},
        {PlayerAction::Skip, true, false, "[Orvel::AD] RewardVideoAd OnSkippedVideo"},
        {PlayerAction::VideoError, true, false, "[Orvel::AD] RewardVideoAd OnVideoError"},
        {PlayerAction::Click, true, true, "[Orvel::AD] RewardVideoAd OnAdClick"},
        {PlayerAction::Watch, false, false, "[Orvel::AD] RewardVideoAd OnAdClose"},
    };
    LoadedAndReady();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.infoLine);
        Simulate([&](SimulationSettings& s) {
            s.player = c.player;
            s.rewardVerified = c.verified;
        });
        CallbackRecord result;
        // Each row needs a new ad, because one that has been shown does not earn a second reward.
        manager->LoadRewardVideoAd(false, nullptr, "gem", 1);
        Settle();
        log.Clear();
        ASSERT_TRUE(manager->PlayRewardVideoAd(result.Callback()));
        Settle();
        EXPECT_EQ(result.values, Values{c.reward});
        EXPECT_EQ(log.Info(c.infoLine), 1);
        // A click is logged twice, once as information and once at error level; the other actions
        // must not produce the second line.
        EXPECT_EQ(log.Error("激励视频 点击"), c.player == PlayerAction::Click ? 1 : 0);
    }
}

TEST_F(AdManagerTest, PlayingBeforeTheLoadHasFinishedStillAsksToShow) {
    manager->OnInit();
    manager->LoadRewardVideoAd(false, loaded.Callback(), "gem", 1);
    // The return value says only that an ad exists and was asked to show. The load is still
    // running, so the service refuses and the outcome arrives through the callback as false.
    EXPECT_TRUE(manager->PlayRewardVideoAd(earned.Callback()));
    EXPECT_EQ(Service().CountCalls(Kind::Show), 1);
    Settle();
    EXPECT_EQ(earned.values, Values{false}) << "the service could not show it yet";
    EXPECT_EQ(loaded.values, Values{true});
}

TEST_F(AdManagerTest, ASecondPlayShowsTheSameAdAgain) {
    LoadedAndReady();
    manager->PlayRewardVideoAd(earned.Callback());
    Settle();
    manager->PlayRewardVideoAd(earned.Callback());
    Settle();
    EXPECT_EQ(Service().Calls().back(), (Call{Kind::Show, 1}));
    EXPECT_EQ(Service().CountCalls(Kind::Show), 2);
    // The manager keeps an ad after it was played and does not reload it. The second show of ad 1
    // therefore ends in false; a caller has to load again to earn another reward.
    EXPECT_EQ(earned.values, (Values{true, false}));
}

TEST_F(AdManagerTest, LibraryTextsAreWrittenAsTheyAre) {
    manager->OnInit();
    // The reward name travels through the request and back in the verification. Both log lines
    // must show its braces and percent sign literally, so neither may treat it as a format.
    manager->LoadRewardVideoAd(false, nullptr, "{0}{}%s", 2);
    Settle();
    manager->PlayRewardVideoAd(nullptr);
    Settle();
    EXPECT_EQ(log.Info("尝试加载激励视频，奖励:{0}{}%s，数量:2"), 1);
    EXPECT_EQ(log.Containing("rewardAmount: 2 rewardName: {0}{}%s code: 0"), 1);
}

// ---- Callers' callbacks that throw.

TEST_F(AdManagerTest, AThrowingResultIsLoggedAndTheManagerGoesOn) {
    manager->OnInit();
    manager->LoadRewardVideoAd(
        false, [](bool) { throw std::runtime_error("caller broke"); }, "gem", 1);
    Settle();
    EXPECT_EQ(log.Exactly(engine::LogLevel::Error, "[Orvel::AD] 回调异常: caller broke"), 1);
    EXPECT_TRUE(manager->PlayRewardVideoAd(earned.Callback()));
    Settle();
    EXPECT_EQ(earned.values, Values{true});
}

TEST_F(AdManagerTest, AThrowingSuccessIsCalledOnceAndLogged) {
    LoadedAndReady();
    int calls = 0;
    manager->PlayRewardVideoAd([&](bool) {
        ++calls;
        // An int rather than a std::exception, so a handler for standard exceptions alone would
        // miss it.
        throw 42;
    });
    Settle();
    EXPECT_EQ(calls, 1) << "the close after the verification finds the callback emptied";
    EXPECT_EQ(log.Containing("回调异常"), 1);
    manager->PlayRewardVideoAd2([](bool) { throw std::runtime_error("again"); });
    // No frame has run since the second play, so its callback cannot have been reached by a later
    // delivery.
    EXPECT_EQ(log.Containing("回调异常"), 1) << "the ad is shown again, so no at-once call";
}

TEST_F(AdManagerTest, PlayRewardVideoAd2ContainsAThrowingCallback) {
    manager->OnInit();
    // Here the callback runs inside the call itself, so an exception that was not caught would
    // reach the caller directly.
    EXPECT_NO_THROW(manager->PlayRewardVideoAd2([](bool) { throw std::runtime_error("no ad"); }));
    EXPECT_EQ(log.Error("[Orvel::AD] 回调异常: no ad"), 1);
}

// ---- The deployment's values stay out of the log.

TEST_F(AdManagerTest, NoDeploymentValueReachesTheLog) {
    manager->OnInit();
    manager->InitTestSDK();
    manager->LoadRewardVideoAd(true, nullptr, "gem", 1);
    Settle();
    manager->PlayRewardVideoAd(nullptr);
    Settle();
    // Makes sure there is a log worth searching; with an empty one the loop below would pass
    // without proving anything.
    ASSERT_GT(log.Lines().size(), 10u);
    for (const std::string& secret : SecretValues::All())
        EXPECT_EQ(log.Containing(secret), 0) << secret;
}

// ---- The game leaves the manager alone.

TEST_F(AdManagerTest, TheGameNeitherInitialisesNorCallsIt) {
    // Removes the fixture's own manager object, so the search at the end can find only one the
    // game made. The manager pointer must not be used after this.
    engine::Engine::Instance().Reset();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Boot"));
    Frames(120);
    // Shows that the game really started; otherwise the absence of calls would mean nothing.
    ASSERT_NE(GameLocator::Instance(), nullptr);
    EXPECT_TRUE(Service().Calls().empty());
    EXPECT_EQ(engine::FindObjectOfType<AdManager>(true), nullptr);
}

}  // namespace
