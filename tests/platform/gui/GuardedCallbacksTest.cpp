/*
 * Checks that exceptions thrown by gui callbacks stop at the gui: they are logged at the Exception
 * level and the work around them carries on. One test throws from a click listener during a tap,
 * the other from a transition's completion callback during Advance. Both capture the log just
 * before the failing call, so the counts cover that call alone.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "GuiTest.h"
#include "platform/gui/Transition.h"

namespace {

class GuardedCallbacksTest : public guitest::GuiTest {};

// A click handler that throws must not take the frame (and the game) down with it.
TEST_F(GuardedCallbacksTest, AFailingListenerIsLoggedAndTheOtherListenersStillHearTheClick) {
    gui::Component& content = ShowContent();
    auto& button = Add<gui::Button>(content, "button", 100, 100, 200, 80);
    std::vector<std::string> heard;
    button.onClick.Add([&] {
        heard.push_back("first");
        throw std::runtime_error("handler broke");
    });
    button.onClick.Add([&] { heard.push_back("second"); });
    content.onClick.Add([&] { heard.push_back("content"); });
    testsupport::LogCapture log;
    EXPECT_NO_THROW(Tap({150, 130}));
    // The failure skips neither the next listener on the same button nor the bubbling to the
    // parent.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "content"}));
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 1);
    EXPECT_TRUE(log.Contains("gui: an event listener failed: handler broke"));
}

TEST_F(GuardedCallbacksTest, AFailingCompletionCallbackIsLoggedAndTheTransitionStillEnds) {
    gui::Transition transition("fade");
    transition.items.push_back({"child", gui::TweenProperty::Alpha, 0, 0.5f, {0, 0}, {1, 0}});
    int completions = 0;
    transition.Play([&] {
        ++completions;
        throw std::runtime_error("completion broke");
    });
    testsupport::LogCapture log;
    // One step of 1 passes the end of the only item at 0.5, so completion fires inside this call.
    EXPECT_NO_THROW(transition.Advance(1));
    EXPECT_FALSE(transition.IsPlaying());
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 1);
    EXPECT_TRUE(log.Contains("gui: a transition's completion callback failed: completion broke"));
    // Advancing a transition that has already ended must not fire the callback again.
    transition.Advance(1);
    EXPECT_EQ(completions, 1) << "the callback runs once";
    transition.Play([&] { ++completions; });
    transition.Advance(1);
    EXPECT_EQ(completions, 2) << "the transition plays again";
}

}  // namespace
