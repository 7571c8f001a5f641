#include "platform/engine/Application.h"

#include <utility>

#include "platform/engine/Log.h"

namespace engine {

void Application::Quit(int code) {
    if (!quitRequested || code != 0) exitCode = code;
    quitRequested = true;
}

void Application::Fail(std::string_view message) {
    Log::Error(message);
    Quit(1);
}

void Application::FailedWrite(int code) {
    if (exitCode == 0) exitCode = code;
}

void Application::Reset() {
    quitRequested = false;
    exitCode = 0;
    focusListeners.clear();
}

int Application::AddFocusListener(FocusListener listener) {
    focusListeners.push_back({nextFocusId, std::move(listener)});
    return nextFocusId++;
}

void Application::RemoveFocusListener(int id) {
    std::erase_if(focusListeners, [id](const Focus& f) { return f.id == id; });
}

Subscription Application::SubscribeFocus(FocusListener listener) {
    // Ids are never reused, so a subscription outliving Reset removes nothing of a later run.
    const int id = AddFocusListener(std::move(listener));
    return Subscription([id] { RemoveFocusListener(id); });
}

void Application::FocusChanged(bool focused) {
    // A listener may add or remove listeners; the ones present when the change came are told.
    const std::vector<Focus> told = focusListeners;
    for (const Focus& f : told)
        f.listener(focused);
}

}  // namespace engine
