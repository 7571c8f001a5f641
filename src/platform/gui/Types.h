#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace gui {

using engine::Vec2;

// An RGBA colour; authored as "#RRGGBB" or "#RRGGBBAA".
struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color&) const = default;
    // False (and `out` unchanged) when the text is not a colour.
    static bool Parse(std::string_view text, Color& out);
    // "r,g,b,a": a part of the keys of cached drawings.
    std::string Key() const;
};

// A rectangle in layout units, origin top-left, y down.
struct Box {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

enum class AlignType { Left, Center, Right };
enum class VertAlignType { Top, Middle, Bottom };
// How a loader fits its texture into its box.
enum class FillType { None, Scale, ScaleFree };

// Where content of `content` size lies in a box of `outer` size (both from the box's top-left
// corner) with these alignments; content larger than the box overhangs it evenly.
Box AlignWithin(Vec2 outer, Vec2 content, AlignType align, VertAlignType verticalAlign);

// The kinds of widget a package item or child can be. A kind names what a widget can be used
// as: a rich text is also a text, every kind from Component on is also a component.
enum class ObjectKind {
    Graph,
    Image,
    Text,
    RichText,
    Loader,
    Group,
    Component,
    Button,
    List,
    ProgressBar,
    Slider
};

std::string_view KindName(ObjectKind kind);
// False when the name is not a kind.
bool ParseKind(std::string_view name, ObjectKind& out);
// Whether a widget of kind `actual` can be used where `expected` is asked for.
bool KindIsA(ObjectKind actual, ObjectKind expected);

}  // namespace gui
