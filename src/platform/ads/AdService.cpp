/*
 * Runs rewarded-video ads on a simulated clock. Requests change an ad's shared slot and put events
 * with due times into an ordered schedule; Advance moves the clock, updates slot states and passes
 * due events to listeners, directly or through a queue to one background thread. One mutex guards
 * the clock, slots, schedule, queue and records, and it is released before a listener is called.
 * Methods ending in Locked expect the caller to hold it. An ad can be shown only after
 * initialisation, a successful load and an Advance that reaches the load's due time.
 */
#include "platform/ads/AdService.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Guarded.h"
#include "platform/engine/Time.h"
#include "platform/storage/Files.h"

namespace ads {

namespace detail {
// The service's side of one ad, shared with the events still due for it so that a delivery
// never outlives what it refers to. Guarded by the service's mutex; `info` never changes.
struct AdSlot {
    // An ad moves from Created to Loading to Loaded to Shown, or ends in LoadFailed. No step leads
    // back to Created, so a failed ad cannot be loaded again.
    enum class State { Created, Loading, Loaded, LoadFailed, Shown };
    AdInfo info;
    State state = State::Created;
    bool disposed = false;
    std::shared_ptr<AdLoadListener> loadListener;
    std::shared_ptr<AdInteractionListener> interactionListener;
};
}  // namespace detail

using detail::AdSlot;

// Lets the engine's frame loop drive the process's service.
class AdService::FrameLink : public engine::Subsystem {
public:
    explicit FrameLink(AdService& owner) : service(owner) {}
    void LateUpdate() override { service.Advance(engine::Time::UnscaledDeltaTime()); }
    void EngineReset() override { service.Reset(); }

private:
    AdService& service;
};

AdService& AdService::Instance() {
    // The engine must exist first so that it outlives the service that unlinks from it.
    engine::Engine::Instance();
    static AdService service;
    // The comma expression links the service once, during the thread-safe initialisation of this
    // static. A service made with the public constructor is not linked, so the frame loop leaves
    // it alone.
    static const bool linked = (service.LinkToFrameLoop(), true);
    (void)linked;
    return service;
}

// Defined here because the unique_ptr member needs the complete FrameLink type, which the header
// only declares.
AdService::AdService() = default;

// Unlinks first so that the frame loop stops driving a service being destroyed, then joins the
// thread, since destroying a joinable std::thread terminates the program.
AdService::~AdService() {
    if (frameLink) engine::Engine::Instance().RemoveSubsystem(*frameLink);
    StopBackgroundThread();
}

void AdService::LinkToFrameLoop() {
    frameLink = std::make_unique<FrameLink>(*this);
    engine::Engine::Instance().AddSubsystem(*frameLink);
}

// ---- The library's operations.

void AdService::RequestPermissionIfNecessary() {
    std::lock_guard lock(mutex);
    calls.push_back({CallKind::RequestPermission});
}

void AdService::Init(const AdConfig& config, std::shared_ptr<const PrivacyController> privacy) {
    // The controller is the caller's code: ask it before taking the lock.
    std::optional<PrivacyAnswers> answers;
    if (privacy) answers = PrivacyAnswers::Ask(*privacy);
    std::unique_lock lock(mutex);
    const double delay = SimulationLocked(lock).initDelay;
    calls.push_back({CallKind::Init});
    lastConfig = config;
    lastAnswers = answers;
    controller = std::move(privacy);
    if (initialised || initDue) return;
    // With a delay of 2 at time 3, initDue becomes 5. A negative delay matches neither branch, so
    // this call never leads to initialisation.
    if (delay == 0) {
        initialised = true;
    } else if (delay > 0) {
        initDue = now + delay;
    }
}

bool AdService::IsInitialized() const {
    std::lock_guard lock(mutex);
    return initialised;
}

std::unique_ptr<RewardVideoAd> AdService::CreateRewardVideoAd(const AdRequest& request) {
    std::lock_guard lock(mutex);
    // The ad and its scheduled events own the slot, while the service keeps a weak pointer, so
    // tracking ads does not keep them alive.
    auto slot = std::make_shared<AdSlot>();
    slot->info = AdInfo{++lastAdId, AdKind, request};
    slots.push_back(slot);
    created.push_back(slot->info);
    calls.push_back({CallKind::CreateAd, slot->info.id});
    return std::unique_ptr<RewardVideoAd>(new RewardVideoAd(*this, slot, slot->info));
}

// ---- The ads' operations.

namespace {
void RequireLive(const AdSlot& slot) {
    if (slot.disposed) throw AdError("ad " + std::to_string(slot.info.id) + " has been disposed of");
}
}  // namespace

void AdService::SetLoadListener(AdSlot& slot, std::shared_ptr<AdLoadListener> listener) {
    std::lock_guard lock(mutex);
    RequireLive(slot);
    slot.loadListener = std::move(listener);
}

void AdService::SetInteractionListener(AdSlot& slot, std::shared_ptr<AdInteractionListener> listener) {
    std::lock_guard lock(mutex);
    RequireLive(slot);
    slot.interactionListener = std::move(listener);
}

void AdService::LoadAd(const std::shared_ptr<AdSlot>& slot) {
    std::unique_lock lock(mutex);
    RequireLive(*slot);
    const SimulationSettings& settings = SimulationLocked(lock);
    calls.push_back({CallKind::Load, slot->info.id});
    if (slot->state != AdSlot::State::Created) return;
    if (!initialised) {
        slot->state = AdSlot::State::LoadFailed;
        // Scheduled for now rather than called directly: the error goes out from the loop in
        // Advance, even for a step of 0 seconds, so Load itself never calls a listener.
        ScheduleLocked(now,
                       {EventKind::LoadError, slot, NotInitialisedCode, "the service is not initialised"});
        return;
    }
    slot->state = AdSlot::State::Loading;
    if (settings.loadSucceeds) {
        ScheduleLocked(now + settings.loadDelay, {EventKind::Loaded, slot});
    } else {
        ScheduleLocked(now + settings.loadDelay,
                       {EventKind::LoadError, slot, settings.loadErrorCode, settings.loadErrorMessage});
    }
}

void AdService::ShowAd(const std::shared_ptr<AdSlot>& slot) {
    std::unique_lock lock(mutex);
    RequireLive(*slot);
    const double start = now + SimulationLocked(lock).showDelay;
    calls.push_back({CallKind::Show, slot->info.id});
    // Covers an ad still loading, failed or shown before. The error waits for showDelay as a real
    // start would, and the ad's state stays as it is.
    if (slot->state != AdSlot::State::Loaded) {
        ScheduleLocked(start, {EventKind::VideoError, slot});
        return;
    }
    slot->state = AdSlot::State::Shown;
    ScheduleShowLocked(slot, start);
}

// Lays out the whole showing in advance. With start 3, watchTime 10 and Click, it schedules Shown
// at 3, Clicked at 8, then VideoComplete, RewardVerified and Closed at 13. Later changes to the
// settings do not alter these times or the verdict. Needs `simulation` to be set, which ShowAd
// ensures through SimulationLocked.
void AdService::ScheduleShowLocked(const std::shared_ptr<AdSlot>& slot, double start) {
    const SimulationSettings& settings = *simulation;
    const double end = start + settings.watchTime;
    const bool verified = settings.rewardVerified;
    const RewardVerification verification{verified, slot->info.request.rewardCount,
                                          slot->info.request.rewardName, verified ? 0 : 1,
                                          verified ? "" : "reward not verified"};
    auto at = [&](double due, EventKind kind) {
        ScheduleLocked(due, {kind, slot, 0, std::nullopt, verification});
    };
    auto watchToTheEnd = [&] {
        at(end, EventKind::VideoComplete);
        at(end, EventKind::RewardVerified);
        at(end, EventKind::Closed);
    };
    at(start, EventKind::Shown);
    switch (settings.player) {
        case PlayerAction::Watch:
            watchToTheEnd();
            break;
        case PlayerAction::CloseEarly:
            at(end, EventKind::Closed);
            break;
        case PlayerAction::Skip:
            at(end, EventKind::Skipped);
            at(end, EventKind::Closed);
            break;
        case PlayerAction::Click:
            at(start + settings.watchTime / 2, EventKind::Clicked);
            watchToTheEnd();
            break;
        case PlayerAction::VideoError:
            at(end, EventKind::VideoError);
            break;
    }
}

// Leaves due events in the schedule: Advance and DeliverToListener drop them when they see the
// flag. Returning early on a repeat keeps a single Dispose record, so an explicit Dispose followed
// by the destructor counts once.
void AdService::DisposeAd(AdSlot& slot) {
    std::lock_guard lock(mutex);
    if (slot.disposed) return;
    slot.disposed = true;
    slot.loadListener.reset();
    slot.interactionListener.reset();
    calls.push_back({CallKind::Dispose, slot.info.id});
}

bool AdService::IsDisposed(const AdSlot& slot) const {
    std::lock_guard lock(mutex);
    return slot.disposed;
}

// ---- The simulation.

void AdService::SetSimulation(const SimulationSettings& settings) {
    std::lock_guard lock(mutex);
    simulation = settings;
}

SimulationSettings AdService::Simulation() const {
    std::lock_guard lock(mutex);
    // Does not read the file: until settings have been loaded or set, this returns the built-in
    // defaults, which may differ from what the file will give.
    return simulation.value_or(SimulationSettings{});
}

// Expects `lock` held and returns with it held, but may release it on the first use. The reference
// points into `simulation`, so rely on it only while the lock is kept.
const SimulationSettings& AdService::SimulationLocked(std::unique_lock<std::mutex>& lock) {
    if (!simulation) {
        // Reading the file logs its problems: do it without the lock held.
        lock.unlock();
        SimulationSettings loaded =
            SimulationSettings::Load(engine::DataFolder::File(SimulationSettings::FileName));
        lock.lock();
        // Another thread may have set or loaded settings while the lock was free; those win.
        if (!simulation) simulation = std::move(loaded);
    }
    return *simulation;
}

double AdService::Now() const {
    std::lock_guard lock(mutex);
    return now;
}

// The rising sequence number keeps keys unique and makes events with equal times go out in the
// order they were scheduled.
void AdService::ScheduleLocked(double due, Event event) {
    schedule.emplace(std::make_pair(due, ++lastEventSeq), std::move(event));
}

void AdService::Advance(double seconds) {
    std::unique_lock lock(mutex);
    // A negative step counts as 0, so time does not run backwards. The clock jumps to the end of
    // the step before anything is delivered: with Advance(5) from time 0 and a load due at 2, a
    // Show from the listener starts at 5 plus showDelay.
    now += std::max(0.0, seconds);
    if (initDue && now >= *initDue) {
        initialised = true;
        initDue.reset();
    }
    // Listeners delivered here may schedule more events; those that are due go out too.
    while (!schedule.empty() && schedule.begin()->first.first <= now) {
        Event event = std::move(schedule.begin()->second);
        schedule.erase(schedule.begin());
        if (event.slot->disposed) continue;
        ApplyLocked(event);
        if (simulation && simulation->deliveryThread == DeliveryThread::Background) {
            HandToBackgroundLocked(std::move(event));
            continue;
        }
        lock.unlock();
        Deliver(event);
        lock.lock();
    }
}

void AdService::ApplyLocked(const Event& event) {
    // The ad's state follows simulated time, not the moment the event is delivered.
    if (event.kind == EventKind::Loaded) event.slot->state = AdSlot::State::Loaded;
    if (event.kind == EventKind::LoadError) event.slot->state = AdSlot::State::LoadFailed;
}

void AdService::Deliver(const Event& event) {
    engine::Guarded("advertising service: a listener failed", [&] { DeliverToListener(event); });
}

void AdService::DeliverToListener(const Event& event) {
    std::shared_ptr<AdLoadListener> load;
    std::shared_ptr<AdInteractionListener> interaction;
    {
        // Copies the pointers under the lock, so a listener replaced or dropped by another thread
        // stays alive until this call ends. The disposed check repeats the one in Advance because
        // a queued event may have waited.
        std::lock_guard lock(mutex);
        if (event.slot->disposed) return;
        load = event.slot->loadListener;
        interaction = event.slot->interactionListener;
    }
    const AdInfo& ad = event.slot->info;
    const bool loadEvent = event.kind == EventKind::LoadError || event.kind == EventKind::Loaded;
    // An event with no listener is dropped, not kept for one set later.
    if (loadEvent && !load) return;
    if (!loadEvent && !interaction) return;
    switch (event.kind) {
        case EventKind::LoadError:
            load->OnError(ad, event.errorCode, event.errorMessage);
            break;
        case EventKind::Loaded:
            load->OnRewardVideoAdLoad(ad);
            load->OnRewardVideoCached(ad);
            break;
        case EventKind::Shown:
            interaction->OnAdShow(ad);
            break;
        case EventKind::Closed:
            interaction->OnAdClose(ad);
            break;
        case EventKind::VideoComplete:
            interaction->OnVideoComplete(ad);
            break;
        case EventKind::VideoError:
            interaction->OnVideoError(ad);
            break;
        case EventKind::RewardVerified:
            interaction->OnRewardVerify(ad, event.verification);
            break;
        case EventKind::Skipped:
            interaction->OnSkippedVideo(ad);
            break;
        case EventKind::Clicked:
            interaction->OnAdClick(ad);
            break;
    }
}

// ---- The background delivery thread.

void AdService::HandToBackgroundLocked(Event event) {
    // Starts the thread with the first event. Its loop blocks on the mutex until the caller
    // releases it, so backgroundId is set before a listener can run there.
    if (!background.joinable()) {
        stopping = false;
        background = std::thread([this] { BackgroundLoop(); });
        backgroundId = background.get_id();
    }
    backgroundQueue.push_back(std::move(event));
    wake.notify_one();
}

// Sleeps until an event or a stop request comes. A stop wins over queued events, which remain
// undelivered.
void AdService::BackgroundLoop() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || !backgroundQueue.empty(); });
        if (stopping) break;
        Event event = std::move(backgroundQueue.front());
        backgroundQueue.pop_front();
        // Marks an event that has left the queue but is still being delivered; without it
        // WaitUntilDelivered would see an empty queue and return early.
        backgroundBusy = true;
        lock.unlock();
        Deliver(event);
        lock.lock();
        backgroundBusy = false;
        if (backgroundQueue.empty()) idle.notify_all();
    }
    idle.notify_all();
}

void AdService::WaitUntilDelivered() {
    std::unique_lock lock(mutex);
    // A listener on that thread would otherwise wait for its own delivery to end.
    if (std::this_thread::get_id() == backgroundId) return;
    idle.wait(lock, [this] { return stopping || (backgroundQueue.empty() && !backgroundBusy); });
}

// Joins outside the lock because the loop needs the mutex to notice the stop and finish. The
// thread object is moved out first, so a later event can start a new thread. Must not run on the
// background thread, which would then join itself.
void AdService::StopBackgroundThread() {
    std::thread finished;
    {
        std::lock_guard lock(mutex);
        stopping = true;
        wake.notify_all();
        finished = std::move(background);
    }
    if (finished.joinable()) finished.join();
    std::lock_guard lock(mutex);
    stopping = false;
    backgroundBusy = false;
    backgroundQueue.clear();
    backgroundId = {};
}

void AdService::Reset() {
    StopBackgroundThread();
    std::lock_guard lock(mutex);
    // Ads that outlive the reset keep a disposed slot: their later Load or Show throws AdError,
    // and destroying them adds no Dispose record.
    for (auto& weak : slots) {
        if (auto slot = weak.lock()) {
            slot->disposed = true;
            slot->loadListener.reset();
            slot->interactionListener.reset();
        }
    }
    slots.clear();
    schedule.clear();
    // Drops settings given by SetSimulation as well; the next use reads the file.
    simulation.reset();
    now = 0;
    lastAdId = 0;
    initialised = false;
    initDue.reset();
    calls.clear();
    lastConfig.reset();
    lastAnswers.reset();
    controller.reset();
    created.clear();
}

// ---- What happened.

std::vector<AdService::Call> AdService::Calls() const {
    std::lock_guard lock(mutex);
    return calls;
}

int AdService::CountCalls(CallKind kind) const {
    std::lock_guard lock(mutex);
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [kind](const Call& c) { return c.kind == kind; }));
}

std::optional<AdConfig> AdService::LastConfig() const {
    std::lock_guard lock(mutex);
    return lastConfig;
}

std::optional<PrivacyAnswers> AdService::LastPrivacyAnswers() const {
    std::lock_guard lock(mutex);
    return lastAnswers;
}

std::vector<AdInfo> AdService::CreatedAds() const {
    std::lock_guard lock(mutex);
    return created;
}

int AdService::LiveAdCount() const {
    std::lock_guard lock(mutex);
    int live = 0;
    for (auto& weak : slots) {
        auto slot = weak.lock();
        // A destroyed ad's slot can live on in a scheduled event, so an unexpired pointer alone
        // does not prove a live ad.
        live += (slot && !slot->disposed) ? 1 : 0;
    }
    return live;
}

}  // namespace ads
