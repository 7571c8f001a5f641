/*
 * Copies a controller's answers into a plain record by calling each of its questions once, in a
 * fixed order.
 */
#include "platform/ads/AdConfig.h"

namespace ads {

PrivacyAnswers PrivacyAnswers::Ask(const PrivacyController& controller) {
    PrivacyAnswers answers;
    answers.canUseLocation = controller.CanUseLocation();
    // Asked even when canUseLocation is false: the record keeps both answers as given.
    answers.location = controller.Location();
    answers.canUsePhoneState = controller.CanUsePhoneState();
    answers.deviceImei = controller.DeviceImei();
    answers.canUseWifiState = controller.CanUseWifiState();
    answers.canWriteExternalStorage = controller.CanWriteExternalStorage();
    answers.deviceOaid = controller.DeviceOaid();
    answers.canReadInstalledApps = controller.CanReadInstalledApps();
    answers.canUseAndroidId = controller.CanUseAndroidId();
    answers.customUserDescription = controller.CustomUserDescription();
    return answers;
}

}  // namespace ads
