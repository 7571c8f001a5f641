/*
 * Turns each ad callback into a short text and keeps the texts in order of arrival, so a test can
 * compare a whole sequence at once. Every callback goes through Add, which also notes the calling
 * thread. A mutex guards both records, because events may arrive on a background thread while the
 * test reads them.
 */
#pragma once

#include <fmt/format.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdListeners.h"

// Writes down every event it receives, as short texts, and the threads they arrived on.
class RecordingListener : public ads::AdLoadListener, public ads::AdInteractionListener {
public:
    void OnError(const ads::AdInfo& ad, std::int32_t code,
                 const std::optional<std::string>& message) override {
        Add(ad, fmt::format("error {} {}", code, message.value_or("<none>")));
    }
    void OnRewardVideoCached(const ads::AdInfo& ad) override { Add(ad, "cached"); }
    void OnRewardVideoAdLoad(const ads::AdInfo& ad) override { Add(ad, "loaded"); }
    void OnAdShow(const ads::AdInfo& ad) override { Add(ad, "shown"); }
    void OnAdClose(const ads::AdInfo& ad) override { Add(ad, "closed"); }
    void OnVideoComplete(const ads::AdInfo& ad) override { Add(ad, "complete"); }
    void OnVideoError(const ads::AdInfo& ad) override { Add(ad, "videoError"); }
    // An empty message leaves a space at the end, as in "verify true 3 gem 0 ", and expected texts
    // must include it.
    void OnRewardVerify(const ads::AdInfo& ad, const ads::RewardVerification& v) override {
        Add(ad, fmt::format("verify {} {} {} {} {}", v.verified, v.rewardAmount, v.rewardName, v.code,
                            v.message));
    }
    void OnSkippedVideo(const ads::AdInfo& ad) override { Add(ad, "skipped"); }
    void OnAdClick(const ads::AdInfo& ad) override { Add(ad, "clicked"); }

    // Returns a copy made under the lock, so the caller can go through it while more events
    // arrive.
    std::vector<std::string> Events() const {
        std::lock_guard lock(mutex);
        return events;
    }
    std::set<std::thread::id> Threads() const {
        std::lock_guard lock(mutex);
        return threads;
    }
    // Empties the texts only; the thread ids gathered so far are kept.
    void Clear() {
        std::lock_guard lock(mutex);
        events.clear();
    }

private:
    void Add(const ads::AdInfo& ad, std::string event) {
        std::lock_guard lock(mutex);
        // An ad of another kind spoils the text itself, so any comparison of events also checks
        // the kind.
        events.push_back(ad.kind == "RewardVideoAd" ? std::move(event) : "wrong kind " + ad.kind);
        threads.insert(std::this_thread::get_id());
    }

    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex;
    std::vector<std::string> events;
    std::set<std::thread::id> threads;
};
