#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Math.h"

enum class NumericCompute : std::int32_t { Add = 0, Reduce = 1, Multiply = 2, Divide = 3 };
// The spelling is the game's own.
enum class NumericOpeartion : std::int32_t {
    LesserThan = 0,
    LesserEqual = 1,
    Equal = 2,
    GreaterEqual = 3,
    GreaterThan = 4,
};

// Numeric helpers and the design play area: 7.5 by 13.34 world units centred on the origin.
class GameMathUtils {
public:
    static constexpr float gameWidth = 7.5f;
    static constexpr float gameHeight = 13.34f;
    static constexpr float gameYTop = 6.67f;
    static constexpr float gameYBottom = -6.67f;
    static constexpr float gameXLeft = -3.75f;
    static constexpr float gameXRight = 3.75f;

    // True when a uniform draw from [0, 1] is below `rate`.
    static bool Roll(float rate);
    // A signed bonus as a multiplier: 1 -> 2, 0 -> 1, -1 -> 0.5, -3 -> 0.25.
    static float CalcRelativeFactor(float factor);
    static float GetWorldX(float rate);
    static float GetWorldY(float rate);
    static float DoNumericCompute(float left, float right, NumericCompute compute);
    static bool DoNumericCompare(float left, float right, NumericOpeartion operation);
    // A uniform point of the box's x/y extent; x is drawn first.
    static engine::Vec2 RandomPoint(const engine::Bounds& box);
    static engine::Vec2 ToXY(engine::Vec3 v) { return {v.x, v.y}; }
    static engine::Vec2 ToXZ(engine::Vec3 v) { return {v.x, v.z}; }
    static engine::Vec3 Divide(engine::Vec3 left, engine::Vec3 right) {
        return {left.x / right.x, left.y / right.y, left.z / right.z};
    }
    // The integer with its digits grouped by thousands: 1234567 -> "1,234,567", -1500 -> "-1,500".
    static std::string ToFormatNumber(std::int32_t num);
    // The same under 10,000; above, whole thousands or millions, with one decimal from one to
    // ten million, cut rather than rounded so a figure never reads as more than it is:
    // 12345 -> "12K", 999999 -> "999K", 3562110 -> "3.5M", 12037590 -> "12M". For a narrow box
    // that shows two figures as large as a deep boss's health side by side.
    static std::string ToShortNumber(std::int32_t num);
};
