/*
 * Takes the simulated ad service through initialising, loading, showing and disposing on a clock
 * the tests move with Advance, and compares the texts a RecordingListener wrote down with the
 * expected order of events. The fixture keeps its own copy of the settings, and a change to it
 * takes effect when SetSimulation hands it to the service. The usual path is to initialise, create
 * an ad, load it, advance past the load delay, show it, then advance past the show delay and the
 * watch time. Two tests leave the fixture's service aside: one uses the process-wide instance
 * driven by engine frames, the other a new service that reads its settings from the data folder.
 */
#include <fstream>

#include "RecordingListener.h"
#include "platform/ads/AdService.h"
#include "platform/engine/Engine.h"
#include "support/storage/StorageTest.h"

namespace {

using ads::AdService;
using ads::PlayerAction;
using ads::SimulationSettings;
using Events = std::vector<std::string>;
using Kind = AdService::CallKind;

// Refuses every permission except phone state and returns two recognisable texts, so a test can
// tell that granted and refused answers both came through from this controller.
class AllowNothing : public ads::PrivacyController {
public:
    bool CanUseLocation() const override { return false; }
    std::optional<ads::GeoLocation> Location() const override { return std::nullopt; }
    bool CanUsePhoneState() const override { return true; }
    std::string DeviceImei() const override { return "imei"; }
    bool CanUseWifiState() const override { return false; }
    bool CanWriteExternalStorage() const override { return false; }
    std::optional<std::string> DeviceOaid() const override { return std::nullopt; }
    bool CanReadInstalledApps() const override { return false; }
    bool CanUseAndroidId() const override { return false; }
    std::optional<std::string> CustomUserDescription() const override { return "who"; }
};

// A free-standing service with instant initialisation and simple, round delays.
class AdServiceTest : public testsupport::StorageTest {
protected:
    // With these delays an ad is loaded 1 s after Load, is shown 0.5 s after Show and closes 10 s
    // later. Advance(11) after Show therefore covers a whole showing (10.5 s).
    void SetUp() override {
        StorageTest::SetUp();
        settings.initDelay = 0;
        settings.loadDelay = 1;
        settings.showDelay = 0.5;
        settings.watchTime = 10;
        service.SetSimulation(settings);
    }
    // Takes a plain function pointer, so the lambdas passed in cannot capture anything. It edits
    // the fixture's copy first, which keeps later readers such as LoadedAd in step with the
    // service.
    void Simulate(void (*change)(SimulationSettings&)) {
        change(settings);
        service.SetSimulation(settings);
    }
    // With the fixture's zero delay the service is ready when this returns; tests with another
    // initDelay must advance first.
    void Initialise() { service.Init(ads::AdConfig{}, std::make_shared<AllowNothing>()); }
    // One listener serves both roles, so its record shows load and show events in a single order.
    // The ad is not loaded yet.
    std::unique_ptr<ads::RewardVideoAd> NewAd(const char* reward = "gem", int count = 3) {
        auto ad = service.CreateRewardVideoAd(ads::AdRequest::Build(1012598, reward, count));
        ad->SetLoadListener(listener);
        ad->SetInteractionListener(listener);
        return ad;
    }
    // An ad that has loaded, with the listener's record emptied.
    std::unique_ptr<ads::RewardVideoAd> LoadedAd() {
        // Initialising again for each ad does no harm, which lets tests call this in a loop over
        // the same service.
        Initialise();
        auto ad = NewAd();
        ad->Load();
        service.Advance(settings.loadDelay);
        listener->Clear();
        return ad;
    }

    SimulationSettings settings;
    AdService service;
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
    testsupport::LogCapture log;
};

TEST_F(AdServiceTest, InitialisationFollowsTheDelay) {
    struct Case {
        double delay;
        bool atOnce;
        bool afterDelay;
    };
    for (const Case c : {Case{0, true, true}, Case{1.5, false, true}, Case{-1, false, false}}) {
        SCOPED_TRACE(c.delay);
        // Without the reset, the service initialised by the first case would still be ready in the
        // next one.
        service.Reset();
        settings.initDelay = c.delay;
        service.SetSimulation(settings);
        Initialise();
        EXPECT_EQ(service.IsInitialized(), c.atOnce);
        service.Advance(1.4);
        EXPECT_EQ(service.IsInitialized(), c.atOnce);
        service.Advance(0.1);
        EXPECT_EQ(service.IsInitialized(), c.afterDelay);
        // The huge step separates "never" from "late": the case with delay -1 must stay
        // uninitialised even now.
        service.Advance(1e6);
        EXPECT_EQ(service.IsInitialized(), c.afterDelay);
    }
}

// The second Init arrives 1 s into a 2 s delay. The service is ready at 2 s, not at 3 s, so the
// wait was not restarted, yet both calls are counted and the later config replaces the first.
TEST_F(AdServiceTest, InitialisingAgainKeepsThePendingDelayAndTheNewerConfig) {
    Simulate([](SimulationSettings& s) { s.initDelay = 2; });
    service.Init(ads::AdConfig{.mediaId = 1}, nullptr);
    service.Advance(1);
    service.Init(ads::AdConfig{.mediaId = 2}, std::make_shared<AllowNothing>());
    service.Advance(1);
    EXPECT_TRUE(service.IsInitialized());
    EXPECT_EQ(service.CountCalls(Kind::Init), 2);
    EXPECT_EQ(service.LastConfig()->mediaId, 2);
}

TEST_F(AdServiceTest, InitialisationAsksThePrivacyQuestions) {
    Initialise();
    const ads::PrivacyAnswers answers = *service.LastPrivacyAnswers();
    EXPECT_TRUE(answers.canUsePhoneState);
    EXPECT_EQ(answers.deviceImei, "imei");
    EXPECT_EQ(answers.customUserDescription, "who");
    EXPECT_FALSE(answers.canUseLocation);
}

// Nothing may arrive at 0.99 s. At 1 s both events come in the same Advance, "loaded" before
// "cached".
TEST_F(AdServiceTest, LoadReportsLoadedThenCachedAfterTheLoadDelay) {
    Initialise();
    auto ad = NewAd();
    ad->Load();
    service.Advance(0.99);
    EXPECT_TRUE(listener->Events().empty());
    service.Advance(0.01);
    EXPECT_EQ(listener->Events(), (Events{"loaded", "cached"}));
    // An ad loads once.
    ad->Load();
    service.Advance(5);
    EXPECT_EQ(listener->Events().size(), 2u);
}

TEST_F(AdServiceTest, LoadErrorCarriesTheCodeAndTheMessageOrNone) {
    Initialise();
    const std::pair<std::optional<std::string>, std::string> cases[] = {{"no fill", "error 40001 no fill"},
                                                                        {std::nullopt, "error 40001 <none>"}};
    for (auto& [message, expected] : cases) {
        SCOPED_TRACE(expected);
        settings.loadSucceeds = false;
        settings.loadErrorMessage = message;
        service.SetSimulation(settings);
        listener->Clear();
        // Each case needs a new ad, because one ad loads only once.
        auto ad = NewAd();
        ad->Load();
        service.Advance(1);
        EXPECT_EQ(listener->Events(), (Events{expected}));
    }
}

// Advance(0) moves no time but delivers what is already due, so this failure does not wait for the
// load delay of 1 s.
TEST_F(AdServiceTest, LoadBeforeInitialisationFails) {
    auto ad = NewAd();
    ad->Load();
    service.Advance(0);
    EXPECT_EQ(listener->Events(), (Events{"error -1 the service is not initialised"}));
}

// What the simulated player does decides the events after "shown".
TEST_F(AdServiceTest, ShowFollowsThePlayer) {
    // Only a video watched to its end, with or without a click, brings "complete" and a reward
    // check. A video error ends the sequence without "closed". The verify text lists verified,
    // amount, name, code and message; the message is empty here, hence the space at its end.
    const std::pair<PlayerAction, Events> cases[] = {
        {PlayerAction::Watch, {"shown", "complete", "verify true 3 gem 0 ", "closed"}},
        {PlayerAction::CloseEarly, {"shown", "closed"}},
        {PlayerAction::Skip, {"shown", "skipped", "closed"}},
        {PlayerAction::Click, {"shown", "clicked", "complete", "verify true 3 gem 0 ", "closed"}},
        {PlayerAction::VideoError, {"shown", "videoError"}},
    };
    for (auto& [player, expected] : cases) {
        SCOPED_TRACE(expected.size());
        settings.player = player;
        service.SetSimulation(settings);
        auto ad = LoadedAd();
        ad->Show();
        service.Advance(0.49);
        EXPECT_TRUE(listener->Events().empty());
        service.Advance(0.01);
        EXPECT_EQ(listener->Events(), (Events{"shown"}));
        // The rest of the sequence falls within the watch time of 10 s that follows "shown".
        service.Advance(10);
        EXPECT_EQ(listener->Events(), expected);
    }
}

// The verify event still arrives when the reward is refused. It is third, after "shown" and
// "complete", and now carries code 1 and a message.
TEST_F(AdServiceTest, UnverifiedRewardCarriesAFailureCode) {
    Simulate([](SimulationSettings& s) { s.rewardVerified = false; });
    auto ad = LoadedAd();
    ad->Show();
    service.Advance(11);
    EXPECT_EQ(listener->Events()[2], "verify false 3 gem 1 reward not verified");
}

// Covers two ads that cannot be shown: one that was never loaded, and one that has already been
// shown. An ad is good for one showing, so the second Show yields a video error and nothing else.
TEST_F(AdServiceTest, AdThatCannotBeShownReportsAVideoError) {
    Initialise();
    auto notLoaded = NewAd();
    notLoaded->Show();
    service.Advance(0.5);
    EXPECT_EQ(listener->Events(), (Events{"videoError"}));

    auto shown = LoadedAd();
    shown->Show();
    service.Advance(11);
    listener->Clear();
    shown->Show();
    service.Advance(11);
    EXPECT_EQ(listener->Events(), (Events{"videoError"}));
}

// The listener is looked up at delivery, not when Show is called. The replacement therefore gets
// all four events (shown, complete, verify, closed) although it was set after Show.
TEST_F(AdServiceTest, EventsReachTheListenerSetWhenTheyAreDelivered) {
    auto ad = LoadedAd();
    ad->Show();
    auto later = std::make_shared<RecordingListener>();
    ad->SetInteractionListener(later);
    service.Advance(11);
    EXPECT_TRUE(listener->Events().empty());
    EXPECT_EQ(later->Events().size(), 4u);
}

// A second Dispose does nothing and is not counted. After it IsDisposed can still be asked, while
// Show, Load and SetLoadListener throw.
TEST_F(AdServiceTest, DisposingDropsPendingEventsAndForbidsFurtherUse) {
    auto ad = LoadedAd();
    ad->Show();
    ad->Dispose();
    ad->Dispose();
    service.Advance(11);
    EXPECT_TRUE(listener->Events().empty());
    EXPECT_TRUE(ad->IsDisposed());
    EXPECT_THROW(ad->Show(), ads::AdError);
    EXPECT_THROW(ad->Load(), ads::AdError);
    EXPECT_THROW(ad->SetLoadListener(listener), ads::AdError);
    EXPECT_EQ(service.CountCalls(Kind::Dispose), 1);
}

// Ids count from 1 in order of creation, so the recorded call names the first ad; the second stays
// alive.
TEST_F(AdServiceTest, DestroyingAnAdDisposesOfIt) {
    Initialise();
    auto first = NewAd();
    auto second = NewAd();
    EXPECT_EQ(service.LiveAdCount(), 2);
    first.reset();
    EXPECT_EQ(service.LiveAdCount(), 1);
    EXPECT_EQ(service.Calls().back(), (AdService::Call{Kind::Dispose, 1}));
}

// The override throws instead of recording, so "shown" is missing from the record. The exception
// is logged once and the remaining three events are still delivered.
TEST_F(AdServiceTest, AListenerThatThrowsIsLoggedAndTheServiceGoesOn) {
    class Throwing : public RecordingListener {
        void OnAdShow(const ads::AdInfo&) override { throw std::runtime_error("listener broke"); }
    };
    auto throwing = std::make_shared<Throwing>();
    auto ad = LoadedAd();
    ad->SetInteractionListener(throwing);
    ad->Show();
    service.Advance(11);
    EXPECT_EQ(log.Count("listener broke"), 1);
    EXPECT_EQ(throwing->Events().size(), 3u);
}

// Show is called from inside the "loaded" callback, while Advance is still delivering. With no
// show delay "shown" falls due at once, but it comes after "cached" and within the same
// Advance(1).
TEST_F(AdServiceTest, ListenersMayCallTheServiceAgain) {
    class ShowsWhenLoaded : public RecordingListener {
    public:
        ads::RewardVideoAd* ad = nullptr;
        void OnRewardVideoAdLoad(const ads::AdInfo& info) override {
            RecordingListener::OnRewardVideoAdLoad(info);
            ad->Show();
        }
    };
    Simulate([](SimulationSettings& s) { s.showDelay = 0; });
    Initialise();
    auto showing = std::make_shared<ShowsWhenLoaded>();
    auto ad = service.CreateRewardVideoAd(ads::AdRequest::Build(1, "gem", 1));
    // The listener does not own the ad, so this pointer must be set before Load and the ad must
    // outlive the deliveries.
    showing->ad = ad.get();
    ad->SetLoadListener(showing);
    ad->SetInteractionListener(showing);
    ad->Load();
    service.Advance(1);
    EXPECT_EQ(showing->Events(), (Events{"loaded", "cached", "shown"}));
}

// Zero and negative space ids are refused, while an empty reward name and a count of 0 are
// accepted.
TEST_F(AdServiceTest, RequestsNeedAPositiveSpace) {
    EXPECT_THROW(ads::AdRequest::Build(0, "gem", 1), ads::AdError);
    EXPECT_THROW(ads::AdRequest::Build(-5, "gem", 1), ads::AdError);
    EXPECT_EQ(ads::AdRequest::Build(7, "", 0).spaceId, 7);
}

// Reset also disposes of ads that the caller still holds and drops their pending events, here the
// "shown" that was waiting. The held object remains usable for IsDisposed.
TEST_F(AdServiceTest, ResetForgetsEverything) {
    auto ad = LoadedAd();
    ad->Show();
    service.RequestPermissionIfNecessary();
    service.Reset();
    EXPECT_FALSE(service.IsInitialized());
    EXPECT_TRUE(service.Calls().empty());
    EXPECT_TRUE(service.CreatedAds().empty());
    EXPECT_EQ(service.Now(), 0);
    EXPECT_TRUE(ad->IsDisposed());
    service.Advance(100);
    EXPECT_TRUE(listener->Events().empty());
    EXPECT_EQ(NewAd()->Info().id, 1) << "ids start again";
}

// Nobody calls Advance here: the frames move the shared service's clock. Fifty frames fall short
// of the load delay of 1 s, and seventy go past it.
TEST_F(AdServiceTest, TheProcessServiceFollowsTheFrameLoop) {
    AdService& shared = AdService::Instance();
    shared.SetSimulation(settings);
    shared.Init(ads::AdConfig{}, nullptr);
    auto ad = shared.CreateRewardVideoAd(ads::AdRequest::Build(1, "gem", 1));
    ad->SetLoadListener(listener);
    ad->Load();
    Frames(50);
    EXPECT_TRUE(listener->Events().empty());
    Frames(20);
    EXPECT_EQ(listener->Events(), (Events{"loaded", "cached"}));
    ad.reset();
    // Resetting the engine resets the process's service with it.
    engine::Engine::Instance().Reset();
    EXPECT_FALSE(shared.IsInitialized());
    EXPECT_TRUE(shared.Calls().empty());
}

// The file must exist before the service needs its settings, and SetSimulation is not called,
// since chosen settings would take its place. Keys left out keep their defaults, which is why the
// code is still 40001.
TEST_F(AdServiceTest, SettingsComeFromTheDataFolderUnlessChosen) {
    std::ofstream(dataDir->Path() / SimulationSettings::FileName)
        << R"({"initDelay": 0, "loadDelay": 0, "loadResult": "error", "loadErrorMessage": "from the file"})";
    AdService fresh;
    fresh.Init(ads::AdConfig{}, nullptr);
    EXPECT_TRUE(fresh.IsInitialized());
    auto ad = fresh.CreateRewardVideoAd(ads::AdRequest::Build(1, "gem", 1));
    ad->SetLoadListener(listener);
    ad->Load();
    fresh.Advance(0);
    EXPECT_EQ(listener->Events(), (Events{"error 40001 from the file"}));
}

}  // namespace
