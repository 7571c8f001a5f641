/*
 * Checks on which thread ad events arrive, and in what order, for delivery on the main thread and
 * on a background thread. Each test picks the thread with Use, runs the ad, and reads the events
 * and thread ids from the RecordingListener. With background delivery Advance may return before
 * the listener has been called, so WaitUntilDelivered must come before the record is read.
 */
#include "RecordingListener.h"
#include "platform/ads/AdService.h"
#include "support/TestSupport.h"

namespace {

using Events = std::vector<std::string>;

class AdServiceThreadTest : public ::testing::Test {
protected:
    void Use(ads::DeliveryThread thread) {
        ads::SimulationSettings settings;
        settings.initDelay = 0;
        settings.loadDelay = 1;
        settings.showDelay = 0;
        settings.watchTime = 1;
        settings.deliveryThread = thread;
        service.SetSimulation(settings);
        service.Init(ads::AdConfig{}, nullptr);
    }
    // The first wait makes sure the load events have been delivered before Show is called; the
    // second makes the record complete for the caller.
    void LoadAndShow() {
        ad->SetLoadListener(listener);
        ad->SetInteractionListener(listener);
        ad->Load();
        service.Advance(1);
        service.WaitUntilDelivered();
        ad->Show();
        service.Advance(1);
        service.WaitUntilDelivered();
    }

    ads::AdService service;
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
    // Declared after the service because it is created from it, and so also destroyed before it.
    // The ad exists before Use initialises the service, which is allowed as long as Load comes
    // later.
    std::unique_ptr<ads::RewardVideoAd> ad = service.CreateRewardVideoAd(ads::AdRequest::Build(1, "gem", 2));
};

TEST_F(AdServiceThreadTest, MainDeliveryRunsOnTheAdvancingThread) {
    Use(ads::DeliveryThread::Main);
    LoadAndShow();
    EXPECT_EQ(listener->Events().size(), 6u);
    EXPECT_EQ(listener->Threads(), (std::set<std::thread::id>{std::this_thread::get_id()}));
}

// A single thread id in the set shows that all six events came from the same thread, and it must
// differ from the test's own.
TEST_F(AdServiceThreadTest, BackgroundDeliveryRunsInOrderOnOneOtherThread) {
    Use(ads::DeliveryThread::Background);
    LoadAndShow();
    EXPECT_EQ(listener->Events(),
              (Events{"loaded", "cached", "shown", "complete", "verify true 2 gem 0 ", "closed"}));
    const auto threads = listener->Threads();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

// There is no wait between Advance and the reset, so the dispose can meet the delivery at any
// point. Both outcomes are accepted, but "loaded" without "cached" is not.
TEST_F(AdServiceThreadTest, DisposingWhileTheBackgroundThreadDeliversIsSafe) {
    Use(ads::DeliveryThread::Background);
    ad->SetLoadListener(listener);
    ad->Load();
    service.Advance(1);
    ad.reset();
    service.WaitUntilDelivered();
    // The load event was either delivered as it started before the dispose, or dropped.
    const auto events = listener->Events();
    EXPECT_TRUE(events.empty() || events == (Events{"loaded", "cached"}));
}

}  // namespace
