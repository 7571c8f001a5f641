#include "platform/engine/Application.h"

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

void Application::Reset() {
    quitRequested = false;
    exitCode = 0;
}

}  // namespace engine
