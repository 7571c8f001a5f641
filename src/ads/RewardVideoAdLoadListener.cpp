/*
 * Turns the service's load events into log lines and at most one call of the caller's callback. An
 * error or a finished load uses the callback up, while a cached event is only logged.
 */
#include "ads/RewardVideoAdLoadListener.h"

#include <fmt/format.h>

#include <utility>

#include "ads/AdManager.h"
#include "platform/engine/Log.h"

namespace {
// The load lines say whether the event arrived on the thread that initialised the manager.
void LogMaterial(const ads::AdInfo& ad, std::string_view what) {
    // `ad` is a reference, so the null test named in the text is a constant true.
    engine::Log::Info(fmt::format("{0}素材 {1} 完毕! ad != null: {2} Thread On MainThread: {3}", ad.kind,
                                  what, AdBoolText(true), AdBoolText(AdManager::IsOnMainThread())));
}
}  // namespace

RewardVideoAdLoadListener::RewardVideoAdLoadListener(AdManager* manager, AdCallback callback)
    : example(manager), result(std::move(callback)) {}

void RewardVideoAdLoadListener::OnError(const ads::AdInfo& /*ad*/, std::int32_t code,
                                        const std::optional<std::string>& message) {
    engine::Log::Error(fmt::format("加载激励视频错误! 错误 code: {0} message: {1}", code,
                                   message ? *message : std::string("NULL")));
    // Does nothing when a finished load has already used the callback, though the error is still
    // logged.
    InvokeAdCallbackOnce(result, false);
}

void RewardVideoAdLoadListener::OnRewardVideoCached(const ads::AdInfo& ad) {
    LogMaterial(ad, "Cached");
}

void RewardVideoAdLoadListener::OnRewardVideoAdLoad(const ads::AdInfo& ad) {
    LogMaterial(ad, "Load");
    InvokeAdCallbackOnce(result, true);
}
