#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ads {

// Misuse of the service (an unknown reward space, a disposed ad); thrown to the caller.
class AdError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What to ask for: a rewarded video for one reward space, paying `rewardCount` of `rewardName`.
struct AdRequest {
    std::int32_t spaceId = 0;
    std::string rewardName;
    std::int32_t rewardCount = 0;

    // Throws AdError when the space id is not positive: the service has no such space.
    static AdRequest Build(std::int32_t spaceId, std::string rewardName, std::int32_t rewardCount);
};

// An ad as its listeners see it: the service's id for it, its kind and its request.
struct AdInfo {
    std::int32_t id = 0;
    std::string kind;
    AdRequest request;
};

}  // namespace ads
