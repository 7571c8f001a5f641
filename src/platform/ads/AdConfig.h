#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ads {

// What the game hands the service when it initialises it. The media key and the client id are
// secrets of the deployment: the service never writes them anywhere.
struct AdConfig {
    std::int32_t mediaId = 0;
    std::string mediaName;
    std::string mediaKey;
    bool debugLog = false;
    std::string mediaVersion;
    std::string channel;
    std::string clientId;
    bool shakeEnabled = false;
};

struct GeoLocation {
    double latitude = 0;
    double longitude = 0;
};

// The game's answers to the service's privacy questions. The service asks them once per
// initialisation and uses nothing the answers withhold.
class PrivacyController {
public:
    virtual ~PrivacyController() = default;
    virtual bool CanUseLocation() const = 0;
    virtual std::optional<GeoLocation> Location() const = 0;
    virtual bool CanUsePhoneState() const = 0;
    virtual std::string DeviceImei() const = 0;
    virtual bool CanUseWifiState() const = 0;
    virtual bool CanWriteExternalStorage() const = 0;
    virtual std::optional<std::string> DeviceOaid() const = 0;
    virtual bool CanReadInstalledApps() const = 0;
    virtual bool CanUseAndroidId() const = 0;
    virtual std::optional<std::string> CustomUserDescription() const = 0;
};

// The answers as the service recorded them at its latest initialisation.
struct PrivacyAnswers {
    bool canUseLocation = false;
    std::optional<GeoLocation> location;
    bool canUsePhoneState = false;
    std::string deviceImei;
    bool canUseWifiState = false;
    bool canWriteExternalStorage = false;
    std::optional<std::string> deviceOaid;
    bool canReadInstalledApps = false;
    bool canUseAndroidId = false;
    std::optional<std::string> customUserDescription;

    static PrivacyAnswers Ask(const PrivacyController& controller);
};

}  // namespace ads
