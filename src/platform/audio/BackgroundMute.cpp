#include "platform/audio/BackgroundMute.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Application.h"
#include "platform/storage/Settings.h"

namespace audio {
namespace {

int& ListenerId() {
    static int id = 0;
    return id;
}

}  // namespace

bool BackgroundMute::IsOn() {
    return engine::Settings::GetSwitch(SettingKey);
}

void BackgroundMute::SetOn(bool on) {
    engine::Settings::SetFloat(SettingKey, on ? 1.0f : 0.0f);
    if (!on) AudioSystem::SetMuted(false);
}

void BackgroundMute::Install() {
    Uninstall();
    // The switch is read at each change of focus, so that the settings panel needs no hook here.
    ListenerId() = engine::Application::AddFocusListener([](bool focused) {
        if (!focused && IsOn()) AudioSystem::SetMuted(true);
        if (focused) AudioSystem::SetMuted(false);
    });
}

void BackgroundMute::Uninstall() {
    if (ListenerId() != 0) engine::Application::RemoveFocusListener(ListenerId());
    ListenerId() = 0;
    AudioSystem::SetMuted(false);
}

}  // namespace audio
