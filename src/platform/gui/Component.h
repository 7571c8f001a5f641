#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/gui/Controller.h"
#include "platform/gui/Transition.h"
#include "platform/gui/Widget.h"

namespace gui {

// A widget with children (by index and by name, drawn in index order, the last on top),
// controllers and transitions. It owns all three.
class Component : public Widget {
public:
    explicit Component(ObjectKind kind_ = ObjectKind::Component) : Widget(kind_) {}
    ~Component() override;

    int NumChildren() const { return static_cast<int>(children.size()); }
    // The child at `index`, or null outside the list.
    Widget* GetChildAt(int index) const;
    // The first child of that name, or null.
    Widget* GetChild(std::string_view childName) const;
    template <class T>
    T* GetChildAt(int index) const {
        return dynamic_cast<T*>(GetChildAt(index));
    }
    template <class T>
    T* GetChild(std::string_view childName) const {
        return dynamic_cast<T*>(GetChild(childName));
    }
    int GetChildIndex(const Widget& child) const;
    Widget& AddChild(std::unique_ptr<Widget> child);
    Widget& AddChildAt(std::unique_ptr<Widget> child, int index);
    // Takes the child out of the component; null when it is not a child.
    std::unique_ptr<Widget> RemoveChild(Widget& child);

    int NumControllers() const { return static_cast<int>(controllers.size()); }
    Controller* GetControllerAt(int index) const;
    Controller* GetController(std::string_view controllerName) const;
    Controller& AddController(std::unique_ptr<Controller> controller);

    int NumTransitions() const { return static_cast<int>(transitions.size()); }
    Transition* GetTransitionAt(int index) const;
    Transition* GetTransition(std::string_view transitionName) const;
    Transition& AddTransition(std::unique_ptr<Transition> transition);

    // When set, the blank area of the component takes touches; otherwise only its children do.
    bool opaque = true;
    // Draws the children grouped by texture: for a container of many small items.
    void SetBatchingEnabled(bool enabled) { batching = enabled; }
    bool BatchingEnabled() const { return batching; }

    // Called by the package once the item's children, controllers and transitions are built;
    // binding classes find their children here.
    virtual void ConstructFromResource() {}

    // Moves the children that have positions for the controller's page there.
    void ApplyPositionGears(const Controller& controller);

    void Dispose() override;
    void Render(const DrawContext& context) const override;
    Widget* HitTest(Vec2 local) override;
    void Advance(float unscaledDelta) override;

protected:
    const std::vector<std::unique_ptr<Widget>>& Children() const { return children; }
    void OnSizeChanged(Vec2 oldSize) override;

private:
    std::vector<std::unique_ptr<Widget>> children;
    std::vector<std::unique_ptr<Controller>> controllers;
    std::vector<std::unique_ptr<Transition>> transitions;
    bool batching = false;
};

}  // namespace gui
