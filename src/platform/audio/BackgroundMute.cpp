#include "platform/audio/BackgroundMute.h"

#include <cmath>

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
    const float value = engine::Settings::GetFloat(SettingKey, 0);
    return std::isfinite(value) && value != 0;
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
