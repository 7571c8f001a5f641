/*
 * Forwards each operation on an ad to the service, passing the slot that holds the ad's state. The
 * service does the locking and checking, so these methods need none of their own.
 */
#include "platform/ads/RewardVideoAd.h"

#include <utility>

#include "platform/ads/AdService.h"

namespace ads {

RewardVideoAd::RewardVideoAd(AdService& owner, std::shared_ptr<detail::AdSlot> state, AdInfo adInfo)
    : service(owner), slot(std::move(state)), info(std::move(adInfo)) {}

// Disposing here drops events still due; after an explicit Dispose it changes nothing.
RewardVideoAd::~RewardVideoAd() {
    Dispose();
}

void RewardVideoAd::SetLoadListener(std::shared_ptr<AdLoadListener> listener) {
    service.SetLoadListener(*slot, std::move(listener));
}

void RewardVideoAd::SetInteractionListener(std::shared_ptr<AdInteractionListener> listener) {
    service.SetInteractionListener(*slot, std::move(listener));
}

void RewardVideoAd::Load() {
    service.LoadAd(slot);
}
void RewardVideoAd::Show() {
    service.ShowAd(slot);
}
void RewardVideoAd::Dispose() {
    service.DisposeAd(*slot);
}
bool RewardVideoAd::IsDisposed() const {
    return service.IsDisposed(*slot);
}

}  // namespace ads
