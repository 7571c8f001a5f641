/*
 * Turns authored text into colours and widget kinds, and holds the small layout and kind rules
 * that go with them. The parsers report bad text by returning false and write their output only on
 * success, so a caller's default survives. Kind names and kinds are translated both ways through
 * one table.
 */
#include "platform/gui/Types.h"

#include <array>
#include <utility>

namespace gui {
namespace {

// KindName and ParseKind both search this table, so a kind without a row here prints as "?" and
// cannot be parsed. Names match exactly, including case.
constexpr std::array<std::pair<ObjectKind, std::string_view>, 11> kinds{{
    {ObjectKind::Graph, "graph"},
    {ObjectKind::Image, "image"},
    {ObjectKind::Text, "text"},
    {ObjectKind::RichText, "richtext"},
    {ObjectKind::Loader, "loader"},
    {ObjectKind::Group, "group"},
    {ObjectKind::Component, "component"},
    {ObjectKind::Button, "button"},
    {ObjectKind::List, "list"},
    {ObjectKind::ProgressBar, "progress"},
    {ObjectKind::Slider, "slider"},
}};

// Returns -1 for a character that is not a hex digit; Parse relies on the sign to reject it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool Color::Parse(std::string_view text, Color& out) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
    // Alpha starts at 255 and stays so for the seven-character form: "#FF8000" gives 255, 128, 0,
    // 255.
    std::uint8_t parts[4] = {0, 0, 0, 255};
    // Two digits are read per round. The length check above admits only 7 or 9 characters, so `i +
    // 1` stays inside the text and `k` stays below 4.
    for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        parts[k] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

std::string Color::Key() const {
    return std::to_string(r) + ',' + std::to_string(g) + ',' + std::to_string(b) + ',' + std::to_string(a);
}

std::string_view KindName(ObjectKind kind) {
    for (auto& [k, name] : kinds) {
        if (k == kind) return name;
    }
    return "?";
}

bool ParseKind(std::string_view name, ObjectKind& out) {
    for (auto& [k, n] : kinds) {
        if (n == name) {
            out = k;
            return true;
        }
    }
    return false;
}

// The offset goes negative when the content is larger than the box: 140 wide in 100 gives x = -20
// for Center and -40 for Right.
Box AlignWithin(Vec2 outer, Vec2 content, AlignType align, VertAlignType verticalAlign) {
    const float x = align == AlignType::Left     ? 0
                    : align == AlignType::Center ? (outer.x - content.x) / 2
                                                 : outer.x - content.x;
    const float y = verticalAlign == VertAlignType::Top      ? 0
                    : verticalAlign == VertAlignType::Middle ? (outer.y - content.y) / 2
                                                             : outer.y - content.y;
    return {x, y, content.x, content.y};
}

// The relation runs one way: a Button passes where a Component is expected, but a Component does
// not pass for a Button. A new kind that is also a component must be added to the list below.
bool KindIsA(ObjectKind actual, ObjectKind expected) {
    if (actual == expected) return true;
    if (expected == ObjectKind::Text) return actual == ObjectKind::RichText;
    if (expected == ObjectKind::Component) {
        return actual == ObjectKind::Button || actual == ObjectKind::List ||
               actual == ObjectKind::ProgressBar || actual == ObjectKind::Slider;
    }
    return false;
}

}  // namespace gui
