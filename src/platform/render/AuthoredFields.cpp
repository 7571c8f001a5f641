/*
 * Turns authored JSON fields into colors and rectangles: one shared helper checks the array's
 * length and element types, then each reader converts the elements by position, or returns the
 * caller's fallback when the field is absent or null.
 */
#include "platform/render/AuthoredFields.h"

namespace render {
namespace {

// The numbers of an array field of `minCount` to `maxCount` numbers; null when absent.
const nlohmann::json* NumberArray(const engine::FieldReader& fields, std::string_view key,
                                  std::size_t minCount, std::size_t maxCount, std::string_view shape) {
    const nlohmann::json* value = fields.Raw(key);
    if (!value || value->is_null()) return nullptr;
    bool ok = value->is_array() && value->size() >= minCount && value->size() <= maxCount;
    // Starting from `ok` keeps a non-array from being indexed; [1, "a", 0] stops at i = 1.
    for (std::size_t i = 0; ok && i < value->size(); ++i)
        ok = (*value)[i].is_number();
    if (!ok) fields.Fail(key, std::string("expected ") + std::string(shape));
    return value;
}

}  // namespace

Color ReadColor(const engine::FieldReader& fields, std::string_view key, Color fallback) {
    const nlohmann::json* v = NumberArray(fields, key, 3, 4, "[r, g, b] or [r, g, b, a]");
    if (!v) return fallback;
    // Alpha is optional: [1, 0.5, 0] becomes opaque with alpha 1, and index 3 is read only when it
    // exists.
    return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(),
            v->size() == 4 ? (*v)[3].get<float>() : 1};
}

engine::Rect ReadRect(const engine::FieldReader& fields, std::string_view key, engine::Rect fallback) {
    // Equal bounds make all four numbers mandatory, so [0, 0, 2] fails the check.
    const nlohmann::json* v = NumberArray(fields, key, 4, 4, "[x, y, width, height]");
    if (!v) return fallback;
    return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
}

}  // namespace render
