#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Component.h"

namespace gui {

// A component that is pressed and clicked. Its child "title" (a text) shows the title and its
// child "icon" (a loader) the icon; a controller named "button" follows the pressed state
// ("up", "down"). A disabled button is greyed and takes no touches.
class Button : public Component {
public:
    Button() : Component(ObjectKind::Button) {}

    std::string Title() const;
    void SetTitle(const std::string& title);
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool Pressed() const { return pressed; }

    void OnPointerDown(Vec2 global) override;
    void OnPointerUp(Vec2 global) override;
    void Render(const DrawContext& context) const override;

private:
    void SetPressed(bool value);
    bool enabled = true;
    bool pressed = false;
};

// Items laid out in rows of `columns`, made from the package item `defaultItem`. A plain
// list: every item is a real child. Setting the item count adds or removes items and runs the
// item renderer once per item; a click on an item raises onClickItem with the item widget
// (a Widget*) as the event's data.
class List : public Component {
public:
    List() : Component(ObjectKind::List) { opaque = false; }

    std::string defaultItem;  // URL or name of the item of the same package
    int columns = 1;
    float columnGap = 0;
    float lineGap = 0;
    std::function<void(int index, Widget& item)> itemRenderer;
    EventListener onClickItem;

    int NumItems() const { return NumChildren(); }
    void SetNumItems(int count);
    // Places every item where the layout puts it.
    void EnsureBoundsCorrect();
    // Makes one item from the default item; null when the package cannot.
    std::function<std::unique_ptr<Widget>()> itemFactory;
};

// A bar that fills to value / max: the child "bar" grows from its left edge; the child
// "title" (a text, when present) shows the percentage.
class ProgressBar : public Component {
public:
    ProgressBar() : Component(ObjectKind::ProgressBar) {}
    float Min() const { return min; }
    float Max() const { return max; }
    float Value() const { return value; }
    void SetMin(float v);
    void SetMax(float v);
    void SetValue(float v);
    // value / max mapped into 0..1 (0 for an empty range).
    float Fraction() const;
    // Called once the children are built: remembers the bar's full width.
    void ConstructFromResource() override;
    bool showPercent = false;

protected:
    explicit ProgressBar(ObjectKind kind_) : Component(kind_) {}
    virtual void Refresh();
    float barFullWidth = -1;

private:
    float min = 0, max = 100, value = 50;
};

// A progress bar that the player moves: a touch on it or a drag of its child "grip" sets the
// value from the pointer's position along the child "track" (or the whole slider), raising
// onChanged whenever the value changes that way, and onReleased once when the pointer that
// changed it lets go (or is cancelled): the moment to keep the value. Setting the value in code
// raises nothing.
class Slider : public ProgressBar {
public:
    Slider();
    EventListener onChanged;
    EventListener onReleased;
    bool wholeNumbers = false;

    void OnPointerDown(Vec2 global) override;
    void OnPointerMove(Vec2 global) override;
    void OnPointerUp(Vec2 global) override;

protected:
    void Refresh() override;

private:
    void SetFromPointer(Vec2 global);
    bool changedWhilePressed = false;
};

}  // namespace gui
