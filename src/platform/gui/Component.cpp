/*
 * Keeps an ordered tree of owned widgets, with controllers and transitions attached to each node.
 * Adding a part hands over ownership and sets its link back to this component; lookups return
 * borrowed pointers, or null on a miss. Drawing walks the children forwards and hit testing walks
 * them backwards, so the topmost child gets the touch. Controllers call back in to move children
 * when their page changes.
 */
#include "platform/gui/Component.h"

#include <algorithm>

namespace gui {

Component::~Component() {
    // The children are destroyed after this body, so their destructors must not find a parent that
    // is already half gone.
    for (auto& c : children)
        c->parent = nullptr;
}

Widget* Component::GetChildAt(int index) const {
    if (index < 0 || index >= NumChildren()) return nullptr;
    return children[static_cast<std::size_t>(index)].get();
}

Widget* Component::GetChild(std::string_view childName) const {
    for (auto& c : children) {
        if (c->name == childName) return c.get();
    }
    return nullptr;
}

int Component::GetChildIndex(const Widget& child) const {
    for (int i = 0; i < NumChildren(); ++i) {
        if (children[static_cast<std::size_t>(i)].get() == &child) return i;
    }
    return -1;
}

Widget& Component::AddChild(std::unique_ptr<Widget> child) {
    return AddChildAt(std::move(child), NumChildren());
}

Widget& Component::AddChildAt(std::unique_ptr<Widget> child, int index) {
    // Taken before the move empties the pointer; the child must not be null.
    Widget& ref = *child;
    ref.parent = this;
    // With three children, index 9 appends and -1 inserts at the front.
    index = std::clamp(index, 0, NumChildren());
    children.insert(children.begin() + index, std::move(child));
    return ref;
}

std::unique_ptr<Widget> Component::RemoveChild(Widget& child) {
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->get() == &child) {
            // Moved out before the erase, which would otherwise destroy the widget.
            std::unique_ptr<Widget> out = std::move(*it);
            children.erase(it);
            out->parent = nullptr;
            return out;
        }
    }
    return nullptr;
}

Controller* Component::GetControllerAt(int index) const {
    if (index < 0 || index >= NumControllers()) return nullptr;
    return controllers[static_cast<std::size_t>(index)].get();
}

Controller* Component::GetController(std::string_view controllerName) const {
    for (auto& c : controllers) {
        if (c->name == controllerName) return c.get();
    }
    return nullptr;
}

Controller& Component::AddController(std::unique_ptr<Controller> controller) {
    controller->parent = this;
    controllers.push_back(std::move(controller));
    return *controllers.back();
}

Transition* Component::GetTransitionAt(int index) const {
    if (index < 0 || index >= NumTransitions()) return nullptr;
    return transitions[static_cast<std::size_t>(index)].get();
}

Transition* Component::GetTransition(std::string_view transitionName) const {
    for (auto& t : transitions) {
        if (t->name == transitionName) return t.get();
    }
    return nullptr;
}

Transition& Component::AddTransition(std::unique_ptr<Transition> transition) {
    transition->owner = this;
    transitions.push_back(std::move(transition));
    return *transitions.back();
}

void Component::ApplyPositionGears(const Controller& controller) {
    const int page = controller.SelectedIndex();
    for (auto& c : children) {
        for (const auto& [controllerName, positions] : c->positionGears) {
            // A child with no position for this page stays where it is.
            if (controllerName == controller.name && page >= 0 && page < static_cast<int>(positions.size()))
                c->SetPosition(positions[static_cast<std::size_t>(page)]);
        }
    }
}

void Component::OnSizeChanged(Vec2 oldSize) {
    const float dw = Width() - oldSize.x, dh = Height() - oldSize.y;
    for (auto& c : children) {
        // Adds the change, not a ratio: growing from 100 to 130 wide takes a related child from 40
        // to 70.
        if (c->relateWidth || c->relateHeight)
            c->SetSize(c->Width() + (c->relateWidth ? dw : 0), c->Height() + (c->relateHeight ? dh : 0));
    }
}

void Component::Dispose() {
    if (IsDisposed()) return;
    // Transitions stop before the widget itself is disposed; the check above makes a second call
    // harmless.
    for (auto& t : transitions)
        t->Stop(false);
    Widget::Dispose();
}

void Component::Render(const DrawContext& context) const {
    Draw(context);
    if (children.empty()) return;
    // Batches nest by depth, so an inner container's draws wait for the outermost EndBatch.
    if (batching) context.canvas.BeginBatch();
    for (auto& c : children) {
        if (!c->IsDisplayed() || c->Alpha() <= 0) continue;
        c->Render(c->ContextWithin(context));
    }
    if (batching) context.canvas.EndBatch();
}

Widget* Component::HitTest(Vec2 local) {
    if (!IsDisplayed() || !Touchable()) return nullptr;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Widget& c = **it;
        if (!c.IsDisplayed() || !c.Touchable()) continue;
        // Each level converts the point into the child's own space before asking it.
        if (Widget* hit = c.HitTest(c.ParentToLocal(local))) return hit;
    }
    // Reached only when no child took the point.
    if (opaque && Box{0, 0, Width(), Height()}.Contains(local)) return this;
    return nullptr;
}

void Component::Advance(float unscaledDelta) {
    for (auto& t : transitions)
        t->Advance(unscaledDelta);
}

}  // namespace gui
