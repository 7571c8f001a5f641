#pragma once

#include <exception>
#include <string_view>
#include <utility>

#include "platform/engine/Log.h"

namespace engine {

// Writes the one line of a guarded call that failed: "<context>: <message>", or
// "<context>: unknown exception" when what was thrown is no std::exception (`message` null).
void LogGuardedFailure(LogLevel level, std::string_view context, const char* message);

// Runs a callback whose failure must not reach the code that called it (a listener, an action,
// a completion callback): whatever it throws is caught and written as one log line at `level`
// through LogGuardedFailure. True when the callable returned normally.
template <class F>
bool Guarded(std::string_view context, F&& callable, LogLevel level = LogLevel::Exception) {
    try {
        std::forward<F>(callable)();
        return true;
    } catch (const std::exception& e) {
        LogGuardedFailure(level, context, e.what());
    } catch (...) {
        LogGuardedFailure(level, context, nullptr);
    }
    return false;
}

}  // namespace engine
