/*
 * Both checks return null for a number that fits and a fixed text otherwise, testing the kind
 * before the range.
 */
#include "platform/engine/JsonNumbers.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

const char* Int32Problem(const nlohmann::json& value) {
    // Goes by how the number is held: 3.0 is held as floating point and refused.
    if (!value.is_number_integer()) return "expected a whole number";
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    // Positive numbers are held unsigned; read as signed, the largest would wrap to negatives.
    if (value.is_number_unsigned()) {
        // 2147483647 passes, 2147483648 does not.
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(max))
            return "the number does not fit in 32 bits";
        return nullptr;
    }
    const auto wide = value.get<std::int64_t>();
    if (wide < min || wide > max) return "the number does not fit in 32 bits";
    return nullptr;
}

const char* FloatProblem(const nlohmann::json& value) {
    if (!value.is_number()) return "expected a number";
    const double wide = value.get<double>();
    // 1e39 is finite as a double but exceeds the float maximum of about 3.4e38. NaN would pass
    // that comparison, hence isfinite.
    if (!std::isfinite(wide) || std::fabs(wide) > std::numeric_limits<float>::max()) {
        return "the number lies beyond the range of a float";
    }
    return nullptr;
}

}  // namespace engine
