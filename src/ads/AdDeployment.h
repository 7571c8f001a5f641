#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/AdConfig.h"

// The deployment's values for the advertising service: the media names, media keys, client ids
// and the channel are supplied by whoever deploys the game, never built into the code and
// never written to the log. They are read from "ads_deployment.json" in the data folder:
//
//   {
//     "channel": "<store name>2",
//     "formal": {
//       "mediaName": "<product>-<store>-Android-正式",
//       "mediaKey": "<64 letters and digits>",
//       "clientId": "<18 letters and digits>",
//       "mediaId": 1008068,                                  optional, this default
//       "portraitRewardId": 1012598, "landscapeRewardId": 1012599   optional, these defaults
//     },
//     "template": {                                          optional section
//       "mediaName": "...", "mediaKey": "...", "clientId": "...",
//       "mediaId": 1000007                                   optional, this default
//     },
//     "test": {                                              optional section; its client id
//       "mediaName": "<product>-<store>-Android-测试",         is the formal one
//       "mediaKey": "...",
//       "mediaId": 1008046,                                  optional, this default
//       "portraitRewardId": 1011599, "landscapeRewardId": 1012585   optional, these defaults
//     }
//   }
//
// "channel" and the texts of the sections present are required. The template configuration
// leaves the manager's reward spaces as they are, so its section has no reward ids.
struct AdDeployment {
    static constexpr const char* FileName = "ads_deployment.json";

    // The three configurations of the manager; Formal is the one the game uses.
    enum class Variant { Formal, Template, Test };

    struct RewardSpaces {
        std::int32_t portrait = 0;
        std::int32_t landscape = 0;
    };
    struct Media {
        std::int32_t mediaId = 0;
        std::string mediaName;
        std::string mediaKey;
        std::string clientId;
        std::optional<RewardSpaces> rewardSpaces;  // none: the configuration leaves them
    };

    std::string channel;
    Media formal{1008068, {}, {}, {}, RewardSpaces{1012598, 1012599}};
    Media sample{1000007, {}, {}, {}, std::nullopt};  // the "template" section
    Media test{1008046, {}, {}, {}, RewardSpaces{1011599, 1012585}};

    const Media& Of(Variant variant) const;
    // The configuration handed to the service, fields in the order the service reads them.
    ads::AdConfig ConfigFor(Variant variant) const;

    // The deployment of `file`. A missing or broken file, or a missing or mistyped value, is
    // reported in an error line naming the file (and the key), never its values; what could
    // not be read stays empty or at its default.
    static AdDeployment Load(const std::filesystem::path& file);
    // The same for a text; `source` names it in error lines.
    static AdDeployment Parse(std::string_view text, const std::string& source);
};
