#include <functional>

#include "AdTestSupport.h"

namespace {

using adtest::AdManagerFixture;

// What a caller keeps on the main thread: changes that arrive on other threads wait here until
// the main loop applies them.
class MainThreadInbox {
public:
    void Post(std::function<void()> change) {
        std::lock_guard lock(mutex);
        pending.push_back(std::move(change));
    }
    // On the main thread, once per frame.
    void ApplyAll() {
        std::vector<std::function<void()>> ready;
        {
            std::lock_guard lock(mutex);
            ready.swap(pending);
        }
        for (auto& change : ready)
            change();
    }

private:
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
};

// A caller's game state: touched only on the main thread.
struct GameState {
    bool adReady = false;
    int coins = 0;
};

class AdManagerThreadTest : public AdManagerFixture {
protected:
    void SetUp() override {
        AdManagerFixture::SetUp();
        Simulate([](ads::SimulationSettings& s) { s.deliveryThread = ads::DeliveryThread::Background; });
        manager->OnInit();
    }
    // Frames of the main loop; the inbox is applied after each, as a caller would.
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            Frames(1);
            inbox.ApplyAll();
        }
        Service().WaitUntilDelivered();
        inbox.ApplyAll();
    }

    MainThreadInbox inbox;
    GameState state;
    std::atomic<std::int32_t> resultThread{0};
    std::atomic<std::int32_t> successThread{0};
};

TEST_F(AdManagerThreadTest, ResultsArriveOnTheDeliveryThreadAndTheCallerMovesThemToTheMainThread) {
    manager->LoadRewardVideoAd(
        false,
        [this](bool ok) {
            resultThread = AdEnvironment::CurrentThreadId();
            inbox.Post([this, ok] { state.adReady = ok; });
        },
        "coins", 10);
    RunFrames(40);
    EXPECT_TRUE(state.adReady);
    EXPECT_NE(resultThread.load(), 0);
    EXPECT_NE(resultThread.load(), AdManager::MainThreadId());
    EXPECT_EQ(log.Info("RewardVideoAd素材 Load 完毕! ad != null: True Thread On MainThread: False"), 1);

    ASSERT_TRUE(manager->PlayRewardVideoAd([this](bool earned) {
        successThread = AdEnvironment::CurrentThreadId();
        inbox.Post([this, earned] { state.coins += earned ? 10 : 0; });
    }));
    RunFrames(90);
    EXPECT_EQ(state.coins, 10);
    EXPECT_EQ(successThread.load(), resultThread.load());
}

TEST_F(AdManagerThreadTest, ReplacingAnAdWhileTheDeliveryThreadWorksIsSafe) {
    int loads = 0;
    for (int i = 0; i < 20; ++i) {
        manager->LoadRewardVideoAd(i % 2 == 0,
                                   [this](bool ok) { inbox.Post([this, ok] { state.coins += ok; }); });
        Frames(i);
        inbox.ApplyAll();
        ++loads;
    }
    RunFrames(60);
    EXPECT_EQ(Service().LiveAdCount(), 1);
    EXPECT_GE(state.coins, 1);
    EXPECT_LE(state.coins, loads);
}

}  // namespace
