#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ads/AdConfig.h"
#include "platform/ads/AdListeners.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/RewardVideoAd.h"
#include "platform/ads/SimulationSettings.h"

namespace ads {

// The advertising client library's local stand-in: a simulated service for rewarded videos.
// It never touches the network. It asks for permissions, initialises (possibly later, after
// the simulated delay), makes rewarded-video ads that load and show on a simulated timeline,
// and delivers their listener events on the main thread or on its own background thread, as
// its SimulationSettings say (read from SimulationSettings::FileName in the data folder the
// first time they are needed, unless SetSimulation chose them).
//
// Time is simulated: Advance moves it and delivers what has become due, so tests drive every
// delay exactly. Every operation may be called from any thread; listeners are called without
// the service's lock held, so they may call the service again.
class AdService {
public:
    // The kind every ad of this service reports.
    static constexpr const char* AdKind = "RewardVideoAd";
    // The code of the load error that an ad loaded before initialisation receives.
    static constexpr std::int32_t NotInitialisedCode = -1;

    // The process's service. The engine's frame loop advances it by each frame's unscaled
    // time (after the components' frame updates) and resets it when the engine is reset.
    static AdService& Instance();

    // A free-standing service, moved only by Advance.
    AdService();
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    // ---- The library's operations.
    // Would show the system's permission dialog; the simulation only counts the requests.
    void RequestPermissionIfNecessary();
    // Starts initialising with `config`; asks `controller` its privacy questions at once. The
    // service is initialised after the simulated delay (at once when it is 0). Initialising
    // again keeps the state and the pending delay, and records the newer configuration.
    void Init(const AdConfig& config, std::shared_ptr<const PrivacyController> controller);
    bool IsInitialized() const;
    std::unique_ptr<RewardVideoAd> CreateRewardVideoAd(const AdRequest& request);

    // ---- The simulation.
    void SetSimulation(const SimulationSettings& settings);
    SimulationSettings Simulation() const;
    // Moves simulated time on by `seconds` and delivers every event that is due by then, in
    // the order of its time: on this thread, or handed to the background thread.
    void Advance(double seconds);
    // Blocks until the background thread has delivered every event handed to it. Returns at
    // once on the background thread itself.
    void WaitUntilDelivered();
    // Back to the state of a new service: not initialised, time 0, no events, no records, the
    // settings read again when next needed. The background thread is stopped; ads still alive
    // count as disposed of. Not for use inside a listener.
    void Reset();
    double Now() const;

    // ---- What happened, for tests and diagnostics.
    enum class CallKind { RequestPermission, Init, CreateAd, Load, Show, Dispose };
    struct Call {
        CallKind kind;
        std::int32_t adId = 0;  // 0 for calls that concern no ad
        friend bool operator==(const Call&, const Call&) = default;
    };
    std::vector<Call> Calls() const;
    int CountCalls(CallKind kind) const;
    std::optional<AdConfig> LastConfig() const;
    std::optional<PrivacyAnswers> LastPrivacyAnswers() const;
    // Every ad created since the last reset, in order.
    std::vector<AdInfo> CreatedAds() const;
    // Ads neither disposed of nor destroyed.
    int LiveAdCount() const;

private:
    friend class RewardVideoAd;
    enum class EventKind {
        LoadError,
        Loaded,
        Shown,
        Closed,
        VideoComplete,
        VideoError,
        RewardVerified,
        Skipped,
        Clicked
    };
    struct Event {
        EventKind kind;
        std::shared_ptr<detail::AdSlot> slot;
        std::int32_t errorCode = 0;
        std::optional<std::string> errorMessage;
        RewardVerification verification;
    };
    class FrameLink;

    // Called by RewardVideoAd.
    void SetLoadListener(detail::AdSlot& slot, std::shared_ptr<AdLoadListener> listener);
    void SetInteractionListener(detail::AdSlot& slot, std::shared_ptr<AdInteractionListener> listener);
    void LoadAd(const std::shared_ptr<detail::AdSlot>& slot);
    void ShowAd(const std::shared_ptr<detail::AdSlot>& slot);
    void DisposeAd(detail::AdSlot& slot);
    bool IsDisposed(const detail::AdSlot& slot) const;

    void LinkToFrameLoop();
    // The settings in force, read from the data folder the first time.
    const SimulationSettings& SimulationLocked(std::unique_lock<std::mutex>& lock);
    void ScheduleLocked(double due, Event event);
    void ScheduleShowLocked(const std::shared_ptr<detail::AdSlot>& slot, double start);
    void ApplyLocked(const Event& event);
    void HandToBackgroundLocked(Event event);
    void Deliver(const Event& event);
    void DeliverToListener(const Event& event);
    void BackgroundLoop();
    void StopBackgroundThread();

    mutable std::mutex mutex;
    std::optional<SimulationSettings> simulation;
    double now = 0;
    bool initialised = false;
    std::optional<double> initDue;
    std::int32_t lastAdId = 0;
    std::uint64_t lastEventSeq = 0;
    // Due events by (time, order of scheduling).
    std::map<std::pair<double, std::uint64_t>, Event> schedule;
    std::vector<std::weak_ptr<detail::AdSlot>> slots;

    std::vector<Call> calls;
    std::optional<AdConfig> lastConfig;
    std::optional<PrivacyAnswers> lastAnswers;
    std::shared_ptr<const PrivacyController> controller;
    std::vector<AdInfo> created;

    // The background delivery thread and its queue, guarded by `mutex`.
    std::thread background;
    std::thread::id backgroundId;
    std::deque<Event> backgroundQueue;
    std::condition_variable wake;
    std::condition_variable idle;
    bool backgroundBusy = false;
    bool stopping = false;

    std::unique_ptr<FrameLink> frameLink;
};

}  // namespace ads
