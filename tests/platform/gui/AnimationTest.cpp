#include <memory>
#include <string>
#include <vector>

#include "GuiTest.h"
#include "platform/gui/Transition.h"

namespace {

// The stage moves on the transitions that play, found without a walk of the widget tree.
class AnimationTest : public guitest::GuiTest {
protected:
    // A fade of the child "box" of `owner` from 0 to 1 over one second.
    static gui::Transition& Fade(gui::Component& owner, const std::string& name = "fade") {
        auto t = std::make_unique<gui::Transition>(name);
        t->items.push_back({"box", gui::TweenProperty::Alpha, 0, 1, {0, 0}, {1, 0}});
        return owner.AddTransition(std::move(t));
    }
    static void StageFrames(int n) {
        for (int i = 0; i < n; ++i)
            gui::Stage::Instance().Update(1.0f / 60);
    }
};

// Where the component of a playing transition is, and whether the stage moves it on.
struct Placement {
    const char* name;
    bool onStage;    // inside a shown window
    bool disposed;   // the component was disposed after the transition started (it stops)
    float expected;  // the box's alpha after half a second of frames (not read when disposed)
};
void PrintTo(const Placement& p, std::ostream* out) {
    *out << p.name;
}

class AnimationPlacementTest : public AnimationTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(AnimationPlacementTest, OnlyTransitionsOnStageMoveOn) {
    const Placement& p = GetParam();
    gui::Component& content = ShowContent();
    auto loose = std::make_unique<gui::Component>();  // never on the stage
    gui::Component& parent = p.onStage ? content : *loose;
    auto& panel = Add<gui::Component>(parent, "panel", 0, 0, 100, 100);
    auto& box = Add<gui::Graph>(panel, "box", 0, 0, 10, 10);
    Fade(panel).Play();
    if (p.disposed) {
        // Disposing frees the panel and its box: what is left to see is that the stage's frames
        // run without touching them and that the transition left the playing list.
        panel.Dispose();
        StageFrames(30);
        EXPECT_EQ(gui::Transition::PlayingCount(), 0);
        return;
    }
    StageFrames(30);
    EXPECT_NEAR(box.Alpha(), p.expected, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Where, AnimationPlacementTest,
                         ::testing::Values(Placement{"OnStage", true, false, 0.5f},
                                           Placement{"OffStage", false, false, 0.0f},
                                           Placement{"Disposed", true, true, 0.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AnimationTest, EndedTransitionsLeaveTheListAndCallBackOnce) {
    gui::Component& content = ShowContent();
    auto& panel = Add<gui::Component>(content, "panel", 0, 0, 100, 100);
    auto& box = Add<gui::Graph>(panel, "box", 0, 0, 10, 10);
    int done = 0;
    gui::Transition& fade = Fade(panel);
    fade.Play([&] { ++done; });
    fade.Play([&] { ++done; });  // a restart is listed once and calls back once
    EXPECT_EQ(gui::Transition::PlayingCount(), 1);
    StageFrames(61);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(box.Alpha(), 1);
    EXPECT_EQ(gui::Transition::PlayingCount(), 0);
    StageFrames(60);
    EXPECT_EQ(done, 1);
    fade.Play();  // plays again after it left the list
    StageFrames(30);
    EXPECT_NEAR(box.Alpha(), 0.5f, 0.02f);
}

TEST_F(AnimationTest, ACompletionMayDestroyTransitionsOrStartOthers) {
    gui::Component& content = ShowContent();
    auto& first = Add<gui::Component>(content, "first", 0, 0, 100, 100);
    Add<gui::Graph>(first, "box", 0, 0, 10, 10);
    auto& second = Add<gui::Component>(content, "second", 0, 0, 100, 100);
    auto& secondBox = Add<gui::Graph>(second, "box", 0, 0, 10, 10);
    auto& doomed = Add<gui::Component>(content, "doomed", 0, 0, 100, 100);
    Add<gui::Graph>(doomed, "box", 0, 0, 10, 10);
    std::vector<std::string> order;
    gui::Transition& follow = Fade(second);
    // Both end in the same frame; the first, listed before the doomed one, takes it off the
    // stage (it is destroyed at the end of that frame) and starts the next animation.
    Fade(first).Play([&] {
        order.push_back("first");
        gui::Stage::Instance().Bury(content.RemoveChild(doomed));
        follow.Play([&] { order.push_back("second"); });
    });
    Fade(doomed).Play([&] { order.push_back("doomed"); });
    StageFrames(61);
    StageFrames(30);
    EXPECT_NEAR(secondBox.Alpha(), 0.5f, 0.02f);
    StageFrames(31);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(gui::Transition::PlayingCount(), 0);
}

// The children an item changes are found by name, also when a child of that name comes later.
TEST_F(AnimationTest, ATargetReplacedWhilePlayingIsFoundAgain) {
    gui::Component& content = ShowContent();
    auto& panel = Add<gui::Component>(content, "panel", 0, 0, 100, 100);
    auto& box = Add<gui::Graph>(panel, "box", 0, 0, 10, 10);
    Fade(panel).Play();
    StageFrames(15);
    gui::Stage::Instance().Bury(panel.RemoveChild(box));
    gui::Stage::Instance().FlushGraveyard();
    StageFrames(5);  // no child of that name: nothing to change, nothing breaks
    auto& replacement = Add<gui::Graph>(panel, "box", 0, 0, 10, 10);
    StageFrames(10);
    EXPECT_NEAR(replacement.Alpha(), 0.5f, 0.02f);
}

}  // namespace
