#pragma once

#include <string_view>

#include "platform/engine/Template.h"

namespace physics {

// An authored number that may not be negative (friction, drag, density); a negative one fails
// the copy with a message naming the field.
inline float ReadNonNegative(const engine::FieldReader& fields, std::string_view key, float fallback) {
    const float value = fields.Float(key, fallback);
    if (!(value >= 0)) fields.Fail(key, "expected a number of 0 or more");
    return value;
}

}  // namespace physics
