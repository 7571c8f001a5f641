/*
 * Checks the parser that turns tab-separated text into typed rows. Lines are split into cells, and
 * each cell is converted by the column type given as a template argument; several columns give a
 * tuple, a single one gives plain values. Bad input does not stop the parse: an unreadable or
 * missing number becomes zero. A missing string becomes an empty optional, which is not the same
 * as an empty string.
 */
#include <gtest/gtest.h>

#include "framework/TableDataUtils.h"

namespace {

using Text = std::optional<std::string>;

TEST(TableDataUtils, MixedColumnsWithCrLfEmptyLinesAndShortRecords) {
    // The blank line makes no row, and the carriage return does not stay attached to "abc". The
    // last record has only two cells, so its third column is absent.
    const auto rows = TableDataUtils::Parse<std::int32_t, float, std::string>("1\t2.5\tabc\r\n\n3\t4");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], std::make_tuple(1, 2.5f, Text("abc")));
    EXPECT_EQ(rows[1], std::make_tuple(3, 4.0f, Text()));
}

TEST(TableDataUtils, ExtraCellsAreIgnored) {
    EXPECT_EQ(TableDataUtils::Parse<std::int32_t>("7\tx\ty"), std::vector<std::int32_t>{7});
}

TEST(TableDataUtils, EmptyCellBetweenTabsCountsAsACell) {
    // Adjacent tabs are not merged, otherwise "c" would slip into the second column.
    const auto rows = TableDataUtils::Parse<std::string, std::string, std::string>("a\t\tc");
    EXPECT_EQ(rows[0], std::make_tuple(Text("a"), Text(""), Text("c")));
}

TEST(TableDataUtils, WhitespaceOnlyLinesStay) {
    // Only lines without a single character are dropped. Two spaces form a record whose string
    // keeps them, while its missing number becomes 0.
    const auto rows = TableDataUtils::Parse<std::string, std::int32_t>("  \n\t");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], std::make_tuple(Text("  "), 0));
    EXPECT_EQ(rows[1], std::make_tuple(Text(""), 0)) << "a tab alone makes two empty cells";
}

struct IntCase {
    const char* cell;
    std::int32_t value;
};

class IntCellTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntCellTest, ParsesOrGivesZero) {
    EXPECT_EQ(TableDataUtils::ParseInt(std::string(GetParam().cell)), GetParam().value) << GetParam().cell;
}

// Outer spaces and one leading sign are accepted. Anything else makes the whole cell 0 and not its
// readable start, so "12a" does not give 12. 2147483647 is the largest 32-bit value and still
// passes, while 99999999999 no longer fits.
INSTANTIATE_TEST_SUITE_P(Cells, IntCellTest,
                         ::testing::Values(IntCase{" 12 ", 12}, IntCase{"12a", 0}, IntCase{"-5", -5},
                                           IntCase{"+5", 5}, IntCase{"", 0}, IntCase{"99999999999", 0},
                                           IntCase{"1.5", 0}, IntCase{"+-5", 0},
                                           IntCase{"2147483647", 2147483647}));

struct FloatCase {
    const char* cell;
    float value;
};

class FloatCellTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatCellTest, ParsesOrGivesZero) {
    EXPECT_FLOAT_EQ(TableDataUtils::ParseFloat(std::string(GetParam().cell)), GetParam().value)
        << GetParam().cell;
}

// Commas between digit groups are skipped, so "1,234.5" gives 1234.5. A float ends near 3.4e38:
// 1e39 is too large for it but fits a double, while 1e999 fits neither, so both kinds of overflow
// are covered.
INSTANTIATE_TEST_SUITE_P(Cells, FloatCellTest,
                         ::testing::Values(FloatCase{" 2.5 ", 2.5f}, FloatCase{"-1e3", -1000},
                                           FloatCase{"1,234.5", 1234.5f}, FloatCase{"abc", 0},
                                           FloatCase{"", 0}, FloatCase{"nan", 0}, FloatCase{".5", 0.5f},
                                           FloatCase{"3.", 3}, FloatCase{"+2.5", 2.5f}, FloatCase{"+-2", 0},
                                           // beyond a float: no infinity
                                           FloatCase{"1e39", 0}, FloatCase{"-1e39", 0}, FloatCase{"1e999", 0},
                                           FloatCase{"inf", 0}, FloatCase{"1e-3", 0.001f}));

TEST(TableDataUtils, AbsentCellsAreNoneOrZero) {
    EXPECT_EQ(TableDataUtils::ParseInt(std::nullopt), 0);
    EXPECT_EQ(TableDataUtils::ParseFloat(std::nullopt), 0);
    EXPECT_EQ(TableDataUtils::ParseString(std::nullopt), std::nullopt);
}

TEST(TableDataUtils, SplitDropsEmptyLinesOnly) {
    EXPECT_EQ(TableDataUtils::Split("a\n\nb\r\n"), (std::vector<std::string>{"a", "b"}));
    // Text made only of line breaks has no lines, and parsing empty text gives no rows instead of
    // one row of defaults.
    EXPECT_TRUE(TableDataUtils::Split("\n\r\n\n").empty());
    EXPECT_TRUE(TableDataUtils::Parse<float>("").empty());
}

TEST(TableDataUtils, FiveColumns) {
    // Columns of the same type are told apart by position alone, so the tuple has to follow the
    // order of the template arguments.
    const auto rows = TableDataUtils::Parse<std::int32_t, std::int32_t, float, std::string, std::int32_t>(
        "1\t2\t3.5\tx\t5");
    EXPECT_EQ(rows[0], std::make_tuple(1, 2, 3.5f, Text("x"), 5));
}

}  // namespace
