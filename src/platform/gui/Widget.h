#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Event.h"
#include "platform/gui/Types.h"

namespace gui {

class Component;

// What a widget draws with: the canvas, where its top-left corner lands and how big one
// layout unit is, and the alpha inherited from its parents.
struct DrawContext {
    Canvas& canvas;
    Transform transform;
    float alpha = 1;
    // The output rectangle of a box given in the widget's own coordinates.
    SDL_FRect ToOutput(Box box) const;
};

// A visible object of the toolkit: a box with a position in its parent (its top-left corner),
// a size, a pivot around which it scales, an alpha, and flags. A widget belongs to its parent
// component; destroy it with Dispose.
class Widget : public engine::Object {
public:
    explicit Widget(ObjectKind kind_) : kind(kind_) {}
    ~Widget() override;

    ObjectKind Kind() const { return kind; }

    std::string name;
    // The package item this widget was built from ("ui://..." and the item's name); empty for
    // widgets that no item made.
    std::string resourceUrl;
    std::string itemName;
    // Anything the game wants to keep on the widget.
    std::any data;

    float X() const { return x; }
    float Y() const { return y; }
    Vec2 Position() const { return {x, y}; }
    void SetPosition(float newX, float newY) {
        x = newX;
        y = newY;
    }
    void SetPosition(Vec2 p) { SetPosition(p.x, p.y); }
    float Width() const { return width; }
    float Height() const { return height; }
    Vec2 Size() const { return {width, height}; }
    void SetSize(float w, float h);
    Vec2 Pivot() const { return pivot; }
    void SetPivot(float px, float py) { pivot = {px, py}; }
    Vec2 Scale() const { return scale; }
    void SetScale(float sx, float sy) { scale = {sx, sy}; }
    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
    bool Visible() const { return visible; }
    void SetVisible(bool v) { visible = v; }
    bool Touchable() const { return touchable; }
    void SetTouchable(bool t) { touchable = t; }

    // The group this widget belongs to (a sibling of kind group), by name; empty for none.
    std::string group;
    // Visibility pages: shown only while each named controller of the parent is on one of the
    // listed pages.
    std::vector<std::pair<std::string, std::vector<int>>> gears;
    // Positions per page: when the named controller of the parent changes page, the widget
    // moves to the position listed for that page.
    std::vector<std::pair<std::string, std::vector<Vec2>>> positionGears;
    // Follows the parent's size: when the parent grows, the widget grows (or moves) as much.
    bool relateWidth = false, relateHeight = false;

    // Shown by itself: visible, its gears allow it and its group is shown. Parents not counted.
    bool IsDisplayed() const;
    // Shown and every parent is too, up to the stage.
    bool IsShownOnStage() const;

    Component* Parent() const { return parent; }
    bool IsDisposed() const { return disposed; }
    // Removes the widget from its parent; it is destroyed at the end of the frame, so the
    // handler that disposes it (or its parent) can safely finish.
    virtual void Dispose();

    // Coordinate conversions. Local: this widget's own box (0, 0 is its top-left corner).
    // Parent: its parent's local coordinates. Root: the stage's layout units. Global: the
    // output in pixels (origin top-left, y down).
    Vec2 LocalToParent(Vec2 p) const;
    Vec2 ParentToLocal(Vec2 p) const;
    Vec2 LocalToRoot(Vec2 p) const;
    Vec2 RootToLocal(Vec2 p) const;
    Vec2 LocalToGlobal(Vec2 p) const;
    Vec2 GlobalToLocal(Vec2 p) const;
    // A world position (through the stage's world mapping, the main camera in the game) in this
    // widget's coordinates, and back.
    Vec2 WorldToLocal(engine::Vec3 world) const;
    engine::Vec3 LocalToWorld(Vec2 p) const;
    // A point of this widget in the local coordinates of `target` (the root when null).
    Vec2 TransformPoint(Vec2 p, const Widget* target) const;

    EventListener onClick;
    EventListener onTouchBegin;
    EventListener onTouchEnd;
    EventListener onDrop;

    // Draws the widget (and, for components, its children).
    virtual void Render(const DrawContext& context) const;
    // This widget's draw context inside its parent's context.
    DrawContext ContextWithin(const DrawContext& parentContext) const;
    // The innermost touchable widget under a point of this widget's coordinates, or null.
    virtual Widget* HitTest(Vec2 local);
    // Moves this widget's own transitions on by hand; on stage, the stage moves the playing
    // transitions itself (Transition::AdvancePlaying) without visiting every widget.
    virtual void Advance(float /*unscaledDelta*/) {}
    // The pointer went down on this widget or one of its children, moved while it was down, or
    // was released (global coordinates). Controls use these for their own behaviour; the
    // game's handlers go on the events.
    virtual void OnPointerDown(Vec2 /*global*/) {}
    virtual void OnPointerMove(Vec2 /*global*/) {}
    virtual void OnPointerUp(Vec2 /*global*/) {}

protected:
    virtual void Draw(const DrawContext& /*context*/) const {}
    virtual void OnSizeChanged(Vec2 /*oldSize*/) {}

private:
    friend class Component;
    ObjectKind kind;
    Component* parent = nullptr;
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 pivot{0, 0};
    Vec2 scale{1, 1};
    float alpha = 1;
    bool visible = true;
    bool touchable = true;
    bool disposed = false;
};

}  // namespace gui
