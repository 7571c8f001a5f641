/*
 * Joins context and message into one string first, so each failure is a single log write.
 */
#include "platform/engine/Guarded.h"

#include <string>

namespace engine {

void LogGuardedFailure(LogLevel level, std::string_view context, const char* message) {
    std::string line(context);
    line += ": ";
    line += message ? message : "unknown exception";
    Log::Write(level, line);
}

}  // namespace engine
