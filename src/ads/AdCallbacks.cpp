/*
 * Empties a one-shot callback's slot before running it, and turns booleans into log text.
 */
#include "ads/AdCallbacks.h"

#include <utility>

#include "platform/engine/Guarded.h"

void InvokeAdCallbackOnce(AdCallback& callback, bool value) {
    if (!callback) return;
    AdCallback call = std::move(callback);
    // A moved-from std::function has an unspecified state, so the slot is emptied explicitly.
    callback = nullptr;
    engine::Guarded(
        "[Orvel::AD] 回调异常", [&] { call(value); }, engine::LogLevel::Error);
}

std::string_view AdBoolText(bool value) {
    return value ? "True" : "False";
}
