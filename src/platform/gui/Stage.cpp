#include "platform/gui/Stage.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/Time.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/TextField.h"
#include "platform/render/Renderer.h"

namespace gui {
namespace {

// The design mapping: 100 layout units per world unit, the design centred on the origin.
constexpr float UnitsPerWorldUnit = 100;

// A widget counts as within itself; a null widget is within nothing.
bool IsWithin(const Widget* w, const Widget* ancestor) {
    for (; w; w = w->Parent()) {
        if (w == ancestor) return true;
    }
    return false;
}

// Innermost widget first, root last; a press that hit nothing gives an empty chain.
std::vector<engine::Handle<Widget>> ChainFrom(Widget* w) {
    std::vector<engine::Handle<Widget>> chain;
    for (; w; w = w->Parent())
        chain.emplace_back(w);
    return chain;
}

}  // namespace

Stage& Stage::Instance() {
    static Stage stage;
    return stage;
}

// Registration happens here, so the engine does not drive the stage until something first calls
// Instance.
Stage::Stage() : root(std::make_unique<Component>()) {
    root->name = "root";
    root->opaque = false;
    root->SetSize(DesignWidth, DesignHeight);
    engine::Engine::Instance().AddSubsystem(*this);
}

// Keeps the root's windows in ascending sorting order. The new window goes before the first one
// with a higher order, so among equals it comes last: with orders 0, 0, 5 a new 0 lands at index
// 2. The pointer must not be null.
Window& Stage::ShowWindow(std::unique_ptr<Window> window) {
    Window& w = *window;
    int at = root->NumChildren();
    for (int i = 0; i < root->NumChildren(); ++i) {
        auto* other = dynamic_cast<Window*>(root->GetChildAt(i));
        if (other && other->SortingOrder() > w.SortingOrder()) {
            at = i;
            break;
        }
    }
    root->AddChildAt(std::move(window), at);
    // The flag is set before OnInit, so a window that is resorted from its own OnInit, or shown
    // again later, is not initialised twice.
    if (!w.inited) {
        w.inited = true;
        w.OnInit();
    }
    return w;
}

// Takes the window out and inserts it again by its present sorting order. A window that is not a
// child of the root is left alone.
void Stage::Resort(Window& window) {
    std::unique_ptr<Widget> owned = root->RemoveChild(window);
    if (!owned) return;
    // RemoveChild hands back a Widget pointer while ShowWindow wants a Window pointer. Ownership
    // of the same object passes from one to the other; without the release it would be destroyed
    // here.
    owned.release();
    ShowWindow(std::unique_ptr<Window>(&window));
}

std::vector<Window*> Stage::Windows() const {
    std::vector<Window*> out;
    for (int i = 0; i < root->NumChildren(); ++i) {
        if (auto* w = dynamic_cast<Window*>(root->GetChildAt(i)); w && !w->IsDisposed()) out.push_back(w);
    }
    return out;
}

// Searches from the end of the list, so when several windows show the same item, the one with the
// highest sorting order, or the latest among equals, is found.
Window* Stage::FindWindow(std::string_view itemName) const {
    const auto all = Windows();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if ((*it)->ContentPane() && (*it)->ContentPane()->itemName == itemName) return *it;
    }
    return nullptr;
}

// Takes ownership but puts off the destruction until the next flush, so a widget can be removed
// while its own handler is still running.
void Stage::Bury(std::unique_ptr<Widget> widget) {
    if (widget) graveyard.push_back(std::move(widget));
}

void Stage::FlushGraveyard() {
    // Destroying a widget can bury more (its handlers run no code, but be safe).
    // The two lists trade places and keep their room: a frame that removes a widget allocates
    // nothing for them.
    // A flush asked for from a widget's destruction is the loop below going on.
    if (flushingGraveyard) return;
    flushingGraveyard = true;
    while (!graveyard.empty()) {
        // The destructors run on `flushing`, so a widget buried meanwhile lands in the other list,
        // not in the one being cleared, and the loop takes another turn for it.
        std::swap(graveyard, flushing);
        flushing.clear();
    }
    flushingGraveyard = false;
}

void Stage::SetOutput(SDL_FRect newViewport, float pixelsPerUnit) {
    fixedViewport = newViewport;
    // A scale of zero or less becomes 1, because GlobalToRoot divides by it.
    fixedScale = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    Sync();
}

// Refreshes the cached viewport and scale. The source works on copies, so when it declines or
// gives a scale that is not positive, the fixed output applies unchanged.
void Stage::Sync() const {
    SDL_FRect v = fixedViewport;
    float s = fixedScale;
    if (outputSource && outputSource(v, s) && s > 0) {
        viewport = v;
        scale = s;
        return;
    }
    viewport = fixedViewport;
    scale = fixedScale;
}

// With the viewport at (100, 0) and scale 2, the root point (10, 20) becomes (120, 40).
Vec2 Stage::RootToGlobal(Vec2 p) const {
    Sync();
    return {viewport.x + p.x * scale, viewport.y + p.y * scale};
}

Vec2 Stage::GlobalToRoot(Vec2 p) const {
    Sync();
    return {(p.x - viewport.x) / scale, (p.y - viewport.y) / scale};
}

// The y axis flips: root y grows downwards, world y upwards. A point 100 units right of and 100
// above the design's centre is world (1, 1, 0).
engine::Vec3 Stage::RootToWorld(Vec2 p) {
    return {(p.x - DesignWidth / 2) / UnitsPerWorldUnit, (DesignHeight / 2 - p.y) / UnitsPerWorldUnit, 0};
}

// Inverse of RootToWorld for points at z = 0; the depth is dropped.
Vec2 Stage::WorldToRoot(engine::Vec3 world) {
    return {world.x * UnitsPerWorldUnit + DesignWidth / 2, DesignHeight / 2 - world.y * UnitsPerWorldUnit};
}

// Replaces the design mapping. An empty function restores the default for its own direction only,
// so set or clear both together to keep the two conversions inverse to each other.
void Stage::SetWorldMapping(ScreenToWorldFn toWorld, WorldToScreenFn toScreen) {
    screenToWorld = std::move(toWorld);
    worldToScreen = std::move(toScreen);
}

engine::Vec3 Stage::GlobalToWorld(Vec2 global) const {
    if (screenToWorld) return screenToWorld(global);
    return RootToWorld(GlobalToRoot(global));
}

Vec2 Stage::WorldToGlobal(engine::Vec3 world) const {
    if (worldToScreen) return worldToScreen(world);
    return RootToGlobal(WorldToRoot(world));
}

// Adds a record for an id not seen before. The reference points into the touch list, which may
// move when another id is added.
Stage::Touch& Stage::TouchFor(int id) {
    for (auto& t : touches) {
        if (t.id == id) return t;
    }
    touches.push_back(Touch{id});
    return touches.back();
}

// Only looks: an unknown id gets a default position and no record.
Vec2 Stage::TouchPosition(int touchId) const {
    for (const auto& t : touches) {
        if (t.id == touchId) return t.position;
    }
    return {};
}

// Drops just the click. The widgets still hear of the release, and the next press of the same
// touch resets the flag.
void Stage::CancelClick(int touchId) {
    TouchFor(touchId).clickCancelled = true;
}

// Ends a touch without a click or a drop. A drag is cancelled only when this touch carries it, and
// that happens even if the touch is not marked as down.
void Stage::CancelPointer(int touchId) {
    Touch& t = TouchFor(touchId);
    DragDropManager& drag = DragDropManager::Instance();
    const bool dragged = drag.IsDragging() && drag.TouchId() == touchId;
    if (dragged) drag.Cancel();
    if (!t.down) return;
    // Told as a gesture that ended over nothing: a recorder leaves it out.
    if (pointerObserver) pointerObserver(PointerPhase::Up, t.position, nullptr, true);
    // Marked as up before the handlers run, so a handler that cancels the same touch again gets no
    // second release.
    t.down = false;
    const auto chain = t.chain;
    t.chain.clear();
    for (const auto& h : chain) {
        if (Widget* w = h.Get()) w->OnPointerUp(t.position);
    }
    EventContext endContext;
    endContext.inputPosition = t.position;
    endContext.touchId = touchId;
    Bubble(chain, &Widget::onTouchEnd, endContext);
}

// The ids are copied first, because the handlers that CancelPointer runs may add touches to the
// list. The last call ends a drag whose touch has no record.
void Stage::CancelAllPointers() {
    std::vector<int> ids;
    for (const auto& t : touches)
        ids.push_back(t.id);
    for (int id : ids)
        CancelPointer(id);
    DragDropManager::Instance().Cancel();
}

void Stage::SetEscapeAction(Widget& owner, std::function<void()> action) {
    ClearEscapeAction(owner);
    escapeActions.push_back({engine::Handle<Widget>(&owner), std::move(action)});
}

void Stage::ClearEscapeAction(const Widget& owner) {
    std::erase_if(escapeActions, [&owner](const EscapeAction& e) { return e.owner.Get() == &owner; });
}

bool Stage::PressEscape() {
    // Owners destroyed or disposed since they set their action are gone from the top down.
    while (!escapeActions.empty()) {
        const Widget* owner = escapeActions.back().owner.Get();
        if (owner && !owner->IsDisposed() && escapeActions.back().action) break;
        escapeActions.pop_back();
    }
    if (escapeActions.empty()) return false;
    const auto action = escapeActions.back().action;  // the action may replace or clear itself
    action();
    return true;
}

Widget* Stage::HitTest(Vec2 global) const {
    return root->HitTest(GlobalToRoot(global));
}

// Calls one kind of listener along the chain, the member pointer saying which. The context is
// shared, so data and a stop request carry over from widget to widget, and only the sender
// changes. The route is the recorded chain, whatever handlers do to the tree meanwhile.
void Stage::Bubble(const std::vector<engine::Handle<Widget>>& chain, EventListener Widget::*event,
                   EventContext& context) const {
    for (const auto& h : chain) {
        Widget* w = h.Get();
        if (!w || w->IsDisposed()) continue;
        if ((w->*event).IsEmpty()) continue;
        context.sender = w;
        (w->*event).Call(context);
        if (context.IsPropagationStopped()) return;
    }
}

// The observer hears of the press before any handler can change the tree. Then the whole chain
// gets OnPointerDown, which cannot be stopped, and after that the onTouchBegin listeners, which
// can.
void Stage::PointerDown(Vec2 global, int touchId) {
    Touch& t = TouchFor(touchId);
    currentTouch = touchId;
    t.down = true;
    t.position = global;
    t.clickCancelled = false;
    Widget* hit = HitTest(global);
    if (pointerObserver) pointerObserver(PointerPhase::Down, global, hit, false);
    t.chain = ChainFrom(hit);
    // A copy, since a handler may cancel this pointer, and that clears the recorded chain in the
    // middle of the loop.
    const auto chain = t.chain;
    for (const auto& h : chain) {
        if (Widget* w = h.Get()) w->OnPointerDown(global);
    }
    EventContext context;
    context.initiator = hit;
    context.inputPosition = global;
    context.touchId = touchId;
    Bubble(chain, &Widget::onTouchBegin, context);
}

// A drag in progress takes the move for itself and the pressed widgets do not see it. Without a
// press only the position is kept.
void Stage::PointerMove(Vec2 global, int touchId) {
    Touch& t = TouchFor(touchId);
    t.position = global;
    if (DragDropManager::Instance().OnPointerMove(global, touchId)) return;
    if (!t.down) return;
    const auto chain = t.chain;
    for (const auto& h : chain) {
        if (Widget* w = h.Get()) w->OnPointerMove(global);
    }
}

// The order is observer, OnPointerUp, onTouchEnd, drag and drop, then click. A release with no
// press before it, or one already cancelled, is ignored.
void Stage::PointerUp(Vec2 global, int touchId) {
    Touch& t = TouchFor(touchId);
    if (!t.down) return;
    if (pointerObserver)
        pointerObserver(PointerPhase::Up, global, HitTest(global), DragDropManager::Instance().IsDragging());
    t.down = false;
    t.position = global;
    const auto chain = t.chain;
    // Read before the handlers run, so a CancelClick made during this release comes too late to
    // stop its click.
    const bool cancelled = t.clickCancelled;
    t.chain.clear();
    for (const auto& h : chain) {
        if (Widget* w = h.Get()) w->OnPointerUp(global);
    }
    EventContext endContext;
    endContext.inputPosition = global;
    endContext.touchId = touchId;
    Bubble(chain, &Widget::onTouchEnd, endContext);
    // The drag manager is asked first so that it hears of the release even when the click was
    // cancelled. A release it takes as the end of a drag is no click.
    if (DragDropManager::Instance().OnPointerUp(global, touchId) || cancelled) return;
    DeliverClick(chain, global, touchId);
}

void Stage::DeliverClick(const std::vector<engine::Handle<Widget>>& touched, Vec2 global, int touchId) const {
    // The click goes to the innermost widget of the touched chain that the release point is
    // still over, and bubbles up from there.
    Widget* released = HitTest(global);
    auto first = std::find_if(touched.begin(), touched.end(), [released](const engine::Handle<Widget>& h) {
        Widget* w = h.Get();
        return w && !w->IsDisposed() && IsWithin(released, w);
    });
    if (first == touched.end()) return;
    const std::vector<engine::Handle<Widget>> chain(first, touched.end());
    if (auto* rich = dynamic_cast<RichTextField*>(released)) ClickLink(*rich, global);
    EventContext context;
    context.initiator = chain.front().Get();
    context.inputPosition = global;
    context.touchId = touchId;
    if (buttonClickObserver) {
        for (const auto& h : chain)
            if (auto* button = dynamic_cast<Button*>(h.Get()); button && button->Enabled()) {
                buttonClickObserver(*button);
                break;
            }
    }
    for (const auto& h : chain) {
        Widget* w = h.Get();
        if (!w || w->IsDisposed()) continue;
        if (!w->onClick.IsEmpty()) {
            context.sender = w;
            w->onClick.Call(context);
            if (context.IsPropagationStopped()) return;
        }
        // An item of a list: the list reports which item was clicked.
        if (auto* list = dynamic_cast<List*>(w->Parent()); list && !w->IsDisposed())
            ClickListItem(*list, *w, global);
    }
}

void Stage::ClickLink(RichTextField& rich, Vec2 global) {
    const std::string link = rich.LinkAt(rich.GlobalToLocal(global));
    if (link.empty() || rich.onClickLink.IsEmpty()) return;
    EventContext context;
    context.sender = &rich;
    context.initiator = &rich;
    context.data = link;
    context.inputPosition = global;
    rich.onClickLink.Call(context);
}

// The item is both the data and the initiator, even when the click began on a widget deeper inside
// it.
void Stage::ClickListItem(List& list, Widget& item, Vec2 global) {
    if (list.onClickItem.IsEmpty()) return;
    EventContext context;
    context.sender = &list;
    context.initiator = &item;
    context.data = &item;
    context.inputPosition = global;
    list.onClickItem.Call(context);
}

// The far edges are outside: in an output 800 wide, x = 799.5 is inside and x = 800 is not.
bool Stage::IsInsideOutput(Vec2 global) const {
    const render::Renderer& output = render::Renderer::Instance();
    return global.x >= 0 && global.y >= 0 && global.x < static_cast<float>(output.OutputWidth()) &&
           global.y < static_cast<float>(output.OutputHeight());
}

bool Stage::HandleMouse(const SDL_Event& event) {
    // The mouse is touch 0. Touch screens also send mouse events made from their touches: the
    // finger events count, those are left out. A pen drives the mouse (or sends finger events).
    constexpr int MouseTouch = 0;
    const render::Renderer& output = render::Renderer::Instance();
    auto toOutput = [&output](int wx, int wy) {
        const SDL_FPoint p = output.WindowToOutput(static_cast<float>(wx), static_cast<float>(wy));
        return Vec2{p.x, p.y};
    };
    // Motion is handled first because SDL_Event is a union: the button fields read further down
    // mean nothing in a motion event.
    if (event.type == SDL_MOUSEMOTION) {
        if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
        PointerMove(toOutput(event.motion.x, event.motion.y), MouseTouch);
        return true;
    }
    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
    const Vec2 at = toOutput(event.button.x, event.button.y);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        PointerDown(at, MouseTouch);
    } else if (IsInsideOutput(at)) {
        PointerUp(at, MouseTouch);
    } else {
        CancelPointer(MouseTouch);  // released outside the window
    }
    return true;
}

bool Stage::HandleFinger(const SDL_Event& event) {
    // Touches SDL makes from the mouse: the mouse events count.
    if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
    // Positions are fractions of the window. A finger is known by its device and its number, as
    // two touch devices (a screen and a pen tablet) number their fingers alike.
    const render::Renderer& output = render::Renderer::Instance();
    const Vec2 at{event.tfinger.x * static_cast<float>(output.OutputWidth()),
                  event.tfinger.y * static_cast<float>(output.OutputHeight())};
    // Unsigned arithmetic lets a large device id wrap without undefined behaviour. The ids run
    // from 1 to 0x3fffffff, which fits an int and leaves 0 to the mouse: device 2 with finger 3
    // gives 2000009 and so touch 2000010.
    const auto key = static_cast<std::uint64_t>(event.tfinger.touchId) * 1000003u +
                     static_cast<std::uint64_t>(event.tfinger.fingerId);
    const int touchId = 1 + static_cast<int>(key % 0x3fffffffu);
    switch (event.type) {
        case SDL_FINGERDOWN:
            PointerDown(at, touchId);
            break;
        case SDL_FINGERMOTION:
            PointerMove(at, touchId);
            break;
        // HandleSdlEvent passes on just one other type, SDL_FINGERUP. As with the mouse, a release
        // outside the output cancels.
        default:
            if (IsInsideOutput(at))
                PointerUp(at, touchId);
            else
                CancelPointer(touchId);
            break;
    }
    return true;
}

bool Stage::HandleWindow(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // A gesture in progress cannot end where the game sees it any more.
        CancelAllPointers();
        return true;
    }
    // The mouse comes back with its button up, released outside where the window could not see
    // it (no mouse capture there).
    if (event.event == SDL_WINDOWEVENT_ENTER && TouchFor(0).down &&
        (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) == 0) {
        CancelPointer(0);
        return true;
    }
    return false;
}

bool Stage::HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            return HandleMouse(event);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return HandleFinger(event);
        case SDL_KEYDOWN:
            if (event.key.repeat != 0) return false;
            if (event.key.keysym.sym != SDLK_ESCAPE && event.key.keysym.scancode != SDL_SCANCODE_AC_BACK)
                return false;
            PressEscape();
            return true;
        case SDL_WINDOWEVENT:
            return HandleWindow(event.window);
        default:
            return false;
    }
}

void Stage::Update(float unscaledDelta) {
    // The lists are kept from frame to frame (taken out while in use, so that an update run
    // from inside this one gets lists of its own): a frame allocates nothing for them.
    std::vector<engine::Handle<Widget>> windows = std::move(windowBuffer);
    windows.clear();
    for (int i = 0; i < root->NumChildren(); ++i) {
        if (auto* w = dynamic_cast<Window*>(root->GetChildAt(i)); w && !w->IsDisposed())
            windows.emplace_back(w);
    }
    for (const auto& h : windows) {
        auto* w = static_cast<Window*>(h.Get());
        if (w && w->IsShowing()) w->OnUpdate();
    }
    windows.clear();
    windowBuffer = std::move(windows);
    // Only what animates moves on: the playing transitions, not a walk of every widget.
    Transition::AdvancePlaying(unscaledDelta, *root);
    FlushGraveyard();
}

void Stage::LateUpdate() {
    Update(engine::Time::UnscaledDeltaTime());
}

// A null renderer skips only the clipping: the tree is still rendered into the canvas and the
// counters are still filled.
void Stage::Draw(SDL_Renderer* renderer) {
    Sync();
    Device::Attach(renderer);
    // One canvas for every frame: its buffers are kept, so drawing allocates nothing for them.
    canvas.Restart(renderer);
    // The size is rounded to the nearest pixel, so a width of 1279.6 clips at 1280 and not at
    // 1279.
    SDL_Rect clip{static_cast<int>(viewport.x), static_cast<int>(viewport.y),
                  static_cast<int>(viewport.w + 0.5f), static_cast<int>(viewport.h + 0.5f)};
    if (renderer) SDL_RenderSetClipRect(renderer, &clip);
    const DrawContext context{canvas, Transform{viewport.x, viewport.y, scale, scale}, 1};
    root->Render(context);
    // Drawn after the root, so that what is being dragged appears above the windows.
    DragDropManager::Instance().Draw(context);
    if (renderer) SDL_RenderSetClipRect(renderer, nullptr);
    lastDrawCalls = canvas.DrawCalls();
    lastTextureSwitches = canvas.TextureSwitches();
}

// The drag is cancelled while its widgets still exist. Windows() returns a separate list, so the
// loop does not depend on the root's children, which disposal may change.
void Stage::Clear() {
    DragDropManager::Instance().Cancel();
    for (Window* w : Windows())
        w->Dispose();
    // Whatever a window's disposal left behind.
    while (root->NumChildren() > 0)
        Bury(root->RemoveChild(*root->GetChildAt(0)));
    touches.clear();
    // Destroys the buried widgets at once instead of at the next update, so Clear must not be
    // called from a handler of a widget it removes.
    FlushGraveyard();
}

}  // namespace gui
