/*
 * Holds the geometry, visibility and lifetime rules of a widget. Points travel along the parent
 * chain one LocalToParent or ParentToLocal step at a time, and the stage converts between root
 * units, output pixels and the world. Drawing uses the same position, pivot and scale through
 * ContextWithin, so the two must change together or touches will miss what is drawn.
 */
#include "platform/gui/Widget.h"

#include "platform/gui/Component.h"
#include "platform/gui/Stage.h"

namespace gui {

// Mapping two opposite corners is enough because the transform only scales and moves.
SDL_FRect DrawContext::ToOutput(Box box) const {
    const Vec2 a = transform.Apply({box.x, box.y});
    const Vec2 b = transform.Apply({box.x + box.width, box.y + box.height});
    return SDL_FRect{a.x, a.y, b.x - a.x, b.y - a.y};
}

Widget::~Widget() = default;

void Widget::SetSize(float w, float h) {
    if (w == width && h == height) return;
    const Vec2 old{width, height};
    width = w;
    height = h;
    // Called after the new size is stored, so an override reads the new size from the widget and
    // the old one from its argument.
    OnSizeChanged(old);
}

bool Widget::IsDisplayed() const {
    if (!visible || disposed) return false;
    if (!parent) return true;
    for (const auto& [controllerName, pages] : gears) {
        const Controller* c = parent->GetController(controllerName);
        // A gear naming a controller the parent lacks is ignored, while one whose page list is
        // empty hides the widget.
        if (!c) continue;
        bool on = false;
        for (int page : pages)
            on = on || page == c->SelectedIndex();
        if (!on) return false;
    }
    if (!group.empty()) {
        const Widget* g = parent->GetChild(group);
        // The `g != this` test stops a group that names itself from recursing without end.
        if (g && g != this && !g->IsDisplayed()) return false;
    }
    return true;
}

// A detached tree runs out of parents before it meets the stage's root, and so counts as not
// shown.
bool Widget::IsShownOnStage() const {
    const Widget* w = this;
    while (w) {
        if (!w->IsDisplayed()) return false;
        if (w == &Stage::Instance().Root()) return true;
        w = w->parent;
    }
    return false;
}

void Widget::Dispose() {
    if (disposed) return;
    // Set before the removal, so a repeated call returns at once. The stage then takes ownership,
    // which keeps the widget alive after this call; a widget without a parent only gets the flag.
    disposed = true;
    if (parent) {
        if (auto owned = parent->RemoveChild(*this)) Stage::Instance().Bury(std::move(owned));
    }
}

// Scales around the pivot, then moves. With x = 10, width 100, pivot 0.5 and scale 2, local x = 0
// lands at 10 + 50 - 100 = -40.
Vec2 Widget::LocalToParent(Vec2 p) const {
    const Vec2 pv{pivot.x * width, pivot.y * height};
    return {x + pv.x + (p.x - pv.x) * scale.x, y + pv.y + (p.y - pv.y) * scale.y};
}

Vec2 Widget::ParentToLocal(Vec2 p) const {
    const Vec2 pv{pivot.x * width, pivot.y * height};
    // A scale of 0 has no inverse, so a tiny one stands in to avoid dividing by zero.
    const float sx = scale.x == 0 ? 1e-6f : scale.x;
    const float sy = scale.y == 0 ? 1e-6f : scale.y;
    return {pv.x + (p.x - x - pv.x) / sx, pv.y + (p.y - y - pv.y) / sy};
}

Vec2 Widget::LocalToRoot(Vec2 p) const {
    const Widget* w = this;
    // Stops at the topmost widget without applying its own position; its local coordinates are the
    // root's.
    while (w && w->parent) {
        p = w->LocalToParent(p);
        w = w->parent;
    }
    return p;
}

Vec2 Widget::RootToLocal(Vec2 p) const {
    std::vector<const Widget*> chain;
    for (const Widget* w = this; w && w->parent; w = w->parent)
        chain.push_back(w);
    // The chain was collected from the inside out and has to be undone from the outermost widget
    // inwards.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = (*it)->ParentToLocal(p);
    return p;
}

Vec2 Widget::LocalToGlobal(Vec2 p) const {
    return Stage::Instance().RootToGlobal(LocalToRoot(p));
}

Vec2 Widget::GlobalToLocal(Vec2 p) const {
    return RootToLocal(Stage::Instance().GlobalToRoot(p));
}

Vec2 Widget::WorldToLocal(engine::Vec3 world) const {
    return GlobalToLocal(Stage::Instance().WorldToGlobal(world));
}

engine::Vec3 Widget::LocalToWorld(Vec2 p) const {
    return Stage::Instance().GlobalToWorld(LocalToGlobal(p));
}

Vec2 Widget::TransformPoint(Vec2 p, const Widget* target) const {
    const Vec2 root = LocalToRoot(p);
    return target ? target->RootToLocal(root) : root;
}

void Widget::Render(const DrawContext& context) const {
    Draw(context);
}

Widget* Widget::HitTest(Vec2 local) {
    if (!IsDisplayed() || !touchable) return nullptr;
    return Box{0, 0, width, height}.Contains(local) ? this : nullptr;
}

DrawContext Widget::ContextWithin(const DrawContext& context) const {
    const Transform& t = context.transform;
    const Vec2 pv{pivot.x * width, pivot.y * height};
    Transform child;
    child.sx = t.sx * scale.x;
    child.sy = t.sy * scale.y;
    child.ox = t.ox + (x + pv.x * (1 - scale.x)) * t.sx;
    child.oy = t.oy + (y + pv.y * (1 - scale.y)) * t.sy;
    return DrawContext{context.canvas, child, context.alpha * alpha};
}

}  // namespace gui
