/*
 * Draws numbers from one generator shared by the whole process, seeded from the system until Seed
 * replaces that; the same seed and the same order of calls repeat the same results.
 */
#include "platform/engine/Random.h"

#include <random>

namespace engine {
namespace {

std::mt19937_64& Generator() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    Generator().seed(seed);
}

int Random::Range(int min, int max) {
    // The distribution needs a lower bound no higher than its upper one: Range(3, 3) would ask for
    // 3 to 2.
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Generator());
}

float Random::Value() {
    // 2^24 + 1 equally spaced values so that both 0 and 1 can come out.
    constexpr std::uint32_t steps = 1u << 24;
    const auto n = std::uniform_int_distribution<std::uint32_t>(0, steps)(Generator());
    return static_cast<float>(n) / static_cast<float>(steps);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

}  // namespace engine
