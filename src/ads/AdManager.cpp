/*
 * Takes rewarded videos from set-up through loading to showing, with one service instance and at
 * most one current ad. OnInit asks for permissions if that is due and initialises the service. A
 * load requested before the service is ready is queued, and Update sends it on once the service
 * reports itself initialised. Loading replaces the current ad and attaches a load listener,
 * showing attaches an interaction listener, and the caller's callbacks travel inside these
 * listeners.
 */
#include "ads/AdManager.h"

#include <fmt/format.h>

#include <string_view>
#include <utility>

#include "ads/FormalCustomControllerWrapper.h"
#include "ads/RewardVideoAdLoadListener.h"
#include "ads/RewardVideoInteractionListener.h"
#include "platform/ads/AdService.h"
#include "platform/engine/Guarded.h"
#include "platform/engine/Log.h"
#include "platform/engine/Numbers.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"

namespace {
constexpr std::string_view LoadFailed = "AdManager: loading a rewarded video failed";
}  // namespace

ads::AdService& AdManager::Service() {
    return ads::AdService::Instance();
}

void AdManager::ShowText(std::string_view text) {
    engine::Log::Info(text);
}

const AdDeployment& AdManager::Deployment() {
    // Read at first need and then kept, even when the file was missing: a file changed later is
    // not seen by this manager.
    if (!deployment) deployment = AdDeployment::Load(engine::DataFolder::File(AdDeployment::FileName));
    return *deployment;
}

// ---- Start-up and initialisation.

void AdManager::OnInit() {
    // Recorded before the service is initialised, because the load listener compares its own
    // thread with this id.
    mainThreadId = AdEnvironment::CurrentThreadId();
    RequestPermissionsWhenDue();
    InitSDK();
}

void AdManager::RequestPermissionsWhenDue() {
    const std::int64_t now = clock();
    // The comparison below is strict: a request exactly 172800 seconds old is not yet due, one of
    // 172801 seconds is. With nothing stored the time reads as 0, far enough back for the request
    // to be made.
    const std::int64_t stored = StoredPermissionTime(now);
    // stored + 48 h < now, written so that no value can overflow.
    if (stored < now - PermissionInterval) {
        ShowText(fmt::format("询问权限，相差:{0}秒", stored - now));
        engine::Settings::SetString(PrivacyCooldownKey, std::to_string(now));
        // Written at once, so that a crash does not bring the request back before 48 hours.
        engine::Settings::Flush();
        Service().RequestPermissionIfNecessary();
    } else {
        ShowText(fmt::format("已询问权限，相差:{0}秒", stored - now));
    }
}

std::int64_t AdManager::StoredPermissionTime(std::int64_t now) const {
    const std::string text = engine::Settings::GetString(PrivacyCooldownKey, "0");
    const std::optional<std::int64_t> stored = engine::ParseNumber<std::int64_t>(text);
    std::int64_t difference = 0;
    // The subtraction is only a test: it refuses a stored value so extreme that `stored - now` in
    // the caller's log lines would overflow. With a positive `now`, -9223372036854775808 is such a
    // value and is read as 0.
    if (stored && !__builtin_sub_overflow(*stored, now, &difference)) return *stored;
    // Only this manager writes the key, always as decimal text; anything else is damage, and
    // asking again is better than never asking.
    engine::Log::Error(fmt::format("{0}: stored value \"{1}\" is not a usable time in seconds; read as 0",
                                   PrivacyCooldownKey, text));
    return 0;
}

void AdManager::Init() {
    InitSDK();
}

void AdManager::InitSDK() {
    Initialise(AdDeployment::Variant::Formal);
}
void AdManager::InitTestSDK() {
    Initialise(AdDeployment::Variant::Test);
}
void AdManager::InitTemplateSDK() {
    Initialise(AdDeployment::Variant::Template);
}

void AdManager::Initialise(AdDeployment::Variant variant) {
    const AdDeployment& values = Deployment();
    // RequestRewardVideo takes its space from these two ids, so they follow the variant. A variant
    // without reward spaces leaves the ids of an earlier call in place.
    if (const auto& spaces = values.Of(variant).rewardSpaces) {
        PORTRAIT_REWARD_ID = spaces->portrait;
        LANDSCAPE_REWARD_ID = spaces->landscape;
    }
    Service().Init(values.ConfigFor(variant), std::make_shared<FormalCustomControllerWrapper>(this));
    // The service may still be initialising; loads wait for it.
    ShowText("初始化完毕");
}

// ---- Loading.

void AdManager::LoadRewardVideoAd(bool horizontal, AdCallback result, std::optional<std::string> rewardName,
                                  std::int32_t rewardCount) {
    // An error inside the routine ends it without a callback; the manager goes on.
    engine::Guarded(LoadFailed, [&] {
        ShowText(fmt::format("尝试加载激励视频，奖励:{0}，数量:{1}", rewardName.value_or(""), rewardCount));
        // Built after the log line, which still needs `rewardName`. Owning its values lets the
        // load outlive this call in the queue.
        WaitingLoad load{horizontal, std::move(result), std::move(rewardName), rewardCount};
        if (!Service().IsInitialized()) {
            ShowText("Plumo 没有初始化!将自动初始化");
            InitSDK();
            // Initialisation may finish within the call or later. In the second case the load
            // waits in the queue, and Update tests the service again each time it runs.
            if (!Service().IsInitialized()) {
                waitingLoads.push_back(std::move(load));
                return;
            }
            ShowText("Plumo 初始化完毕");
        }
        RequestRewardVideo(load);
    });
}

void AdManager::Update() {
    if (waitingLoads.empty() || !Service().IsInitialized()) return;
    // The queue is taken over whole before the loop, so a load queued meanwhile goes into
    // `waitingLoads` and cannot disturb the iteration.
    std::vector<WaitingLoad> resumed = std::move(waitingLoads);
    waitingLoads.clear();
    for (WaitingLoad& load : resumed) {
        // Guarded one by one, so that an error in one load does not drop those after it.
        engine::Guarded(LoadFailed, [&] {
            ShowText("Plumo 初始化完毕");
            RequestRewardVideo(load);
        });
    }
}

void AdManager::RequestRewardVideo(WaitingLoad& load) {
    // The old ad goes first: if creating the new one throws, `_rewardAd` is null and StartShowing
    // reports that nothing is loaded.
    if (_rewardAd) {
        _rewardAd->Dispose();
        _rewardAd.reset();
    }
    const std::int32_t spaceId = load.horizontal ? LANDSCAPE_REWARD_ID : PORTRAIT_REWARD_ID;
    const ads::AdRequest request =
        ads::AdRequest::Build(spaceId, load.rewardName.value_or(UnknownReward), load.rewardCount);
    _rewardAd = Service().CreateRewardVideoAd(request);
    // Attached before Load, so that an event arriving during that call finds its listener. The
    // callback moves into the listener, which uses up `load`.
    _rewardAd->SetLoadListener(std::make_shared<RewardVideoAdLoadListener>(this, std::move(load.result)));
    _rewardAd->Load();
}

// ---- Playing.

bool AdManager::StartShowing(AdCallback& success) {
    ShowText("尝试播放激励视频");
    if (!Service().IsInitialized()) {
        ShowText("Plumo 需要先初始化!");
        return false;
    }
    if (!_rewardAd) {
        engine::Log::Error("[Orvel::AD] 未加载好视频,无法播放!");
        return false;
    }
    // `success` is moved only here, after both checks. On a false return it is therefore still
    // with the caller, and PlayRewardVideoAd2 relies on that to report false itself.
    _rewardAd->SetInteractionListener(
        std::make_shared<RewardVideoInteractionListener>(this, std::move(success)));
    _rewardAd->Show();
    return true;
}

bool AdManager::PlayRewardVideoAd(AdCallback success) {
    return StartShowing(success);
}

void AdManager::PlayRewardVideoAd2(AdCallback success) {
    if (!StartShowing(success)) InvokeAdCallbackOnce(success, false);
}
