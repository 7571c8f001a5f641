#include "app/SaveTestHooks.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "gameplay/GameMainManager.h"
#include "platform/engine/Numbers.h"
#include "platform/engine/WallClock.h"
#include "platform/storage/Files.h"

namespace app {
namespace {

constexpr std::size_t TraceChunkBytes = 64;
constexpr double DefaultPauseMicroseconds = 300;

// Unset, empty, unparsable and negative values all give nullopt, so the caller keeps its default;
// 0 is accepted.
std::optional<double> NumberFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    if (!text || !*text) return std::nullopt;
    const std::optional<double> value = engine::ParseNumber<double>(text);
    if (!value || *value < 0) return std::nullopt;
    return value;
}

// FNV-1a: xor first, then multiply, wrapping modulo 2^64. The bytes must be taken as unsigned, or
// those above 127 would be sign-extended and change the hash.
std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

const char* StepName(engine::Files::WriteStep step) {
    switch (step) {
        case engine::Files::WriteStep::Create:
            return "create";
        case engine::Files::WriteStep::Write:
            return "write";
        case engine::Files::WriteStep::Flush:
            return "flush";
        case engine::Files::WriteStep::Rename:
            return "rename";
        case engine::Files::WriteStep::FlushFolder:
            return "flush-folder";
        case engine::Files::WriteStep::Done:
            return "done";
    }
    return "?";
}

void InstallTrace(int fd, long pauseMicroseconds) {
    engine::Files::SetWriteHook(
        [fd, pauseMicroseconds](const engine::Files::WriteEvent& event) {
            // Large enough for the longest prefix: 12 characters of step name, 20 digits of size,
            // 16 of hash and three spaces make 51. The path has no such bound and is appended as a
            // string.
            char line[64];
            const int n =
                std::snprintf(line, sizeof line, "%s %zu %016llx ", StepName(event.step), event.text.size(),
                              static_cast<unsigned long long>(Fnv1a(event.text)));
            // One write per line: a pipe never splits it, so the reader sees whole lines only.
            const std::string text =
                std::string(line, static_cast<std::size_t>(n)) + event.target.string() + "\n";
            if (::write(fd, text.data(), text.size()) < 0) return 0;  // nobody listens any more
            // "done" comes after the finished write, so there is no step left to stretch.
            if (event.step != engine::Files::WriteStep::Done)
                ::usleep(static_cast<useconds_t>(pauseMicroseconds));
            return 0;
        },
        TraceChunkBytes);
}

}  // namespace

void InstallSaveTestHooks() {
    if (auto now = NumberFromEnvironment("CAVE_MERGE_WALL_CLOCK")) {
        const auto fixed = static_cast<std::int64_t>(*now);
        engine::WallClock::SetSource([fixed] { return fixed; });
    }
    if (auto seconds = NumberFromEnvironment("CAVE_MERGE_AUTOSAVE_SECONDS"))
        GameMainManager::autosaveInterval = static_cast<float>(*seconds);
    if (auto fd = NumberFromEnvironment("CAVE_MERGE_SAVE_TRACE_FD")) {
        const auto pause = static_cast<long>(
            NumberFromEnvironment("CAVE_MERGE_SAVE_TRACE_PAUSE_US").value_or(DefaultPauseMicroseconds));
        InstallTrace(static_cast<int>(*fd), pause);
    }
}

}  // namespace app
