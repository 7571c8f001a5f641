#include <gtest/gtest.h>

#include <climits>

#include "framework/GameMathUtils.h"
#include "platform/engine/Random.h"
#include "support/game/GameTest.h"

namespace {

TEST(GameMathUtils, PlayAreaPositionsClampToTheEdges) {
    // Input 0.5 is the centre and gives 0. An input of -2 lies outside the area and stops at the
    // edge, -3.75; for Y, 1 and 2 both end at 6.67.
    EXPECT_FLOAT_EQ(GameMathUtils::GetWorldX(0.5f), 0);
    EXPECT_FLOAT_EQ(GameMathUtils::GetWorldX(-2), -3.75f);
    EXPECT_FLOAT_EQ(GameMathUtils::GetWorldY(1), 6.67f);
    EXPECT_FLOAT_EQ(GameMathUtils::GetWorldY(2), 6.67f);
}

TEST(GameMathUtils, RelativeFactorTurnsBonusIntoMultiplier) {
    // The values fit 1 + f from zero upward and 1 / (1 - f) below it: -3 gives 1 / 4 = 0.25, so a
    // penalty shrinks the multiplier without reaching zero.
    const std::pair<float, float> cases[] = {{1, 2}, {0, 1}, {-1, 0.5f}, {-3, 0.25f}};
    for (auto [factor, expected] : cases)
        EXPECT_FLOAT_EQ(GameMathUtils::CalcRelativeFactor(factor), expected) << factor;
}

TEST(GameMathUtils, NumericComputeAndItsUnsupportedValue) {
    EXPECT_FLOAT_EQ(GameMathUtils::DoNumericCompute(6, 3, NumericCompute::Add), 9);
    EXPECT_FLOAT_EQ(GameMathUtils::DoNumericCompute(6, 3, NumericCompute::Reduce), 3);
    EXPECT_FLOAT_EQ(GameMathUtils::DoNumericCompute(6, 3, NumericCompute::Multiply), 18);
    EXPECT_FLOAT_EQ(GameMathUtils::DoNumericCompute(6, 3, NumericCompute::Divide), 2);
    testsupport::LogCapture log;
    // With an unsupported operation the first operand, 6, comes back unchanged.
    EXPECT_FLOAT_EQ(GameMathUtils::DoNumericCompute(6, 3, static_cast<NumericCompute>(7)), 6);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "不支持的计算类型NumericCompute: 7");
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
}

TEST(GameMathUtils, NumericCompare) {
    EXPECT_TRUE(GameMathUtils::DoNumericCompare(1, 1, NumericOpeartion::LesserEqual));
    EXPECT_FALSE(GameMathUtils::DoNumericCompare(1, 1, NumericOpeartion::LesserThan));
    EXPECT_TRUE(GameMathUtils::DoNumericCompare(1, 1, NumericOpeartion::Equal));
    EXPECT_TRUE(GameMathUtils::DoNumericCompare(2, 1, NumericOpeartion::GreaterThan));
    testsupport::LogCapture log;
    EXPECT_FALSE(GameMathUtils::DoNumericCompare(1, 1, static_cast<NumericOpeartion>(9)));
    EXPECT_TRUE(log.Lines().empty()) << "an unsupported comparison is silent";
}

TEST(GameMathUtils, RollAtTheEdges) {
    engine::Random::Seed(3);
    // The repetition matters: a wrong comparison at a boundary could show up for just a few random
    // draws.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_FALSE(GameMathUtils::Roll(0));
        EXPECT_TRUE(GameMathUtils::Roll(1.5f));
    }
}

TEST(GameMathUtils, ToFormatNumberGroupsThousands) {
    // The cases lie on both sides of a group boundary, and -999 must not get a separator after its
    // sign. INT_MIN has no positive int counterpart, so a formatter that negates in int would
    // overflow there.
    const std::pair<int, const char*> cases[] = {{0, "0"},
                                                 {999, "999"},
                                                 {1000, "1,000"},
                                                 {1234567, "1,234,567"},
                                                 {-1500, "-1,500"},
                                                 {9999999, "9,999,999"},
                                                 {-999, "-999"},
                                                 {100000, "100,000"},
                                                 {INT_MIN, "-2,147,483,648"}};
    for (auto [value, text] : cases)
        EXPECT_EQ(GameMathUtils::ToFormatNumber(value), text) << value;
}

TEST(GameMathUtils, ToShortNumberCutsToThousandsOrMillionsAndNeverRoundsUp) {
    const std::pair<int, const char*> cases[] = {
        {9999, "9,999"},   {10000, "10K"},    {12999, "12K"},    {999999, "999K"},    {1000000, "1.0M"},
        {3562110, "3.5M"}, {9999999, "9.9M"}, {12037590, "12M"}, {-3562110, "-3.5M"}, {INT_MIN, "-2147M"}};
    for (auto [value, text] : cases)
        EXPECT_EQ(GameMathUtils::ToShortNumber(value), text) << value;
}

}  // namespace
