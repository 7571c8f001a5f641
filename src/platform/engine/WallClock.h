#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// The calendar time, in whole seconds since 1970-01-01 UTC. The game reads it through this one
// place so that a test can set it: the time a save was written and the time since then are
// measured on whatever source is installed (the system clock unless one is set).
class WallClock {
public:
    using Source = std::function<std::int64_t()>;
    static std::int64_t NowSeconds();
    // Replaces the source; an empty one puts the system clock back.
    static void SetSource(Source source);
};

}  // namespace engine
