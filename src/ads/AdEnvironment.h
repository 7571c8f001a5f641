#pragma once

#include <cstdint>

// The two facts of the running system that the ad manager reads: the local wall-clock time and
// which thread is running.
class AdEnvironment {
public:
    // Local wall-clock time in whole seconds counted from midnight at the start of 1 January
    // of year 1 (the system's local time zone, daylight saving included).
    static std::int64_t LocalTimeSeconds();
    // A small number naming the calling thread for its whole life: 1 for the first thread that
    // asks, 2 for the next, and so on. Never 0.
    static std::int32_t CurrentThreadId();
};
