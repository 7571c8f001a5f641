#pragma once

namespace audio {

// "Mute when in the background": while the switch is on and the application has no focus, the
// whole output is silent; the focus coming back brings the sound back. Off unless the player
// turns it on (an idle game plays on, and may be listened to, behind other windows). Kept in the
// stored settings as "muteInBackground" (1 or 0).
class BackgroundMute {
public:
    static constexpr const char* SettingKey = "muteInBackground";

    static bool IsOn();
    // Stores the switch; turned off, the sound comes back at once.
    static void SetOn(bool on);
    // Follows the application's focus from now on, until Uninstall.
    static void Install();
    static void Uninstall();
};

}  // namespace audio
