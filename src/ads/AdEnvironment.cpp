/*
 * Derives local time from the Unix clock and numbers threads in the order they first ask.
 */
#include "ads/AdEnvironment.h"

#include <atomic>
#include <ctime>

namespace {
// Seconds from 0001-01-01 00:00 to the Unix epoch, 1970-01-01 00:00.
constexpr std::int64_t SecondsBeforeUnixEpoch = 62135596800;
}  // namespace

std::int64_t AdEnvironment::LocalTimeSeconds() {
    const std::time_t utc = std::time(nullptr);
    std::tm local{};
    localtime_r(&utc, &local);
    // At UTC+8 tm_gmtoff is 28800, so the Unix epoch itself gives 62135625600.
    return static_cast<std::int64_t>(utc) + local.tm_gmtoff + SecondsBeforeUnixEpoch;
}

std::int32_t AdEnvironment::CurrentThreadId() {
    static std::atomic<std::int32_t> lastId{0};
    // Runs once per thread; the atomic increment keeps two threads from getting the same number.
    thread_local const std::int32_t id = ++lastId;
    return id;
}
