#include "platform/gui/Controls.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/TextField.h"
#include "platform/gui/Widgets.h"

namespace gui {

std::string Button::Title() const {
    const auto* t = GetChild<TextField>("title");
    return t ? t->Text() : std::string();
}

void Button::SetTitle(const std::string& title) {
    if (auto* t = GetChild<TextField>("title")) t->SetText(title);
}

void Button::SetEnabled(bool value) {
    enabled = value;
    SetTouchable(value);
    // Disabling a button while it is held also releases it.
    if (!value) SetPressed(false);
}

void Button::SetPressed(bool value) {
    pressed = value;
    // Page 1 is pressed, page 0 released; a controller with a single page ignores the 1.
    if (Controller* c = GetController("button")) c->SetSelectedIndex(value ? 1 : 0);
}

void Button::OnPointerDown(Vec2) {
    if (enabled) SetPressed(true);
}

void Button::OnPointerUp(Vec2) {
    SetPressed(false);
}

void Button::Render(const DrawContext& context) const {
    DrawContext c = context;
    if (!enabled) c.alpha *= 0.45f;
    if (pressed && !GetController("button")) {
        // Pressed without authored pages: shrink a little around the centre.
        const float k = 0.94f;
        // The centre is taken before scaling, then the offset is rebuilt around it: at width 100,
        // scale 1 and offset 0, the centre is 50 and the new offset 50 - 47 = 3.
        const Vec2 centre = c.transform.Apply({Width() / 2, Height() / 2});
        c.transform.sx *= k;
        c.transform.sy *= k;
        c.transform.ox = centre.x - Width() / 2 * c.transform.sx;
        c.transform.oy = centre.y - Height() / 2 * c.transform.sy;
    }
    Component::Render(c);
}

void List::SetNumItems(int count) {
    count = std::max(0, count);
    // The count is read again on each pass, so the loop relies on Dispose detaching the item from
    // this list.
    while (NumChildren() > count) {
        Widget* last = GetChildAt(NumChildren() - 1);
        last->Dispose();
    }
    while (NumChildren() < count) {
        std::unique_ptr<Widget> item = itemFactory ? itemFactory() : nullptr;
        // Without a factory, or when it yields null, the list stays shorter than asked.
        if (!item) break;
        AddChild(std::move(item));
    }
    EnsureBoundsCorrect();
    if (!itemRenderer) return;
    for (int i = 0; i < NumChildren(); ++i) {
        if (Widget* w = GetChildAt(i)) itemRenderer(i, *w);
    }
}

void List::EnsureBoundsCorrect() {
    // Zero or negative columns mean one item per row. With two columns, a line gap of 5 and a
    // first row of heights 20 and 30, the third item starts at top 35.
    const int perRow = std::max(1, columns);
    float top = 0, rowHeight = 0, left = 0;
    for (int i = 0; i < NumChildren(); ++i) {
        Widget* w = GetChildAt(i);
        if (i > 0 && i % perRow == 0) {
            top += rowHeight + lineGap;
            rowHeight = 0;
            left = 0;
        }
        w->SetPosition(left, top);
        left += w->Width() + columnGap;
        rowHeight = std::max(rowHeight, w->Height());
    }
}

void ProgressBar::SetMin(float v) {
    min = v;
    Refresh();
}

void ProgressBar::SetMax(float v) {
    max = v;
    Refresh();
}

void ProgressBar::SetValue(float v) {
    value = v;
    Refresh();
}

float ProgressBar::Fraction() const {
    // An empty or inverted range counts as 0 and avoids dividing by zero. Otherwise 15 between 10
    // and 30 gives 0.25.
    if (max - min <= 0) return 0;
    return std::clamp((value - min) / (max - min), 0.0f, 1.0f);
}

void ProgressBar::ConstructFromResource() {
    // Measured before the first Refresh, which overwrites the bar's width; later fractions all
    // scale this full width.
    if (Widget* bar = GetChild("bar")) barFullWidth = bar->Width();
    Refresh();
}

void ProgressBar::Refresh() {
    if (Widget* bar = GetChild("bar"); bar && barFullWidth >= 0)
        bar->SetSize(barFullWidth * Fraction(), bar->Height());
    if (showPercent) {
        if (auto* title = GetChild<TextField>("title"))
            title->SetText(std::to_string(static_cast<int>(std::lround(Fraction() * 100))) + "%");
    }
}

Slider::Slider() : ProgressBar(ObjectKind::Slider) {}

void Slider::Refresh() {
    ProgressBar::Refresh();
    Widget* grip = GetChild("grip");
    if (!grip) return;
    const Widget* track = GetChild("track");
    const float x0 = track ? track->X() : 0;
    const float w = track ? track->Width() : Width();
    // Centres the grip on the value: a track at 20, 200 wide, at 0.25 with a grip of 16 gives 20 +
    // 50 - 8 = 62.
    grip->SetPosition(x0 + w * Fraction() - grip->Width() / 2, grip->Y());
}

void Slider::OnPointerDown(Vec2 global) {
    changedWhilePressed = false;
    SetFromPointer(global);
}

void Slider::OnPointerUp(Vec2 /*global*/) {
    if (!changedWhilePressed) return;
    changedWhilePressed = false;
    EventContext context;
    context.sender = this;
    context.initiator = this;
    onReleased.Call(context);
}

void Slider::OnPointerMove(Vec2 global) {
    SetFromPointer(global);
}

void Slider::SetFromPointer(Vec2 global) {
    const Vec2 local = GlobalToLocal(global);
    const Widget* track = GetChild("track");
    const float x0 = track ? track->X() : 0;
    const float w = track ? track->Width() : Width();
    if (w <= 0) return;
    const float k = std::clamp((local.x - x0) / w, 0.0f, 1.0f);
    float v = Min() + (Max() - Min()) * k;
    if (wholeNumbers) v = std::round(v);
    if (v == Value()) return;
    SetValue(v);
    changedWhilePressed = true;
    EventContext context;
    context.sender = this;
    context.initiator = this;
    onChanged.Call(context);
}

}  // namespace gui
