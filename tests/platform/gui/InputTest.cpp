/*
 * Drives the stage with touches and checks which widgets hear them: clicks and bubbling, window
 * order, drag and drop, lists and sliders. Most tests call the stage's pointer methods directly,
 * while the last one feeds SDL events in to cover the translation to those touches. Positions are
 * global and equal design pixels, because the fixture maps the stage 1:1. DragTest adds a source
 * and two nested drop targets on top of the common fixture.
 */
#include <SDL.h>

#include <any>
#include <string>
#include <vector>

#include "GuiTest.h"
#include "platform/gui/DragDrop.h"

using gui::Vec2;

namespace {

class InputTest : public guitest::GuiTest {};

TEST_F(InputTest, ClickReachesTheButtonThroughItsChildrenAndBubbles) {
    gui::Component& content = ShowContent();
    auto& button = Add<gui::Button>(content, "button", 100, 100, 200, 80);
    // Covers the whole button, so the tap lands on this child and the click has to travel up to
    // the button.
    Add<gui::Graph>(button, "bg", 0, 0, 200, 80);
    std::vector<std::string> order;
    button.onClick.Add([&](gui::EventContext& e) {
        order.push_back("button");
        EXPECT_EQ(e.sender, &button);
    });
    content.onClick.Add([&] { order.push_back("content"); });
    Tap({150, 130});
    EXPECT_EQ(order, (std::vector<std::string>{"button", "content"}));
}

TEST_F(InputTest, NoClickWhenReleasedElsewhereOrDisabled) {
    gui::Component& content = ShowContent();
    auto& button = Add<gui::Button>(content, "button", 100, 100, 200, 80);
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    gui::Stage::Instance().PointerDown({150, 130});
    EXPECT_TRUE(button.Pressed());
    // Far outside the button: the release must clear the pressed state yet raise no click.
    gui::Stage::Instance().PointerUp({600, 900});
    EXPECT_FALSE(button.Pressed());
    EXPECT_EQ(clicks, 0);
    button.SetEnabled(false);
    Tap({150, 130});
    EXPECT_EQ(clicks, 0);
    // Enabling again shows that the disabled tap left nothing behind that blocks later clicks.
    button.SetEnabled(true);
    Tap({150, 130});
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, TopWindowTakesTheTouchAndStopPropagationEndsTheBubbling) {
    gui::Component& below = ShowContent(0);
    gui::Component& above = ShowContent(5);
    auto& low = Add<gui::Graph>(below, "low", 0, 0, 750, 1334);
    auto& high = Add<gui::Graph>(above, "high", 0, 0, 100, 100);
    int lowHits = 0, highHits = 0, bubbled = 0;
    low.onTouchBegin.Add([&] { ++lowHits; });
    high.onTouchBegin.Add([&](gui::EventContext& e) {
        ++highHits;
        e.StopPropagation();
    });
    above.onTouchBegin.Add([&] { ++bubbled; });
    // This tap hits `high`, which stops the event before it reaches `above`. The next one misses
    // `high`, and as the upper window's content is not opaque, the touch falls through to `low`.
    Tap({50, 50});
    Tap({400, 400});
    EXPECT_EQ(highHits, 1);
    EXPECT_EQ(bubbled, 0);
    EXPECT_EQ(lowHits, 1);
}

TEST_F(InputTest, WindowsStackBySortingOrderThenByShowing) {
    ShowContent(10);
    ShowContent(0);
    ShowContent(10);
    auto windows = gui::Stage::Instance().Windows();
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0]->SortingOrder(), 0);
    // The local list keeps the old order, so windows[0] still names the same window after the
    // stage has sorted it to the top.
    windows[0]->SetSortingOrder(99999);
    EXPECT_EQ(gui::Stage::Instance().Windows().back(), windows[0]);
}

// Two drop targets, one inside the other, and a source cell.
class DragTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        gui::Component& content = ShowContent();
        source = &Add<gui::Component>(content, "source", 0, 0, 100, 100);
        outer = &Add<gui::Component>(content, "outer", 300, 300, 300, 300);
        inner = &Add<gui::Component>(*outer, "inner", 50, 50, 100, 100);
        icon = &Add<gui::Loader>(*inner, "icon", 10, 10, 80, 80);
        // The drag begins within the press itself and carries that touch's id, so the moves and
        // the release of the same touch drive it.
        source->onTouchBegin.Add([](gui::EventContext& e) {
            gui::DragDropManager::Instance().StartDrag(nullptr, nullptr, std::string("payload"), e.touchId);
        });
        outer->onDrop.Add(
            [this](gui::EventContext& e) { drops.push_back("outer:" + std::any_cast<std::string>(e.data)); });
        // Both targets record their own name, so a drop delivered to the wrong one, or to both,
        // shows in `drops`.
        inner->onDrop.Add(
            [this](gui::EventContext& e) { drops.push_back("inner:" + std::any_cast<std::string>(e.data)); });
        source->onClick.Add([this] { ++sourceClicks; });
    }
    // Moves through the midpoint before the target, as a real drag would; from (50, 50) to (400,
    // 400) it passes (225, 225).
    void Drag(Vec2 from, Vec2 to) {
        gui::Stage& stage = gui::Stage::Instance();
        stage.PointerDown(from);
        stage.PointerMove((from + to) * 0.5f);
        stage.PointerMove(to);
        stage.PointerUp(to);
    }
    // Plain pointers into the widget tree. The stage owns the widgets, so these are valid until
    // TearDown clears it.
    gui::Component *source = nullptr, *outer = nullptr, *inner = nullptr;
    gui::Loader* icon = nullptr;
    std::vector<std::string> drops;
    int sourceClicks = 0;
};

TEST_F(DragTest, DropGoesToTheInnermostTargetUnderTheReleasePoint) {
    // The inner target spans 350 to 450 on both axes and its icon 360 to 440. The icon has no drop
    // listener, so the drop goes to its parent, and it must not continue to `outer`.
    Drag({50, 50}, {400, 400});  // over the icon inside `inner`
    EXPECT_EQ(drops, (std::vector<std::string>{"inner:payload"}));
    EXPECT_FALSE(gui::DragDropManager::Instance().IsDragging());
    // Inside `outer`, which starts at 300, but short of `inner` at 350.
    Drag({50, 50}, {320, 320});  // over `outer` only
    EXPECT_EQ(drops.back(), "outer:payload");
    EXPECT_EQ(sourceClicks, 0) << "a drag is not a click";
}

TEST_F(DragTest, DropOutsideEveryTargetReachesNoneAndTheAgentFollowsTheTouch) {
    gui::Stage& stage = gui::Stage::Instance();
    auto& agent = gui::DragDropManager::Instance().DragAgent();
    agent.SetSize(80, 80);
    stage.PointerDown({50, 50});
    ASSERT_TRUE(gui::DragDropManager::Instance().IsDragging());
    stage.PointerMove({700, 1200});
    // The agent's corner is half its size back from the touch: 700 - 40 = 660 and 1200 - 40 =
    // 1160.
    EXPECT_EQ(agent.Position(), Vec2(660, 1160)) << "centred under the touch";
    // A second drag while one is in progress does not start.
    gui::DragDropManager::Instance().StartDrag(nullptr, nullptr, std::string("other"));
    stage.PointerUp({700, 1200});
    EXPECT_TRUE(drops.empty());
    // A fresh drag still works after a drop that reached nothing, and it delivers its own payload
    // rather than the refused "other".
    Drag({50, 50}, {400, 400});
    EXPECT_EQ(drops, (std::vector<std::string>{"inner:payload"}));
}

TEST_F(InputTest, ListMakesItemsRendersThemAndReportsTheClickedItem) {
    gui::Component& content = ShowContent();
    auto& list = Add<gui::List>(content, "list", 10, 20, 400, 400);
    list.columns = 3;
    list.columnGap = 10;
    list.lineGap = 5;
    list.itemFactory = [] {
        auto item = std::make_unique<gui::Component>();
        item->SetSize(100, 50);
        return item;
    };
    std::vector<int> rendered;
    list.itemRenderer = [&](int i, gui::Widget& w) {
        rendered.push_back(i);
        // Storing the index on the widget lets the click handler below tell which item was hit.
        w.data = i;
    };
    list.SetNumItems(5);
    EXPECT_EQ(list.NumItems(), 5);
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2, 3, 4}));
    // Index 4 in three columns is row 1, column 1: x = 1 * (100 + 10) = 110 and y = 1 * (50 + 5) =
    // 55.
    EXPECT_EQ(list.GetChildAt(4)->Position(), Vec2(110, 55)) << "row 1, column 1";
    int clicked = -1;
    list.onClickItem.Add([&](gui::EventContext& e) {
        // The event carries a gui::Widget pointer, and that widget's data holds an int.
        // std::any_cast needs these exact types and throws on a mismatch.
        clicked = std::any_cast<int>(std::any_cast<gui::Widget*>(e.data)->data);
    });
    // Taps the item's middle, converted to global so that the list's own position is included.
    Tap(list.GetChildAt(4)->LocalToGlobal({50, 25}));
    EXPECT_EQ(clicked, 4);
    rendered.clear();
    // Shrinking renders the two remaining items again, once each; the Update shows that no further
    // rendering follows.
    list.SetNumItems(2);
    gui::Stage::Instance().Update(0);
    EXPECT_EQ(list.NumItems(), 2);
    EXPECT_EQ(rendered, (std::vector<int>{0, 1}));
}

TEST_F(InputTest, SliderFollowsThePointerAlongItsTrackAndReportsChanges) {
    gui::Component& content = ShowContent();
    auto& slider = Add<gui::Slider>(content, "slider", 100, 100, 440, 80);
    Add<gui::Graph>(slider, "track", 20, 30, 400, 20);
    Add<gui::Graph>(slider, "bar", 20, 30, 400, 20);
    Add<gui::Graph>(slider, "grip", 0, 20, 40, 40);
    // Called once the track, bar and grip exist under their names, since the slider works with
    // these children.
    slider.ConstructFromResource();
    slider.SetMax(1);
    slider.SetValue(1);
    std::vector<float> changes;
    slider.onChanged.Add([&] { changes.push_back(slider.Value()); });
    slider.SetValue(0.8f);
    EXPECT_TRUE(changes.empty()) << "a value set in code raises nothing";
    gui::Stage& stage = gui::Stage::Instance();
    // The track starts at 100 + 20 = 120 globally, so x = 220 is 100 of its 400 pixels, or 0.25.
    // The press alone moves the value, without any drag.
    stage.PointerDown({100 + 20 + 100, 140});  // a quarter of the track
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes[0], 0.25f);
    EXPECT_FLOAT_EQ(slider.GetChild("bar")->Width(), 100);
    // The grip is centred on the end of the bar: 20 + 100 less half its width of 40.
    EXPECT_FLOAT_EQ(slider.GetChild("grip")->X(), 20 + 100 - 20);
    // The pointer has left the slider both sideways and downwards, but the held slider keeps
    // following it and the value stops at the maximum.
    stage.PointerMove({100 + 20 + 400 + 50, 300});  // beyond the end
    stage.PointerUp({100 + 20 + 400 + 50, 300});
    EXPECT_FLOAT_EQ(slider.Value(), 1);
}

}  // namespace

namespace {

// Builds a left button event in window pixels. `which` names the device; passing SDL_TOUCH_MOUSEID
// marks the event as one SDL made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // Press and release share one finger id, so they count as the same touch.
    e.tfinger.fingerId = 3;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST_F(InputTest, SdlMouseAndFingerEventsReachTheWidgets) {
    gui::Component& content = ShowContent();
    auto& button = Add<gui::Button>(content, "button", 0, 0, 375, 667);
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    gui::Stage& stage = gui::Stage::Instance();
    EXPECT_TRUE(stage.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100)));
    // Released 10 pixels from the press but still on the button, so it is a click.
    EXPECT_TRUE(stage.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 110, 100)));
    EXPECT_EQ(clicks, 1);
    // Mouse events that SDL makes from touches are left to the finger events.
    EXPECT_FALSE(stage.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(stage.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 100, 100, SDL_TOUCH_MOUSEID)));
    EXPECT_EQ(clicks, 1);
    // Finger positions are fractions of the output (750 x 1334 with nothing open).
    stage.HandleSdlEvent(Finger(SDL_FINGERDOWN, 0.1f, 0.1f));
    // 0.1 of the output is (75, 133.4), inside the 375 x 667 button; 0.9 below is (675, 1200.6),
    // outside it.
    stage.HandleSdlEvent(Finger(SDL_FINGERUP, 0.1f, 0.1f));
    EXPECT_EQ(clicks, 2);
    stage.HandleSdlEvent(Finger(SDL_FINGERDOWN, 0.9f, 0.9f));
    stage.HandleSdlEvent(Finger(SDL_FINGERUP, 0.9f, 0.9f));
    EXPECT_EQ(clicks, 2) << "outside the button";
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    // False tells the caller that the stage did not take the event.
    EXPECT_FALSE(stage.HandleSdlEvent(other));
}

}  // namespace
