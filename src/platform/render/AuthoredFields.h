#pragma once

#include <string_view>

#include "platform/engine/Math.h"
#include "platform/engine/Template.h"
#include "platform/render/Color.h"

namespace render {

// Authored fields of the render components that the engine's reader has no kind for. A field
// of the wrong shape fails the copy with a message naming the file, component and field.

// [r, g, b] or [r, g, b, a], components 0..1.
Color ReadColor(const engine::FieldReader& fields, std::string_view key, Color fallback);
// [x, y, width, height].
engine::Rect ReadRect(const engine::FieldReader& fields, std::string_view key, engine::Rect fallback);

}  // namespace render
