#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/gui/Window.h"

namespace gui {

class Button;
class List;
class RichTextField;

// The root of the toolkit: the windows on screen, the pointer input, the per-frame update and
// the drawing. The design is 750 x 1334 layout units, drawn into a viewport of the output
// (letterboxed). Global coordinates are output pixels, origin top-left, y down.
class Stage : public engine::Subsystem {
public:
    static constexpr float DesignWidth = 750;
    static constexpr float DesignHeight = 1334;

    static Stage& Instance();

    Component& Root() { return *root; }
    // Takes the window onto the stage, above the windows of its sorting order; runs OnInit
    // the first time. Returns the window.
    Window& ShowWindow(std::unique_ptr<Window> window);
    // The windows from the bottom to the top.
    std::vector<Window*> Windows() const;
    // The topmost window whose content was built from the package item of that name.
    Window* FindWindow(std::string_view itemName) const;
    void Resort(Window& window);

    // Keeps a removed widget until the end of the frame, so handlers that dispose widgets
    // (their own included) can finish.
    void Bury(std::unique_ptr<Widget> widget);
    void FlushGraveyard();

    // Where the design lands in the output: its rectangle in output pixels and the output
    // pixels per layout unit.
    void SetOutput(SDL_FRect viewport, float pixelsPerUnit);
    // Asked before each conversion and each frame for the current output mapping; when it
    // answers false, the mapping of SetOutput stays.
    using OutputSource = std::function<bool(SDL_FRect& viewport, float& pixelsPerUnit)>;
    void SetOutputSource(OutputSource source) { outputSource = std::move(source); }
    SDL_FRect OutputViewport() const {
        Sync();
        return viewport;
    }
    float PixelsPerUnit() const {
        Sync();
        return scale;
    }
    Vec2 RootToGlobal(Vec2 p) const;
    Vec2 GlobalToRoot(Vec2 p) const;

    // The design mapping: 100 layout units per world unit, the design centred on the origin.
    static engine::Vec3 RootToWorld(Vec2 root);
    static Vec2 WorldToRoot(engine::Vec3 world);
    // Between global coordinates and the world, through the main camera (the design mapping
    // when no camera is set).
    using ScreenToWorldFn = std::function<engine::Vec3(Vec2 global)>;
    using WorldToScreenFn = std::function<Vec2(engine::Vec3 world)>;
    void SetWorldMapping(ScreenToWorldFn toWorld, WorldToScreenFn toScreen);
    engine::Vec3 GlobalToWorld(Vec2 global) const;
    Vec2 WorldToGlobal(engine::Vec3 world) const;

    // Pointer input in global coordinates; mouse, touch and scripted input all come here.
    void PointerDown(Vec2 global, int touchId = 0);
    void PointerMove(Vec2 global, int touchId = 0);
    void PointerUp(Vec2 global, int touchId = 0);
    // The innermost touchable widget under a global point, or null.
    Widget* HitTest(Vec2 global) const;
    // The touch that went down last (the one a drag started from a touch-begin follows).
    int CurrentTouchId() const { return currentTouch; }
    Vec2 TouchPosition(int touchId) const;
    // No click follows when this touch ends (a drag started from it).
    void CancelClick(int touchId);
    // Ends a touch that was not released where the game could see it (outside the window, or
    // the window lost the focus): the touched widgets let go, no click and no drop follow, and a
    // drag it carried is cancelled (no drop: what was dragged stays where it was).
    void CancelPointer(int touchId);
    // Every touch that is down, and the drag (the window lost the focus mid-gesture).
    void CancelAllPointers();

    // Escape (or a device's back key) runs the action of the owner that set one last among
    // those still alive: a panel opened over the main screen goes back first, and once it is
    // gone the one under it does again. Setting again replaces the owner's action and puts it
    // on top; ClearEscapeAction removes the owner's.
    void SetEscapeAction(Widget& owner, std::function<void()> action);
    void ClearEscapeAction(const Widget& owner);
    // Runs the action Escape runs; false when no owner has one.
    bool PressEscape();

    // Told of every touch going down or up, before the stage delivers it: the point, the
    // innermost touchable widget under it, and, for a touch going up, whether it carried a
    // drag. One observer (a session recorder); null removes it.
    enum class PointerPhase { Down, Up };
    using PointerObserver = std::function<void(PointerPhase phase, Vec2 global, Widget* hit, bool dragging)>;
    void SetPointerObserver(PointerObserver observer) { pointerObserver = std::move(observer); }
    // Told of every click that a button takes (the innermost button of the clicked chain),
    // before its handlers run: the game's press sound. One observer; null removes it.
    using ButtonClickObserver = std::function<void(Button& pressed)>;
    void SetButtonClickObserver(ButtonClickObserver observer) { buttonClickObserver = std::move(observer); }

    // Translates the window's SDL events: mouse (a pen arrives as the mouse), finger (touch
    // screens and pens on them), Escape and focus loss; false for other events. The mouse events
    // SDL makes from touches and the touches it makes from the mouse are left out, so a tap is
    // one click. A release outside the window cancels its touch.
    bool HandleSdlEvent(const SDL_Event& event);

    // The per-frame step: windows' OnUpdate, transitions, then the widgets disposed this
    // frame are destroyed.
    void Update(float unscaledDelta);
    // Draws every window and the drag agent onto `renderer` at the current output mapping.
    void Draw(SDL_Renderer* renderer);
    // What the last Draw sent: draw calls, and how often the texture changed between two.
    int LastDrawCalls() const { return lastDrawCalls; }
    int LastTextureSwitches() const { return lastTextureSwitches; }

    // Removes every window (tests, shutdown).
    void Clear();

    void LateUpdate() override;
    void EngineReset() override { Clear(); }

private:
    Stage();
    struct Touch {
        int id = 0;
        bool down = false;
        Vec2 position;
        std::vector<engine::Handle<Widget>> chain;  // the touched widget and its parents
        bool clickCancelled = false;
    };
    Touch& TouchFor(int id);
    void Sync() const;
    bool HandleMouse(const SDL_Event& event);
    bool HandleFinger(const SDL_Event& event);
    bool HandleWindow(const SDL_WindowEvent& event);
    bool IsInsideOutput(Vec2 global) const;
    void Bubble(const std::vector<engine::Handle<Widget>>& chain, EventListener Widget::*event,
                EventContext& context) const;
    // A touch released without a drag: the click, a link's click and a list item's click.
    void DeliverClick(const std::vector<engine::Handle<Widget>>& touched, Vec2 global, int touchId) const;
    static void ClickLink(RichTextField& rich, Vec2 global);
    static void ClickListItem(List& list, Widget& item, Vec2 global);

    std::unique_ptr<Component> root;
    std::vector<std::unique_ptr<Widget>> graveyard;
    std::vector<std::unique_ptr<Widget>> flushing;  // FlushGraveyard's list being destroyed
    bool flushingGraveyard = false;
    std::vector<Touch> touches;
    int currentTouch = 0;
    mutable SDL_FRect viewport{0, 0, DesignWidth, DesignHeight};
    mutable float scale = 1;
    SDL_FRect fixedViewport{0, 0, DesignWidth, DesignHeight};
    float fixedScale = 1;
    OutputSource outputSource;
    PointerObserver pointerObserver;
    struct EscapeAction {
        engine::Handle<Widget> owner;
        std::function<void()> action;
    };
    std::vector<EscapeAction> escapeActions;  // the last is on top
    ButtonClickObserver buttonClickObserver;
    ScreenToWorldFn screenToWorld;
    WorldToScreenFn worldToScreen;
    int lastDrawCalls = 0;
    int lastTextureSwitches = 0;
    std::vector<engine::Handle<Widget>> windowBuffer;  // Update's list of windows
    Canvas canvas{nullptr};
};

}  // namespace gui
