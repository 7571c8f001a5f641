#pragma once

#include "platform/engine/Math.h"
#include "platform/gui/Widget.h"

// Between the game's world and the UI.
class GuiUtils {
public:
    // The world position (z = 0) under a point of a widget, the point in the widget's own
    // coordinates (0, 0 is its top-left corner). The widget's own scale is not applied: the
    // point is added to its position in its parent.
    static engine::Vec3 LocalToWorld(const gui::Widget& widget, engine::Vec2 point);
};
