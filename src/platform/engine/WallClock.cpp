#include "platform/engine/WallClock.h"

#include <chrono>

namespace engine {
namespace {

WallClock::Source& Installed() {
    static WallClock::Source source;
    return source;
}

}  // namespace

std::int64_t WallClock::NowSeconds() {
    if (const Source& source = Installed()) return source();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

void WallClock::SetSource(Source source) {
    Installed() = std::move(source);
}

}  // namespace engine
