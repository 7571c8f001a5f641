/*
 * Checks when the manager's OnInit asks for permission, which depends on the time of the last
 * request, stored as text in the settings. The tests set that text and the manager's clock, run
 * OnInit, and look at the service's request count, the stored value and the log line. When it
 * asks, the current time is stored; otherwise the old value stays.
 */
#include <fmt/format.h>

#include "AdTestSupport.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"

namespace {

using adtest::AdManagerFixture;
using Kind = ads::AdService::CallKind;

class AdPermissionTest : public AdManagerFixture {
protected:
    int Requests() { return Service().CountCalls(Kind::RequestPermission); }
    // The fallback text differs from all values the tests store, so a missing key cannot be
    // mistaken for an empty one.
    std::string Stored() { return engine::Settings::GetString(AdManager::PrivacyCooldownKey, "<none>"); }
};

TEST_F(AdPermissionTest, FirstStartAsksAndStoresTheTime) {
    manager->OnInit();
    EXPECT_EQ(Requests(), 1);
    EXPECT_EQ(Stored(), std::to_string(now));
    // The logged difference is the stored time minus now. With nothing stored the time counts as
    // 0, which leaves minus now.
    EXPECT_EQ(log.Info(fmt::format("询问权限，相差:{}秒", -now)), 1);
    // Stored at once, not only at the next flush.
    auto file = engine::Files::ReadAllText(engine::Settings::FilePath());
    ASSERT_TRUE(file.has_value());
    EXPECT_NE(file->find(std::to_string(now)), std::string::npos);
}

// Requests are at least 48 hours (172800 s) apart, strictly.
TEST_F(AdPermissionTest, AsksOnlyWhenMoreThan48HoursHavePassed) {
    struct Case {
        std::int64_t secondsAgo;
        bool asks;
    };
    // Exactly 172800 seconds does not ask, one second more does. A negative age is a stored time
    // in the future, as after the clock was set back, and does not ask either.
    for (const Case c : {Case{1000, false}, Case{172799, false}, Case{172800, false}, Case{172801, true},
                         Case{-500, false}}) {
        SCOPED_TRACE(c.secondsAgo);
        log.Clear();
        const std::string stored = std::to_string(now - c.secondsAgo);
        engine::Settings::SetString(AdManager::PrivacyCooldownKey, stored);
        // The service's count grows across the cases, so only the difference belongs to this one.
        const int before = Requests();
        manager->OnInit();
        EXPECT_EQ(Requests() - before, c.asks ? 1 : 0);
        // Without a request the stored time must stay as it was; renewing it at each start would
        // keep pushing the next request away.
        EXPECT_EQ(Stored(), c.asks ? std::to_string(now) : stored);
        const std::string line =
            (c.asks ? "询问权限，相差:" : "已询问权限，相差:") + std::to_string(-c.secondsAgo) + "秒";
        EXPECT_EQ(log.Info(line), 1) << line;
    }
}

TEST_F(AdPermissionTest, ASecondStartSoonAfterDoesNotAsk) {
    manager->OnInit();
    // The manager's clock reads this member on each call, so the second OnInit sees an hour more.
    now += 3600;
    manager->OnInit();
    EXPECT_EQ(Requests(), 1);
    EXPECT_EQ(log.Info("已询问权限，相差:-3600秒"), 1);
}

// A value that is not a whole number (or too far out to compute with) reads as 0: ask again.
TEST_F(AdPermissionTest, DamagedStoredValueIsReportedAndAsksAgain) {
    // The 20-digit number does not fit into 64 bits. The last one does, but subtracting the
    // current time from it would overflow, so it is refused too.
    for (const char* damaged : {"soon", "12.5", "", "99999999999999999999", "-9223372036854775808"}) {
        SCOPED_TRACE(damaged);
        log.Clear();
        engine::Settings::SetString(AdManager::PrivacyCooldownKey, damaged);
        const int before = Requests();
        manager->OnInit();
        EXPECT_EQ(Requests() - before, 1);
        EXPECT_EQ(Stored(), std::to_string(now));
        EXPECT_EQ(log.AtLevel(engine::LogLevel::Error), 1);
        EXPECT_EQ(log.Containing(AdManager::PrivacyCooldownKey), 1);
    }
}

TEST_F(AdPermissionTest, LocalClockCountsFromYearOne) {
    // 2020-01-01 00:00 UTC is 63713433600 s after 0001-01-01; the local offset is within a day.
    const std::int64_t seconds = AdEnvironment::LocalTimeSeconds();
    EXPECT_GT(seconds, 63713433600 - 86400);
    // The LL suffix makes the product 64-bit: 200 years come to 6307200000 seconds, more than a
    // 32-bit int can hold.
    EXPECT_LT(seconds, 63713433600 + 200LL * 365 * 86400);
}

}  // namespace
