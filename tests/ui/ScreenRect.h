#pragma once

#include <ostream>

#include "platform/gui/TextField.h"
#include "platform/gui/Widget.h"

// Rectangles on the screen, in the design's units, for the layout tests: where a widget lies
// and where a text's pixels land.
namespace uitest {

struct Rect {
    float left, top, right, bottom;
    bool Contains(const Rect& r) const {
        return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
    }
    // Across the whole width, and with the middle of the line inside (a line's box is taller
    // than its glyphs: it has the font's whole ascent and descent).
    bool Holds(const Rect& r) const {
        const float middle = (r.top + r.bottom) / 2;
        return r.left >= left - 0.5f && r.right <= right + 0.5f && middle >= top && middle <= bottom;
    }
    bool Overlaps(const Rect& r) const {
        return r.left < right && r.right > left && r.top < bottom && r.bottom > top;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "[" << r.left << ", " << r.top << " .. " << r.right << ", " << r.bottom << "]";
}

inline Rect RectOf(const gui::Widget& w) {
    const gui::Vec2 corner = w.LocalToRoot({0, 0});
    return {corner.x, corner.y, corner.x + w.Width(), corner.y + w.Height()};
}

// Where the shown text's pixels land on the screen, at the design's scale.
inline Rect InkOf(const gui::TextField& text) {
    const gui::Box box = text.TextBox(1.0f);
    const gui::Vec2 corner = text.LocalToRoot({box.x, box.y});
    return {corner.x, corner.y, corner.x + box.width, corner.y + box.height};
}

}  // namespace uitest
