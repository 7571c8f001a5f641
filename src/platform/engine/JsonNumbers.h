#pragma once

#include <nlohmann/json.hpp>

namespace engine {

// Checks of authored numbers before they are narrowed: nlohmann converts whatever it holds
// (a fraction, a number beyond the target type) without a word, so readers ask these first.
//
// Why `value` cannot be read as a 32-bit whole number ("expected a whole number", "the number
// does not fit in 32 bits"), or null when it can.
const char* Int32Problem(const nlohmann::json& value);
// Why `value` cannot be read as a float ("expected a number", "the number lies beyond the range
// of a float"), or null when it can. Numbers too small to tell from 0 are read as 0.
const char* FloatProblem(const nlohmann::json& value);

}  // namespace engine
