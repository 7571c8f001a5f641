#pragma once

#include <cstdint>

#include "platform/engine/Math.h"

namespace engine {

// The one random generator of the game; `--seed` makes a run repeatable.
class Random {
public:
    static void Seed(std::uint64_t seed);
    // A whole number in [min, max); min when the range is empty.
    static int Range(int min, int max);
    // A float in [min, max], both ends possible.
    static float Range(float min, float max);
    // A float in [0, 1], both ends possible.
    static float Value();
    // A point inside the circle of radius 1 around the origin.
    static Vec2 InsideUnitCircle();
};

}  // namespace engine
