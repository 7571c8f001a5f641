#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Application.h"

namespace {

class ApplicationFocusTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::Reset(); }
    void TearDown() override { engine::Application::Reset(); }
    std::vector<int> told;
};

// A focus subscription tells its listener until it goes, and only its own listener goes.
TEST_F(ApplicationFocusTest, ASubscriptionListensUntilItGoes) {
    const int kept = engine::Application::AddFocusListener([this](bool) { told.push_back(0); });
    {
        engine::Subscription first = engine::Application::SubscribeFocus([this](bool) { told.push_back(1); });
        engine::Subscription second =
            engine::Application::SubscribeFocus([this](bool) { told.push_back(2); });
        engine::Application::FocusChanged(false);
        EXPECT_EQ(told, (std::vector<int>{0, 1, 2}));
        told.clear();
        first.Reset();
        engine::Application::FocusChanged(true);
        EXPECT_EQ(told, (std::vector<int>{0, 2}));
    }
    told.clear();
    engine::Application::FocusChanged(false);
    EXPECT_EQ(told, (std::vector<int>{0}));
    engine::Application::RemoveFocusListener(kept);
}

// A subscription kept past the start of a new run removes nothing of that run.
TEST_F(ApplicationFocusTest, ASubscriptionFromBeforeAResetLeavesTheNewListenersAlone) {
    engine::Subscription old = engine::Application::SubscribeFocus([this](bool) { told.push_back(1); });
    engine::Application::Reset();
    engine::Subscription current = engine::Application::SubscribeFocus([this](bool) { told.push_back(2); });
    old.Reset();
    engine::Application::FocusChanged(false);
    EXPECT_EQ(told, (std::vector<int>{2}));
}

}  // namespace
