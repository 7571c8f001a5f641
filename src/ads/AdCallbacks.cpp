#include "ads/AdCallbacks.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/engine/Log.h"

void InvokeAdCallbackOnce(AdCallback& callback, bool value) {
    if (!callback) return;
    AdCallback call = std::move(callback);
    callback = nullptr;
    try {
        call(value);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Orvel::AD] 回调异常: ") + e.what());
    } catch (...) {
        engine::Log::Error("[Orvel::AD] 回调异常: 未知错误");
    }
}

std::string_view AdBoolText(bool value) {
    return value ? "True" : "False";
}
