#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ads {

// What the simulated player does with a shown video that has loaded.
enum class PlayerAction {
    Watch,       // to the end: complete, reward verified, closed
    CloseEarly,  // closed before the end: no verification
    Skip,        // skipped: skipped, closed
    Click,       // clicks halfway, then watches to the end
    VideoError,  // the video breaks off: video error
};

// The thread on which listener events arrive.
enum class DeliveryThread {
    Main,        // inside AdService::Advance, i.e. in the frame loop
    Background,  // on the service's own delivery thread
};

// How the local simulated advertising service behaves. It reads them from "ad_service.json"
// in the data folder, one JSON object whose keys are all optional (defaults shown):
//
//   {
//     "initDelay": 0.5,            seconds from initialisation to "initialised"; negative: never
//     "loadDelay": 1.0,            seconds from a load to its outcome
//     "loadResult": "loaded",      "loaded" or "error"
//     "loadErrorCode": 40001,      the code of a load error
//     "loadErrorMessage": "no ad to show",   its message; null: the error carries none
//     "showDelay": 0.2,            seconds from a show to "shown" (or to the video error of an
//                                  ad that cannot be shown)
//     "watchTime": 15.0,           seconds from "shown" to the player's action
//     "player": "watch",           "watch", "closeEarly", "skip", "click" or "videoError"
//     "rewardVerified": true,      the flag of the reward verification
//     "deliveryThread": "main"     "main" or "background"
//   }
//
// Every time is simulated time, advanced by AdService::Advance (the frame loop advances it
// by each frame's unscaled time), so nothing ever sleeps.
struct SimulationSettings {
    static constexpr const char* FileName = "ad_service.json";

    double initDelay = 0.5;
    double loadDelay = 1.0;
    bool loadSucceeds = true;
    std::int32_t loadErrorCode = 40001;
    std::optional<std::string> loadErrorMessage = "no ad to show";
    double showDelay = 0.2;
    double watchTime = 15.0;
    PlayerAction player = PlayerAction::Watch;
    bool rewardVerified = true;
    DeliveryThread deliveryThread = DeliveryThread::Main;

    // The settings of `file`. A missing file gives the defaults without a word; a file that is
    // not a JSON object gives the defaults and an error line naming it; a bad or unknown key
    // keeps its default, with an error line naming the file and the key.
    static SimulationSettings Load(const std::filesystem::path& file);
    // The same for a text; `source` names it in error lines.
    static SimulationSettings Parse(std::string_view text, const std::string& source);
};

}  // namespace ads
