#pragma once

#include "platform/ads/AdConfig.h"
#include "platform/engine/Object.h"

class AdManager;

// The privacy controller handed to the advertising service: it lets the service use nothing
// of the device (no location, phone state, Wi-Fi state, storage, installed applications or
// device ids).
class FormalCustomControllerWrapper : public ads::PrivacyController {
public:
    explicit FormalCustomControllerWrapper(AdManager* manager);

    bool CanUseLocation() const override { return false; }
    std::optional<ads::GeoLocation> Location() const override { return std::nullopt; }
    bool CanUsePhoneState() const override { return false; }
    std::string DeviceImei() const override { return ""; }
    bool CanUseWifiState() const override { return false; }
    bool CanWriteExternalStorage() const override { return false; }
    std::optional<std::string> DeviceOaid() const override { return std::nullopt; }
    bool CanReadInstalledApps() const override { return false; }
    bool CanUseAndroidId() const override { return false; }
    std::optional<std::string> CustomUserDescription() const override { return std::nullopt; }

    // The manager that made it.
    engine::Handle<AdManager> example;
};
