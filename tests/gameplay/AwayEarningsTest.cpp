#include "gameplay/AwayEarnings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

// The rule of time away (a share of the measured rate, capped, nothing for a clock that went
// back) and the rolling window the rate is measured on.
namespace {

constexpr std::int64_t SavedAt = 1'700'000'000;

// Five minutes of play that earned 10 money and 20 stone a second.
AwayRecord FiveMinutesAt10And20() {
    AwayRecord record;
    record.savedAt = SavedAt;
    record.windowSeconds = 300;
    record.money = 3000;
    record.stone = 6000;
    return record;
}

struct AwayCase {
    const char* what;
    std::int64_t secondsLater;
    std::int64_t counted;
    bool capped;
    std::int64_t money;
    std::int64_t stone;
};

class AwayPayTest : public ::testing::TestWithParam<AwayCase> {};

TEST_P(AwayPayTest, PaysAShareOfTheRateForTheCountedTime) {
    const AwayCase& c = GetParam();
    const AwayPay pay = AwayPay::For(FiveMinutesAt10And20(), SavedAt + c.secondsLater);
    EXPECT_EQ(pay.secondsAway, c.counted);
    EXPECT_EQ(pay.capped, c.capped);
    EXPECT_EQ(pay.money, c.money);
    EXPECT_EQ(pay.stone, c.stone);
    EXPECT_EQ(pay.Pays(), c.money > 0 || c.stone > 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AwayPayTest,
                         ::testing::Values(
                             // A quarter of 10 and 20 a second.
                             AwayCase{"two hours", 7200, 7200, false, 18000, 36000},
                             AwayCase{"one minute, the least that counts", 60, 60, false, 150, 300},
                             AwayCase{"a restart within the minute", 59, 0, false, 0, 0},
                             AwayCase{"exactly eight hours", 8 * 3600, 8 * 3600, false, 72000, 144000},
                             AwayCase{"three days: eight hours count", 3 * 24 * 3600, 8 * 3600, true, 72000,
                                      144000},
                             AwayCase{"the clock went back an hour", -3600, 0, false, 0, 0},
                             AwayCase{"the same second", 0, 0, false, 0, 0}),
                         [](const auto& param) {
                             std::string name;
                             for (char ch : std::string(param.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST(AwayPay, NoMeasuredPlayEarnsNothing) {
    AwayRecord record = FiveMinutesAt10And20();
    record.windowSeconds = 0;
    EXPECT_FALSE(AwayPay::For(record, SavedAt + 7200).Pays());
    // A window of a few seconds still gives a rate: what those seconds earned.
    record.windowSeconds = 10;
    record.money = 50;
    record.stone = 0;
    const AwayPay pay = AwayPay::For(record, SavedAt + 7200);
    EXPECT_EQ(pay.money, 9000);  // 5 a second, a quarter of it for 7200 s
    EXPECT_EQ(pay.stone, 0);
}

TEST(EarningsWindow, KeepsOnlyTheLastFiveMinutesOfPlay) {
    EarningsWindow window;
    window.Earned(1000, 500);  // early earnings, soon out of the window
    for (int i = 0; i < 60 * 60; ++i)
        window.Tick(1.0f / 60);  // one minute
    EXPECT_NEAR(window.Seconds(), 60, 0.01);
    EXPECT_EQ(window.Money(), 1000);
    for (int second = 0; second < 300; ++second) {
        window.Earned(2, 3);
        window.Tick(1);
    }
    EXPECT_DOUBLE_EQ(window.Seconds(), EarningsWindow::Span);
    // The first minute's 1000 has left; the last 300 s earned 2 and 3 a second (one bucket's
    // worth of the oldest seconds may still be on its way out).
    EXPECT_NEAR(static_cast<double>(window.Money()), 600, 2 * EarningsWindow::BucketSeconds);
    EXPECT_NEAR(static_cast<double>(window.Stone()), 900, 3 * EarningsWindow::BucketSeconds);
}

TEST(EarningsWindow, PausedTimeAndNegativeAmountsCountForNothing) {
    EarningsWindow window;
    window.Tick(0);
    window.Tick(-5);
    window.Earned(-7, -9);
    EXPECT_EQ(window.Seconds(), 0);
    EXPECT_EQ(window.Money(), 0);
    EXPECT_EQ(window.Stone(), 0);
    // One frame of an hour (a machine asleep) fills the window once and no more.
    window.Earned(40, 0);
    window.Tick(3600);
    EXPECT_DOUBLE_EQ(window.Seconds(), EarningsWindow::Span);
}

TEST(EarningsWindow, ASeededWindowKeepsItsTotalsAndRollsOn) {
    EarningsWindow window;
    window.Seed(125.5, 1003, 7);
    EXPECT_NEAR(window.Seconds(), 125.5, 1e-3);
    EXPECT_EQ(window.Money(), 1003);
    EXPECT_EQ(window.Stone(), 7);
    window.Tick(4.5f);
    window.Earned(10, 0);
    EXPECT_NEAR(window.Seconds(), 130, 1e-3);
    EXPECT_EQ(window.Money(), 1013);
    // Seeding with more than the window holds keeps the window's length.
    window.Seed(10'000, 50, 50);
    EXPECT_DOUBLE_EQ(window.Seconds(), EarningsWindow::Span);
    EXPECT_EQ(window.Money(), 50);
}

TEST(AwayRecord, WritesAndReadsBack) {
    AwayRecord record = FiveMinutesAt10And20();
    record.playSeconds = 4321;
    record.windowSeconds = 123.25;
    const engine::Result<AwayRecord> read = AwayRecord::Read(record.Write());
    ASSERT_TRUE(read) << read.Reason();
    EXPECT_EQ(read->savedAt, record.savedAt);
    EXPECT_EQ(read->playSeconds, 4321);
    EXPECT_DOUBLE_EQ(read->windowSeconds, 123.25);
    EXPECT_EQ(read->money, 3000);
    EXPECT_EQ(read->stone, 6000);
}

struct BadRecordCase {
    const char* text;
    const char* key;  // named in the reason
};

class AwayRecordBadTest : public ::testing::TestWithParam<BadRecordCase> {};

TEST_P(AwayRecordBadTest, IsRefusedNamingTheKey) {
    const engine::Result<AwayRecord> read = AwayRecord::Read(GetParam().text);
    ASSERT_FALSE(read);
    EXPECT_NE(read.Reason().find(GetParam().key), std::string::npos) << read.Reason();
}

INSTANTIATE_TEST_SUITE_P(Cases, AwayRecordBadTest,
                         ::testing::Values(BadRecordCase{"{\"savedAt\":\"yesterday\"}", "savedAt"},
                                           BadRecordCase{"{\"savedAt\":-5}", "savedAt"},
                                           BadRecordCase{"{\"playSeconds\":-1}", "playSeconds"},
                                           BadRecordCase{"{\"money\":1e300}", "money"},
                                           BadRecordCase{"{\"stone\":-3}", "stone"},
                                           BadRecordCase{"{\"windowSeconds\":301}", "windowSeconds"},
                                           BadRecordCase{"{\"windowSeconds\":-1}", "windowSeconds"},
                                           BadRecordCase{"[1,2]", "JSON"},
                                           BadRecordCase{"{\"savedAt\":", "JSON"}));

}  // namespace
