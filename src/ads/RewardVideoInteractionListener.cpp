/*
 * Logs the events of a shown video and settles the caller's callback with the first one that
 * decides. Close, video error and reward verification all go through InvokeAdCallbackOnce, which
 * empties `success`, so the order of arrival picks the result: verified and then closed gives
 * true, closed and then verified gives false.
 */
#include "ads/RewardVideoInteractionListener.h"

#include <fmt/format.h>

#include <utility>

#include "ads/AdManager.h"
#include "platform/engine/Log.h"

namespace {
void LogEvent(const ads::AdInfo& ad, std::string_view event) {
    engine::Log::Info(fmt::format("[Orvel::AD] {0} {1}", ad.kind, event));
}
}  // namespace

RewardVideoInteractionListener::RewardVideoInteractionListener(AdManager* manager, AdCallback callback)
    : example(manager), success(std::move(callback)) {}

void RewardVideoInteractionListener::OnAdShow(const ads::AdInfo& ad) {
    LogEvent(ad, "OnAdShow");
}

void RewardVideoInteractionListener::OnAdClose(const ads::AdInfo& ad) {
    LogEvent(ad, "OnAdClose");
    InvokeAdCallbackOnce(success, false);
}

void RewardVideoInteractionListener::OnVideoComplete(const ads::AdInfo& ad) {
    // Reaching the end does not settle the callback; only a verification can report true.
    LogEvent(ad, "OnVideoComplete");
}

void RewardVideoInteractionListener::OnVideoError(const ads::AdInfo& ad) {
    LogEvent(ad, "OnVideoError");
    InvokeAdCallbackOnce(success, false);
}

void RewardVideoInteractionListener::OnRewardVerify(const ads::AdInfo& ad, const ads::RewardVerification& v) {
    // The service's texts are arguments, never the pattern.
    engine::Log::Info(
        fmt::format("[Orvel::AD] {0} OnRewardVerify rewardVerify: {1} rewardAmount: {2} rewardName: {3} "
                    "code: {4} msg: {5}",
                    ad.kind, AdBoolText(v.verified), v.rewardAmount, v.rewardName, v.code, v.message));
    // A verification with `verified` false uses the callback up too, so a later one cannot turn
    // the result into true.
    InvokeAdCallbackOnce(success, v.verified);
}

void RewardVideoInteractionListener::OnSkippedVideo(const ads::AdInfo& ad) {
    LogEvent(ad, "OnSkippedVideo");
}

void RewardVideoInteractionListener::OnAdClick(const ads::AdInfo& ad) {
    LogEvent(ad, "OnAdClick");
    engine::Log::Error("激励视频 点击");
}
