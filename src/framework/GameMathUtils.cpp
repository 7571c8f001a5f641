#include "framework/GameMathUtils.h"

#include <fmt/format.h>
#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

bool GameMathUtils::Roll(float rate) {
    // The comparison is strict, so a rate of 0 never succeeds, even on a draw of exactly 0.
    return engine::Random::Value() < rate;
}

float GameMathUtils::CalcRelativeFactor(float factor) {
    // The negative branch equals 1 / (1 + |factor|): its divisor never rises above -1, so it
    // cannot reach zero, and both branches meet at 1.
    return factor < 0 ? -1.0f / (factor - 1.0f) : factor + 1.0f;
}

float GameMathUtils::GetWorldX(float rate) {
    // A rate of 0.5 gives 0.5 * 7.5 - 3.75 = 0, the centre; rates outside 0 to 1 land on an edge.
    return std::clamp(rate, 0.0f, 1.0f) * gameWidth + gameXLeft;
}

float GameMathUtils::GetWorldY(float rate) {
    return std::clamp(rate, 0.0f, 1.0f) * gameHeight + gameYBottom;
}

float GameMathUtils::DoNumericCompute(float left, float right, NumericCompute compute) {
    switch (compute) {
        case NumericCompute::Add:
            return left + right;
        case NumericCompute::Reduce:
            return left - right;
        case NumericCompute::Multiply:
            return left * right;
        case NumericCompute::Divide:
            return left / right;
    }
    // Every named member is handled above, so an unsupported value is written as its number.
    engine::Log::Error("不支持的计算类型NumericCompute: " +
                       std::to_string(static_cast<std::int32_t>(compute)));
    return left;
}

bool GameMathUtils::DoNumericCompare(float left, float right, NumericOpeartion operation) {
    switch (operation) {
        case NumericOpeartion::LesserThan:
            return left < right;
        case NumericOpeartion::LesserEqual:
            return left <= right;
        case NumericOpeartion::Equal:
            return left == right;
        case NumericOpeartion::GreaterEqual:
            return left >= right;
        case NumericOpeartion::GreaterThan:
            return left > right;
    }
    return false;
}

engine::Vec2 GameMathUtils::RandomPoint(const engine::Bounds& box) {
    const float r1 = engine::Random::Value();
    const float r2 = engine::Random::Value();
    return {box.min.x + (box.max.x - box.min.x) * r1, box.min.y + (box.max.y - box.min.y) * r2};
}

std::string GameMathUtils::ToFormatNumber(std::int32_t num) {
    // Work on the magnitude as 64 bits so that the most negative value has one too.
    const std::int64_t value = num;
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // n - i digits are still to be written: for 1234567 commas go in at i = 1 and i = 4, and i
        // > 0 keeps 123 from becoming ,123.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string GameMathUtils::ToShortNumber(std::int32_t num) {
    const std::int64_t value = num;
    const std::int64_t size = value < 0 ? -value : value;
    if (size < 10000) return ToFormatNumber(num);
    const char* sign = value < 0 ? "-" : "";
    if (size < 1000000) return fmt::format("{}{}K", sign, size / 1000);
    if (size < 10000000) return fmt::format("{}{}.{}M", sign, size / 1000000, size / 100000 % 10);
    return fmt::format("{}{}M", sign, size / 1000000);
}
