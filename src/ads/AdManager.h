#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdCallbacks.h"
#include "ads/AdDeployment.h"
#include "ads/AdEnvironment.h"
#include "framework/GameSystemComponent.h"
#include "platform/ads/RewardVideoAd.h"

namespace ads {
class AdService;
}

// Rewarded videos of the advertising service, ready for a caller. Nothing in the game calls it
// and the locator does not initialise it: a caller puts it on a kept scene object, calls
// OnInit once, then loads and plays.
//
// Threads: call it on the main thread. The results (`result` of a load, `success` of a play)
// may arrive on the service's delivery thread, which may not be the main one: a caller moves
// any change of game state to the main thread itself.
class AdManager : public GameSystemComponent {
public:
    // Local wall-clock seconds as AdEnvironment::LocalTimeSeconds gives them.
    using Clock = std::function<std::int64_t()>;

    // The stored setting with the time of the last permission request (decimal seconds).
    static constexpr const char* PrivacyCooldownKey = "privacy_cooldown";
    // Permissions are asked for at most once in this many seconds (48 hours).
    static constexpr std::int64_t PermissionInterval = 172800;
    // The reward name of a request made without one.
    static constexpr const char* UnknownReward = "UnknownReward";

    std::int32_t PORTRAIT_REWARD_ID = 1012598;
    std::int32_t LANDSCAPE_REWARD_ID = 1012599;
    // Where the current time comes from; tests replace it.
    Clock clock = AdEnvironment::LocalTimeSeconds;

    // The thread id (AdEnvironment::CurrentThreadId) that ran OnInit; 0 until then.
    static std::int32_t MainThreadId() { return mainThreadId.load(); }
    static bool IsOnMainThread() { return AdEnvironment::CurrentThreadId() == MainThreadId(); }

    // Start-up: asks for the runtime permissions when the last request is more than 48 hours
    // old, then initialises the service.
    void OnInit() override;
    void InitSDK();
    void InitTestSDK();

    // Requests a rewarded video for the landscape or the portrait reward space. When the
    // service is not initialised yet it initialises it and waits (one test per frame, without
    // a limit), returning to the caller in the meantime. `result` later receives true when the
    // video has loaded, false when loading failed. A request replaces the earlier ad.
    void LoadRewardVideoAd(bool horizontal, AdCallback result,
                           std::optional<std::string> rewardName = std::nullopt,
                           std::int32_t rewardCount = 1);
    // Shows the latest requested video; true when showing was started. `success` later
    // receives whether the reward was earned; when this returns false it is never called.
    bool PlayRewardVideoAd(AdCallback success);
    // The same; when the video cannot be shown, `success(false)` is called at once.
    void PlayRewardVideoAd2(AdCallback success);

    // Resumes the loads that wait for the service.
    void Update() override;

    // The ad of the latest load request, or null.
    const ads::RewardVideoAd* RewardAd() const { return _rewardAd.get(); }

private:
    struct WaitingLoad {
        bool horizontal = false;
        AdCallback result;
        std::optional<std::string> rewardName;
        std::int32_t rewardCount = 0;
    };

    void Init();
    void InitTemplateSDK();
    void Initialise(AdDeployment::Variant variant);
    static void ShowText(std::string_view text);
    static ads::AdService& Service();
    const AdDeployment& Deployment();

    void RequestPermissionsWhenDue();
    std::int64_t StoredPermissionTime(std::int64_t now) const;
    void RequestRewardVideo(WaitingLoad& load);
    bool StartShowing(AdCallback& success);

    std::unique_ptr<ads::RewardVideoAd> _rewardAd;
    std::vector<WaitingLoad> waitingLoads;
    std::optional<AdDeployment> deployment;

    // Written by OnInit, read by listeners on any thread.
    static inline std::atomic<std::int32_t> mainThreadId{0};
};
