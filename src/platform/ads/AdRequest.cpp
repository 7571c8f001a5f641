/*
 * Builds a request after refusing a space id of 0 or less; the reward name and count pass
 * unchecked.
 */
#include "platform/ads/AdRequest.h"

#include <utility>

namespace ads {

AdRequest AdRequest::Build(std::int32_t spaceId, std::string rewardName, std::int32_t rewardCount) {
    if (spaceId <= 0) throw AdError("no reward space " + std::to_string(spaceId));
    return AdRequest{spaceId, std::move(rewardName), rewardCount};
}

}  // namespace ads
